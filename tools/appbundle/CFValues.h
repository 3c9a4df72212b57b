// CF objects as appbundle holds and reads them: owned references and the text
// of string values.
#pragma once

#include "CoreFoundation/CoreFoundation.h"

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

struct CFReleaser {
    void operator()(CFTypeRef object) const { CFRelease(object); }
};
/// A Copy or Create result, released when it goes.
template <typename T>
using CFOwned = std::unique_ptr<std::remove_pointer_t<T>, CFReleaser>;

/// The UTF-8 text of a string value; nothing for null or another type.
std::optional<std::string> Utf8Of(CFTypeRef value);

/// A new string of the UTF-8 `text`.
CFOwned<CFStringRef> MakeString(const char* text);
