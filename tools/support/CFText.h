// Owning CF objects and reading their text, as the bundle tools do.
#pragma once

#include "CoreFoundation/CoreFoundation.h"

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

struct CFReleaser {
    void operator()(CFTypeRef object) const { CFRelease(object); }
};

/// A CF object released when it goes out of scope.
template <typename T>
using CFOwned = std::unique_ptr<std::remove_pointer_t<T>, CFReleaser>;

/// The UTF-8 text of `value` when it is a string; nothing for null or any
/// other type.
std::optional<std::string> UTF8Of(CFTypeRef value);

/// A new string of the UTF-8 `text`; null when it is not UTF-8.
CFOwned<CFStringRef> MakeString(const std::string& text);
