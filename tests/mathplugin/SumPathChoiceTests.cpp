// Which summing path the module takes on a processor, from what the processor
// reports: a machine with only the baseline takes the baseline path.
#include "SumPaths.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr uint32_t OSXSAVE = 1u << 27, AVX = 1u << 28;
constexpr uint32_t AVX2 = 1u << 5, AVX512F = 1u << 16, AVX512BW = 1u << 30;
constexpr uint64_t YMMState = 0x7, ZMMState = 0xE7;

TEST(SumPathChoice, FeaturesNeedTheInstructionsAndTheSystemSavingTheirRegisters) {
    const struct {
        const char* processor;
        SumProcessorReport report;
        unsigned expected;
    } cases[] = {
        {"the x86-64 baseline", {0, 0, 0}, 0},
        {"AVX without AVX2", {OSXSAVE | AVX, 0, YMMState}, 0},
        {"AVX2", {OSXSAVE | AVX, AVX2, YMMState}, SumFeatureAVX2},
        {"AVX2, system without XSAVE", {AVX, AVX2, 0}, 0},
        {"AVX2, system not saving the upper halves", {OSXSAVE | AVX, AVX2, 0x3}, 0},
        {"AVX-512BW",
         {OSXSAVE | AVX, AVX2 | AVX512F | AVX512BW, ZMMState},
         SumFeatureAVX2 | SumFeatureAVX512BW},
        {"AVX-512F without BW", {OSXSAVE | AVX, AVX2 | AVX512F, ZMMState}, SumFeatureAVX2},
        {"AVX-512BW, system not saving zmm",
         {OSXSAVE | AVX, AVX2 | AVX512F | AVX512BW, YMMState},
         SumFeatureAVX2},
        {"AVX-512BW, system saving zmm16-31 only",
         {OSXSAVE | AVX, AVX2 | AVX512F | AVX512BW, 0x87},
         SumFeatureAVX2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SumFeaturesFrom(c.report), c.expected) << c.processor;
    }
}

TEST(SumPathChoice, TheWidestPathTheFeaturesAllowIsChosen) {
    const struct {
        unsigned features;
        SumPath* expected;
    } cases[] = {
        {0, SumShortArraySSE2},
        {SumFeatureAVX2, SumShortArrayAVX2},
        {SumFeatureAVX2 | SumFeatureAVX512BW, SumShortArrayAVX512BW},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseSumPath(c.features), c.expected) << c.features;
    }
}

// The compiler's runtime reads the processor in its own way; both must agree
// (under valgrind too, whose emulated processor hides AVX-512).
TEST(SumPathChoice, ThisProcessorReadsAsTheCompilersRuntimeReadsIt) {
    __builtin_cpu_init();
    const unsigned features = SumFeaturesOfThisProcessor();
    EXPECT_EQ((features & SumFeatureAVX2) != 0, __builtin_cpu_supports("avx2") != 0);
    EXPECT_EQ((features & SumFeatureAVX512BW) != 0, __builtin_cpu_supports("avx512bw") != 0);
}

} // namespace
