// The body of one summing path, included once by each path's file, which is
// compiled for its instruction set and first defines:
//   SUM_PATH_NAME         the function's name
//   Vector                the integer vector type
//   Zero()                a vector of zeros
//   Load(p)               the vector of values at p, at any alignment
//   PairSums(v)           the 32-bit sums of v's adjacent 16-bit values: one
//                         multiply-add by ones widens them and does half the adds
//   Add32(a, b)           lane-wise sum of 32-bit lanes
//   AddWidened(total, v)  total's 64-bit lanes plus v's 32-bit lanes, sign-extended
#include "SumPaths.h"

#include <stddef.h>
#include <string.h>

enum {
    ValuesPerVector = sizeof(Vector) / sizeof(int16_t),
    // Four vectors a step, into four accumulators, so that the adds do not
    // wait on one another.
    ValuesPerStep = 4 * ValuesPerVector,
    // A step adds one pair sum in [-65536, 65534] to each 32-bit lane of each
    // accumulator; after this many steps the four accumulators' lanes added
    // together are still within int32, so a block widens once.
    StepsPerBlock = 8192,
};

double SUM_PATH_NAME(const int16_t* values, int32_t count) {
    if (count <= 0) {
        return 0.0;
    }
    const size_t total = (size_t)count;
    size_t done = 0;
    Vector wide = Zero();
    // No software prefetch: this loop keeps up with the hardware prefetcher,
    // and asking for lines ahead only took load slots from it.
    while (total - done >= ValuesPerStep) {
        size_t steps = (total - done) / ValuesPerStep;
        if (steps > StepsPerBlock) {
            steps = StepsPerBlock;
        }
        const size_t blockEnd = done + steps * ValuesPerStep;
        Vector sum0 = Zero(), sum1 = Zero(), sum2 = Zero(), sum3 = Zero();
        for (; done < blockEnd; done += ValuesPerStep) {
            sum0 = Add32(sum0, PairSums(Load(values + done)));
            sum1 = Add32(sum1, PairSums(Load(values + done + ValuesPerVector)));
            sum2 = Add32(sum2, PairSums(Load(values + done + 2 * ValuesPerVector)));
            sum3 = Add32(sum3, PairSums(Load(values + done + 3 * ValuesPerVector)));
        }
        wide = AddWidened(wide, Add32(Add32(sum0, sum1), Add32(sum2, sum3)));
    }
    // Fewer than a step's values are left: at most three whole vectors.
    Vector rest = Zero();
    for (; total - done >= ValuesPerVector; done += ValuesPerVector) {
        rest = Add32(rest, PairSums(Load(values + done)));
    }
    wide = AddWidened(wide, rest);

    int64_t lanes[sizeof(Vector) / sizeof(int64_t)];
    memcpy(lanes, &wide, sizeof lanes);
    int64_t sum = 0;
    for (size_t lane = 0; lane < sizeof lanes / sizeof lanes[0]; ++lane) {
        sum += lanes[lane];
    }
    for (; done < total; ++done) {
        sum += values[done];
    }
    // Exact: the sum's magnitude is below 2^47.
    return (double)sum;
}
