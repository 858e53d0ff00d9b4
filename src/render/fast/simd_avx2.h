#pragma once
// Four lanes of the renderer's arithmetic in AVX2: four doubles in one
// register. Same operations as simd_sse2.h; no FMA is ever used. Included
// after `#pragma GCC target` by the file that instantiates the stages.
#include <immintrin.h>

namespace {

struct Avx2 {
    using D = __m256d;
    static constexpr bool kScalarDoubles = false;


    static D set1(double v) { return _mm256_set1_pd(v); }
    static D load(const double* p) { return _mm256_loadu_pd(p); }
    static D add(D a, D b) { return _mm256_add_pd(a, b); }
    static D sub(D a, D b) { return _mm256_sub_pd(a, b); }
    static D mul(D a, D b) { return _mm256_mul_pd(a, b); }
    static D div(D a, D b) { return _mm256_div_pd(a, b); }
    static void store(double* p, D a) { _mm256_storeu_pd(p, a); }

    static D fromS32(__m128i x) { return _mm256_cvtepi32_pd(x); }
    // Unsigned: flip the top bit, convert signed, add 2^31 back; all exact below 2^53.
    static D fromU32(__m128i x) {
        return _mm256_add_pd(_mm256_cvtepi32_pd(_mm_xor_si128(x, _mm_set1_epi32(INT32_MIN))),
                             _mm256_set1_pd(2147483648.0));
    }
    static __m128i trunc32(D z) { return _mm256_cvttpd_epi32(z); }

    static __m128i lowWords(D z) {
        const __m128 lo = _mm_castpd_ps(_mm256_castpd256_pd128(z));
        const __m128 hi = _mm_castpd_ps(_mm256_extractf128_pd(z, 1));
        return _mm_castps_si128(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)));
    }
    static D gt(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
    static D lt(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
    static D andd(D a, D b) { return _mm256_and_pd(a, b); }
    static D absd(D a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
    static int mask(D m) { return _mm256_movemask_pd(m); }

    // low32 of lanes with |z| < 2^51: the truncated integer plus 1.5 * 2^52 is
    // exact and holds it, two's complement, in the low mantissa bits.
    static __m128i low32Near(D z) {
        const D n = _mm256_round_pd(z, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        return lowWords(_mm256_add_pd(n, _mm256_set1_pd(6755399441055744.0)));
    }

    static __m128i mullo(__m128i a, __m128i b) { return _mm_mullo_epi32(a, b); }
};

}  // namespace
