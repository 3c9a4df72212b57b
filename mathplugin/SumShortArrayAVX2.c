// 32-byte vectors; this file is compiled with -mavx2.
#include <immintrin.h>

#define SUM_PATH_NAME SumShortArrayAVX2
#define Vector __m256i
#define Zero() _mm256_setzero_si256()
#define Load(p) _mm256_loadu_si256((const __m256i*)(p))
// madd against a vector of ones adds each adjacent pair of 16-bit values into one 32-bit lane.
#define PairSums(v) _mm256_madd_epi16((v), _mm256_set1_epi16(1))
#define Add32(a, b) _mm256_add_epi32((a), (b))

// Sign-extends the low four 32-bit lanes, then the high four, to 64 bits and adds each into total.
static inline __m256i AddWidened(__m256i total, __m256i lanes) {
    total = _mm256_add_epi64(total, _mm256_cvtepi32_epi64(_mm256_castsi256_si128(lanes)));
    return _mm256_add_epi64(total, _mm256_cvtepi32_epi64(_mm256_extracti128_si256(lanes, 1)));
}

#include "SumPathBody.h"
