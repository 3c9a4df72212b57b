#include "SumPaths.h"

#include <cpuid.h>

enum {
    // CPUID leaf 1, ECX.
    OSXSAVEBit = 1u << 27,
    AVXBit = 1u << 28,
    // CPUID leaf 7, EBX.
    AVX2Bit = 1u << 5,
    AVX512FBit = 1u << 16,
    AVX512BWBit = 1u << 30,
};

// XCR0: the SSE and AVX halves of the vector registers, and the AVX-512 mask
// registers, upper halves of zmm0-15 and zmm16-31.
static const uint64_t YMMState = 0x6;
static const uint64_t ZMMState = 0xE6;

static int Has(uint32_t word, uint32_t bits) { return (word & bits) == bits; }

unsigned SumFeaturesFrom(struct SumProcessorReport report) {
    // Without the system saving the wide registers, their instructions fault
    // or lose state, whatever CPUID says the processor can do.
    if (!Has(report.leaf1Ecx, OSXSAVEBit | AVXBit) ||
        (report.enabledState & YMMState) != YMMState) {
        return 0;
    }
    unsigned features = 0;
    if (Has(report.leaf7Ebx, AVX2Bit)) {
        features |= SumFeatureAVX2;
    }
    if (Has(report.leaf7Ebx, AVX512FBit | AVX512BWBit) &&
        (report.enabledState & ZMMState) == ZMMState) {
        features |= SumFeatureAVX512BW;
    }
    return features;
}

// Runs in the module's resolver, before the loader has finished relocating the
// module: it calls nothing outside this file and needs no sanitizer runtime.
__attribute__((no_sanitize("address", "undefined"))) unsigned SumFeaturesOfThisProcessor(void) {
    struct SumProcessorReport report = {0, 0, 0};
    unsigned eax, ebx, ecx, edx;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        report.leaf1Ecx = ecx;
    }
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) {
        report.leaf7Ebx = ebx;
    }
    // XGETBV faults unless the system has turned it on.
    if (Has(report.leaf1Ecx, OSXSAVEBit)) {
        uint32_t low, high;
        __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        report.enabledState = ((uint64_t)high << 32) | low;
    }
    return SumFeaturesFrom(report);
}

SumPath* ChooseSumPath(unsigned features) {
    if (features & SumFeatureAVX512BW) {
        return SumShortArrayAVX512BW;
    }
    if (features & SumFeatureAVX2) {
        return SumShortArrayAVX2;
    }
    return SumShortArraySSE2;
}
