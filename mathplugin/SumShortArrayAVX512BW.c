// 64-byte vectors; this file is compiled with -mavx512bw.
#include <immintrin.h>

#define SUM_PATH_NAME SumShortArrayAVX512BW
#define Vector __m512i
#define Zero() _mm512_setzero_si512()
// The load takes 32 int16 values at once.
#define Load(p) _mm512_loadu_si512((const void*)(p))
#define PairSums(v) _mm512_madd_epi16((v), _mm512_set1_epi16(1))
#define Add32(a, b) _mm512_add_epi32((a), (b))

// Sign-extends the low eight 32-bit lanes, then the eight in the upper 256 bits, to 64 bits and
// adds each into total's lanes.
static inline __m512i AddWidened(__m512i total, __m512i lanes) {
    total = _mm512_add_epi64(total, _mm512_cvtepi32_epi64(_mm512_castsi512_si256(lanes)));
    return _mm512_add_epi64(total, _mm512_cvtepi32_epi64(_mm512_extracti64x4_epi64(lanes, 1)));
}

#include "SumPathBody.h"
