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

    // A row of rotation source indices: Y = trunc((yC - xS) + 100), X =
    // trunc((xC + yS) + 160), (Y rem 200) * 320 + (X rem 320). |C|, |S| <= 1
    // keep both sums within 260 of 100 and 160: they truncate inside int32, and
    // Y in (-200, 400), X in (-320, 640) are one step from their remainders,
    // which keep the sign of Y and X.
    static void sourceIndices(double yc, double ys, const double* xc, const double* xs, int32_t* index) {
        const D ycv = set1(yc), ysv = set1(ys), y0 = set1(100.0), x0 = set1(160.0);
        for (int c = 0; c < 320; c += 8) {
            __m256i Y = _mm256_setr_m128i(trunc32(add(sub(ycv, load(xs + c)), y0)), trunc32(add(sub(ycv, load(xs + c + 4)), y0)));
            __m256i X = _mm256_setr_m128i(trunc32(add(add(load(xc + c), ysv), x0)), trunc32(add(add(load(xc + c + 4), ysv), x0)));
            Y = _mm256_sub_epi32(Y, _mm256_and_si256(_mm256_cmpgt_epi32(Y, _mm256_set1_epi32(199)), _mm256_set1_epi32(200)));
            X = _mm256_sub_epi32(X, _mm256_and_si256(_mm256_cmpgt_epi32(X, _mm256_set1_epi32(319)), _mm256_set1_epi32(320)));
            const __m256i Y320 = _mm256_add_epi32(_mm256_slli_epi32(Y, 8), _mm256_slli_epi32(Y, 6));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(index + c), _mm256_add_epi32(Y320, X));
        }
    }

    static __m128i mullo(__m128i a, __m128i b) { return _mm_mullo_epi32(a, b); }
};

}  // namespace
