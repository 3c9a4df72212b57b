// The baseline path: 16-byte vectors.
#include <emmintrin.h>

#define SUM_PATH_NAME SumShortArraySSE2
#define Vector __m128i
#define Zero() _mm_setzero_si128()
#define Load(p) _mm_loadu_si128((const __m128i*)(p))
#define PairSums(v) _mm_madd_epi16((v), _mm_set1_epi16(1))
#define Add32(a, b) _mm_add_epi32((a), (b))

// SSE2 has no sign extension: the upper halves are the lanes' sign bits.
static inline __m128i AddWidened(__m128i total, __m128i lanes) {
    const __m128i signs = _mm_srai_epi32(lanes, 31);
    total = _mm_add_epi64(total, _mm_unpacklo_epi32(lanes, signs));
    return _mm_add_epi64(total, _mm_unpackhi_epi32(lanes, signs));
}

#include "SumPathBody.h"
