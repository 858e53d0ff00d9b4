#pragma once
// The renderer's numeric rules, in one place. The picture depends on every
// one of them bit for bit, so stages call these instead of writing casts.
#include <cmath>
#include <cstdint>

namespace kx {

// low32(z): z truncated toward zero, then only the low 32 bits kept (the
// integer modulo 2^32). Defined for every double: NaN and infinities give 0,
// and values beyond the 64-bit range still keep their exact low 32 bits.
inline uint32_t low32(double z) {
    if (std::fabs(z) < 9223372036854775808.0)  // |z| < 2^63: a plain conversion is exact
        return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(z)));
    if (!std::isfinite(z)) return 0;
    // Huge z is already an integer; fmod is exact and keeps the sign of z.
    double r = std::fmod(z, 4294967296.0);
    if (r < 0) r += 4294967296.0;
    return static_cast<uint32_t>(r);
}

// trunc as a signed 32-bit integer: low32 read back as two's complement.
inline int32_t truncs(double z) { return static_cast<int32_t>(low32(z)); }

// u(e): a 32-bit entry read as unsigned, widened exactly to double.
inline double u(int32_t e) { return static_cast<double>(static_cast<uint32_t>(e)); }
inline double u(uint32_t e) { return static_cast<double>(e); }
// s(e): the same entry read as signed.
inline double s(int32_t e) { return static_cast<double>(e); }
inline double s(uint32_t e) { return static_cast<double>(static_cast<int32_t>(e)); }

// 32-bit products and sums of entries wrap modulo 2^32; done unsigned, since
// signed overflow is undefined in C++.
inline uint32_t mul32(uint32_t a, uint32_t b) { return a * b; }
inline uint32_t add32(uint32_t a, uint32_t b) { return a + b; }

// a rem b keeps the sign of a: C++'s % on signed integers (b > 0 here).
inline int32_t rem(int32_t a, int32_t b) { return a % b; }

}  // namespace kx
