#include "CFObject.h"

using namespace platform;

struct __CFBoolean final : CFObject {
    explicit __CFBoolean(bool value)
        : CFObject(CFTypeIDs::boolean, Lifetime::permanent), value(value) {}

    const bool value;
};

namespace {
const __CFBoolean trueValue(true);
const __CFBoolean falseValue(false);
} // namespace

const CFBooleanRef kCFBooleanTrue = &trueValue;
const CFBooleanRef kCFBooleanFalse = &falseValue;

Boolean CFBooleanGetValue(CFBooleanRef boolean) {
    const auto* object = CFObjectAs<__CFBoolean>(boolean, CFTypeIDs::boolean);
    return object != nullptr && object->value;
}
