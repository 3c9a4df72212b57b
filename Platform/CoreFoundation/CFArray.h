// The array object: a run of CF objects, each retained while the array holds it.
#pragma once

#include "CFObject.h"

#include <vector>

struct __CFArray final : platform::CFObject {
    __CFArray() : CFObject(platform::CFTypeIDs::array) {}
    ~__CFArray() override;

    /// Takes over one reference to `value` (null is not held).
    void append(CFTypeRef value);

    std::vector<CFTypeRef> values;
};

namespace platform {

/// The array behind `array`, or null when it is none.
const __CFArray* CFArrayOf(CFArrayRef array);

} // namespace platform
