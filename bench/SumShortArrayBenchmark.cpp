// SumShortArray as hosts get it (loaded from the built bundle), and each of the
// module's summing paths called directly, against two passes over the same
// values: the plain loop that adds each value to a double, and a read pass that
// only ORs the memory together 64 bits at a time, which is as fast as anything
// that reads every byte can be. The read pass is compiled once for each path's
// instruction set, so a wider path is held to a wider read pass.
#include "PlugInBundle.h"
#include "SumPaths.h"
#include "mathplugin.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

// 8 KiB fits a first-level cache, 128 KiB a second-level one; 64 MiB is larger
// than most last-level caches.
constexpr int32_t counts[] = {4 * 1024, 64 * 1024, 32 * 1024 * 1024};
constexpr int32_t largestCount = counts[2];

const std::vector<int16_t>& Values() {
    static const std::vector<int16_t> values = [] {
        std::vector<int16_t> random(largestCount);
        std::mt19937 generator(1);
        for (int16_t& value : random) {
            value = static_cast<int16_t>(generator());
        }
        return random;
    }();
    return values;
}

decltype(SumShortArray)* LoadedSumShortArray() {
    static const PlugInBundle plugIn(MATHPLUGIN_BUNDLE);
    static decltype(SumShortArray)* const function =
        plugIn.lookUp<decltype(SumShortArray)>("SumShortArray");
    return function;
}

__attribute__((noinline)) double DoubleLoop(const int16_t* values, int32_t count) {
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        sum += values[i];
    }
    return sum;
}

// Counts here are multiples of four values, one 64-bit word. The compiler
// vectorises the loop with the widest vectors the target allows.
#define DEFINE_READ_PASS(name, instructionSet)                                                     \
    __attribute__((noinline, target(instructionSet))) uint64_t name(const int16_t* values,         \
                                                                    int32_t count) {               \
        uint64_t bits = 0;                                                                         \
        for (int32_t i = 0; i < count; i += 4) {                                                   \
            uint64_t word;                                                                         \
            std::memcpy(&word, values + i, sizeof word);                                           \
            bits |= word;                                                                          \
        }                                                                                          \
        return bits;                                                                               \
    }
DEFINE_READ_PASS(ReadPassSSE2, "sse2")
DEFINE_READ_PASS(ReadPassAVX2, "avx2")
DEFINE_READ_PASS(ReadPassAVX512BW, "avx512bw")

template <typename Pass>
void Measure(benchmark::State& state, Pass pass) {
    const auto count = static_cast<int32_t>(state.range(0));
    const int16_t* values = Values().data();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pass(values, count));
    }
    state.SetBytesProcessed(state.iterations() * count * int64_t{sizeof(int16_t)});
}

void BM_SumShortArray(benchmark::State& state) {
    decltype(SumShortArray)* const sum = LoadedSumShortArray();
    if (sum == nullptr) {
        state.SkipWithError("the bundle does not export SumShortArray");
        return;
    }
    Measure(state, sum);
}
void BM_DoubleLoop(benchmark::State& state) { Measure(state, DoubleLoop); }

// A pass that this processor can run only with the features it needs.
template <typename Pass>
void BM_WithFeatures(benchmark::State& state, Pass pass, unsigned needs) {
    if ((SumFeaturesOfThisProcessor() & needs) != needs) {
        state.SkipWithError("this processor lacks the instructions");
        return;
    }
    Measure(state, pass);
}

void WithEachCount(benchmark::internal::Benchmark* benchmark) {
    for (const int32_t count : counts) {
        benchmark->Arg(count);
    }
}

} // namespace

BENCHMARK(BM_SumShortArray)->Apply(WithEachCount);
BENCHMARK(BM_DoubleLoop)->Apply(WithEachCount);
BENCHMARK_CAPTURE(BM_WithFeatures, SumSSE2, SumShortArraySSE2, 0)->Apply(WithEachCount);
BENCHMARK_CAPTURE(BM_WithFeatures, ReadPassSSE2, ReadPassSSE2, 0)->Apply(WithEachCount);
BENCHMARK_CAPTURE(BM_WithFeatures, SumAVX2, SumShortArrayAVX2, SumFeatureAVX2)
    ->Apply(WithEachCount);
BENCHMARK_CAPTURE(BM_WithFeatures, ReadPassAVX2, ReadPassAVX2, SumFeatureAVX2)
    ->Apply(WithEachCount);
BENCHMARK_CAPTURE(BM_WithFeatures, SumAVX512BW, SumShortArrayAVX512BW, SumFeatureAVX512BW)
    ->Apply(WithEachCount);
BENCHMARK_CAPTURE(BM_WithFeatures, ReadPassAVX512BW, ReadPassAVX512BW, SumFeatureAVX512BW)
    ->Apply(WithEachCount);
