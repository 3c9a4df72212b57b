#include "mathplugin.h"
#include "SumPaths.h"

#define EXPORTED __attribute__((visibility("default")))

EXPORTED int32_t OnePlus(int32_t value) {
    // Unsigned arithmetic wraps by definition; the conversion back is
    // two's complement in every compiler we build with.
    return (int32_t)((uint32_t)value + 1u);
}

// The loader calls this when a host looks the function up, so every call
// afterwards goes straight to the widest path this processor has.
// Named only by the ifunc attribute below, which clang does not count as a use.
__attribute__((used, no_sanitize("address", "undefined"))) static SumPath*
ResolveSumShortArray(void) {
    return ChooseSumPath(SumFeaturesOfThisProcessor());
}

EXPORTED double SumShortArray(const int16_t* values, int32_t count)
    __attribute__((ifunc("ResolveSumShortArray")));
