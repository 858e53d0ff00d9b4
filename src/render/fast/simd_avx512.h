#pragma once
// The AVX2 lanes with two conversions AVX-512 adds, on the same 256-bit
// registers: unsigned 32-bit entries to doubles, and doubles to 64-bit
// integers, one instruction each; rotation's indices take eight doubles a
// register. No FMA is ever used. Included after
// `#pragma GCC target` by the file that instantiates the stages.
#include <immintrin.h>

#include "render/fast/simd_avx2.h"

namespace {

struct Avx512 : Avx2 {
    static D fromU32(__m128i x) { return _mm256_cvtepu32_pd(x); }  // exact: every uint32 is a double

    // low32 of lanes with |z| < 2^51: truncation to int64 is exact there (up
    // to 2^63), and its low half is the result.
    static __m128i low32Near(D z) { return _mm256_maskz_cvtepi64_epi32(0xF, _mm256_cvttpd_epi64(z)); }

    // Avx2::sourceIndices with eight doubles a register and masked steps;
    // the same operations on every pixel, so the same bounds hold.
    static void sourceIndices(double yc, double ys, const double* xc, const double* xs, int32_t* index) {
        const __m512d ycv = _mm512_set1_pd(yc), ysv = _mm512_set1_pd(ys);
        const __m512d y0 = _mm512_set1_pd(100.0), x0 = _mm512_set1_pd(160.0);
        for (int c = 0; c < 320; c += 8) {
            __m256i Y = _mm512_maskz_cvttpd_epi32(0xFF, _mm512_add_pd(_mm512_sub_pd(ycv, _mm512_loadu_pd(xs + c)), y0));
            __m256i X = _mm512_maskz_cvttpd_epi32(0xFF, _mm512_add_pd(_mm512_add_pd(_mm512_loadu_pd(xc + c), ysv), x0));
            Y = _mm256_mask_sub_epi32(Y, _mm256_cmpgt_epi32_mask(Y, _mm256_set1_epi32(199)), Y, _mm256_set1_epi32(200));
            X = _mm256_mask_sub_epi32(X, _mm256_cmpgt_epi32_mask(X, _mm256_set1_epi32(319)), X, _mm256_set1_epi32(320));
            const __m256i Y320 = _mm256_add_epi32(_mm256_slli_epi32(Y, 8), _mm256_slli_epi32(Y, 6));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(index + c), _mm256_add_epi32(Y320, X));
        }
    }
};

}  // namespace
