// Owning a CF object: released once, when its owner goes out of scope.
#pragma once

#include "CoreFoundation/CoreFoundation.h"

#include <memory>
#include <type_traits>

struct CFReleaser {
    void operator()(CFTypeRef object) const { CFRelease(object); }
};

/// A CF object that a Copy or Create call returned, released when it goes out
/// of scope (`CFOwned<CFStringRef>`).
template <typename T>
using CFOwned = std::unique_ptr<std::remove_pointer_t<T>, CFReleaser>;
