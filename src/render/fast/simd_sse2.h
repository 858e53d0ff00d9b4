#pragma once
// Four lanes of the renderer's arithmetic in SSE2: four doubles as two
// registers, four 32-bit entries in one. Included after `#pragma GCC target`
// by the file that instantiates the stages, so everything here is internal.
#include <emmintrin.h>

namespace {

struct Sse2 {
    struct D {
        __m128d lo, hi;
    };
    // The mix, the composition and the band run one pixel at a time: 64-bit
    // x86 converts between doubles and 64-bit integers in one instruction,
    // which SSE2's packed form lacks and must build from several.
    static constexpr bool kScalarDoubles = sizeof(void*) == 8;

    static D set1(double v) { return {_mm_set1_pd(v), _mm_set1_pd(v)}; }
    static D load(const double* p) { return {_mm_loadu_pd(p), _mm_loadu_pd(p + 2)}; }
    static D add(D a, D b) { return {_mm_add_pd(a.lo, b.lo), _mm_add_pd(a.hi, b.hi)}; }
    static D sub(D a, D b) { return {_mm_sub_pd(a.lo, b.lo), _mm_sub_pd(a.hi, b.hi)}; }
    static D mul(D a, D b) { return {_mm_mul_pd(a.lo, b.lo), _mm_mul_pd(a.hi, b.hi)}; }
    static D div(D a, D b) { return {_mm_div_pd(a.lo, b.lo), _mm_div_pd(a.hi, b.hi)}; }
    static void store(double* p, D a) {
        _mm_storeu_pd(p, a.lo);
        _mm_storeu_pd(p + 2, a.hi);
    }

    // Signed 32-bit lanes to double: exact, every int32 is a double.
    static D fromS32(__m128i x) { return {_mm_cvtepi32_pd(x), _mm_cvtepi32_pd(_mm_srli_si128(x, 8))}; }
    // Unsigned: flip the top bit, convert signed, add 2^31 back; all exact below 2^53.
    static D fromU32(__m128i x) {
        const D s = fromS32(_mm_xor_si128(x, _mm_set1_epi32(INT32_MIN)));
        return add(s, set1(2147483648.0));
    }
    // Truncation to int32; only for lanes known to lie inside the int32 range.
    static __m128i trunc32(D z) { return _mm_unpacklo_epi64(_mm_cvttpd_epi32(z.lo), _mm_cvttpd_epi32(z.hi)); }

    // The low 32 bits of each lane's bit pattern, as four int32 lanes.
    static __m128i lowWords(D z) {
        return _mm_castps_si128(
            _mm_shuffle_ps(_mm_castpd_ps(z.lo), _mm_castpd_ps(z.hi), _MM_SHUFFLE(2, 0, 2, 0)));
    }
    // Lane masks, all ones where the comparison holds.
    static D gt(D a, D b) { return {_mm_cmpgt_pd(a.lo, b.lo), _mm_cmpgt_pd(a.hi, b.hi)}; }
    static D lt(D a, D b) { return {_mm_cmplt_pd(a.lo, b.lo), _mm_cmplt_pd(a.hi, b.hi)}; }
    static D andd(D a, D b) { return {_mm_and_pd(a.lo, b.lo), _mm_and_pd(a.hi, b.hi)}; }
    static D absd(D a) {
        const __m128d sign = _mm_set1_pd(-0.0);
        return {_mm_andnot_pd(sign, a.lo), _mm_andnot_pd(sign, a.hi)};
    }
    static int mask(D m) { return _mm_movemask_pd(m.lo) | (_mm_movemask_pd(m.hi) << 2); }

    // low32 of lanes with |z| < 2^51. Adding 1.5 * 2^52 rounds z to the nearest
    // integer n and leaves n, two's complement, in the low mantissa bits; n is
    // within 1/2 of z, so truncation differs from it by one exactly where the
    // rounding went away from zero.
    static __m128i low32Near(D z) {
        const D magic = set1(6755399441055744.0);
        const D y = add(z, magic);
        const D n = sub(y, magic);  // exact: y is an integer in [2^52, 2^53)
        const D zero = set1(0.0);
        const __m128i down = lowWords(andd(gt(n, z), gt(n, zero)));
        const __m128i up = lowWords(andd(lt(n, z), lt(n, zero)));
        return _mm_sub_epi32(_mm_add_epi32(lowWords(y), down), up);
    }

    // A row of rotation source indices: Y = trunc((yC - xS) + 100), X =
    // trunc((xC + yS) + 160), (Y rem 200) * 320 + (X rem 320). |C|, |S| <= 1
    // keep both sums within 260 of 100 and 160: they truncate inside int32, and
    // Y in (-200, 400), X in (-320, 640) are one step from their remainders,
    // which keep the sign of Y and X.
    static void sourceIndices(double yc, double ys, const double* xc, const double* xs, int32_t* index) {
        const D ycv = set1(yc), ysv = set1(ys);
        for (int c = 0; c < 320; c += 4) {
            __m128i Y = trunc32(add(sub(ycv, load(xs + c)), set1(100.0)));
            __m128i X = trunc32(add(add(load(xc + c), ysv), set1(160.0)));
            Y = _mm_sub_epi32(Y, _mm_and_si128(_mm_cmpgt_epi32(Y, _mm_set1_epi32(199)), _mm_set1_epi32(200)));
            X = _mm_sub_epi32(X, _mm_and_si128(_mm_cmpgt_epi32(X, _mm_set1_epi32(319)), _mm_set1_epi32(320)));
            const __m128i Y320 = _mm_add_epi32(_mm_slli_epi32(Y, 8), _mm_slli_epi32(Y, 6));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(index + c), _mm_add_epi32(Y320, X));
        }
    }

    // 32-bit products modulo 2^32 from two 64-bit products per register.
    static __m128i mullo(__m128i a, __m128i b) {
        const __m128i even = _mm_mul_epu32(a, b);
        const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                  _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
    }
};

}  // namespace
