// The module's ways of summing, one per instruction set, and the choice among
// them that it makes once, when it is loaded. Private to the module; its tests
// and benchmark link the same code to reach every path directly.
#ifndef MATHPLUGIN_SUM_PATHS_H
#define MATHPLUGIN_SUM_PATHS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/// Every path has the exported function's contract (see mathplugin.h).
typedef double SumPath(const int16_t* values, int32_t count);

/// The baseline of x86-64, present on every such processor.
SumPath SumShortArraySSE2;
/// Needs SumFeatureAVX2.
SumPath SumShortArrayAVX2;
/// Needs SumFeatureAVX512BW.
SumPath SumShortArrayAVX512BW;

/// What the wider paths need: the instructions, and the system saving the
/// registers they use across task switches.
enum {
    SumFeatureAVX2 = 1u << 0,
    SumFeatureAVX512BW = 1u << 1,
};

/// The processor's answers that the features are read from: CPUID leaf 1's
/// ECX, leaf 7 (subleaf 0)'s EBX, and XCR0, the register state that the system
/// enables (0 when the processor does not report it).
struct SumProcessorReport {
    uint32_t leaf1Ecx;
    uint32_t leaf7Ebx;
    uint64_t enabledState;
};

/// The SumFeature bits that a report grants.
unsigned SumFeaturesFrom(struct SumProcessorReport report);

/// The SumFeature bits of the processor this runs on.
unsigned SumFeaturesOfThisProcessor(void);

/// The widest path that the features allow.
SumPath* ChooseSumPath(unsigned features);

#ifdef __cplusplus
}
#endif

#endif
