#include "CFArray.h"

#include "Support/ServiceCall.h"

#include <memory>

using namespace platform;

__CFArray::~__CFArray() {
    for (CFTypeRef value : values) {
        CFRelease(value);
    }
}

void __CFArray::append(CFTypeRef value) {
    if (value == nullptr) {
        return;
    }
    try {
        values.push_back(value);
    } catch (...) {
        CFRelease(value);
        throw;
    }
}

const __CFArray* platform::CFArrayOf(CFArrayRef array) {
    return CFObjectAs<__CFArray>(array, CFTypeIDs::array);
}

CFIndex CFArrayGetCount(CFArrayRef array) {
    const auto* object = CFArrayOf(array);
    return object != nullptr ? static_cast<CFIndex>(object->values.size()) : 0;
}

const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index) {
    const auto* object = CFArrayOf(array);
    if (object == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= object->values.size()) {
        return nullptr;
    }
    return object->values[static_cast<std::size_t>(index)];
}

CFArrayRef CFArrayCreate(CFAllocatorRef /*allocator*/, const void** values, CFIndex numValues,
                         const CFArrayCallBacks* /*callBacks*/) {
    if (numValues < 0 || (values == nullptr && numValues > 0)) {
        return nullptr;
    }
    return WithoutThrowing([&]() -> CFArrayRef {
        auto array = std::make_unique<__CFArray>();
        for (CFIndex i = 0; i < numValues; ++i) {
            if (values[i] == nullptr) {
                return nullptr;
            }
            array->append(CFRetain(values[i]));
        }
        return array.release();
    });
}
