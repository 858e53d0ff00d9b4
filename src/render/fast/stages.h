#pragma once
// The frame's stages over a lane type V (simd_sse2.h or simd_avx2.h), four
// pixels at a time, or one at a time where V says its scalar doubles are the
// faster form. Each pixel gets the reference's double operations in the
// reference's order; only loops and integer bookkeeping differ, and every
// shortcut says why it gives the same bits. Included after `#pragma GCC
// target` by the file that instantiates it, so everything here is internal.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "audio/frame_signals.h"
#include "render/arith.h"
#include "render/plane_bank.h"
#include "render/reference/stages.h"
#include "render/stages.h"

namespace {

constexpr double kTwo51 = 2251799813685248.0;

// |x| < limit, false for NaN.
inline bool below(double x, double limit) { return std::fabs(x) < limit; }

inline __m128i load4(const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store4(int32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline void store4(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// The lanes outside |z| < 2^51 (huge, infinite, NaN) go through the scalar low32.
template <class V>
__attribute__((noinline)) __m128i low32Lanes(typename V::D z, __m128i v, int near) {
    double zs[4];
    uint32_t out[4];
    V::store(zs, z);
    store4(out, v);
    for (int k = 0; k < 4; ++k)
        if (!((near >> k) & 1)) out[k] = kx::low32(zs[k]);
    return load4(reinterpret_cast<const int32_t*>(out));
}

// checked = false where a bound shows every |z| < 2^51.
template <class V, bool checked = true>
inline __m128i low32(typename V::D z) {
    const __m128i v = V::low32Near(z);
    if (!checked) return v;
    const int near = V::mask(V::lt(V::absd(z), V::set1(kTwo51)));  // NaN compares false
    return near == 15 ? v : low32Lanes<V>(z, v, near);
}

// Scalar low32 where a bound keeps |z| below 2^63: the conversion through
// int64 is then exact and defined, with no range test.
inline uint32_t low32Small(double z) { return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(z))); }

template <bool checked>
inline uint32_t low32One(double z) { return checked ? kx::low32(z) : low32Small(z); }

template <bool checked>
inline uint32_t colourWordOne(uint32_t v, uint32_t tint, double bin6) {
    const uint32_t t = low32One<checked>(kx::u(v) * bin6);
    return (t << 16) | (v << 8) | (v ^ tint);
}

// colourWord on four intensities: (t << 16) | (v << 8) | (v ^ T), t = low32(u(v) * s6).
// checked = false where |s6| < 2^19, which keeps u(v) * s6 below 2^51.
template <class V, bool checked>
inline __m128i colourWords(__m128i v, __m128i tint, typename V::D bin6) {
    const __m128i t = low32<V, checked>(V::mul(V::fromU32(v), bin6));
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi32(t, 16), _mm_slli_epi32(v, 8)), _mm_xor_si128(v, tint));
}

// The rotation pass a destination row at a time, with the frame's turns.
template <class V>
struct Rotator {
    struct Turn {
        double c, s;
    };
    Turn turns[3];
    // x*C and x*S are the same products for every row: tabulated once a frame.
    double xc[3][320], xs[3][320];
    int32_t index[3][320];

    explicit Rotator(int32_t elapsedTime) {
        const double t = elapsedTime;
        const double a1 = t * 0.002;
        const double a2 = t * -0.002;
        const double a3 = t * (-1.0 / 3000.0);
        turns[0] = {std::cos(a1), std::sin(a1)};
        turns[1] = {std::cos(a2), -std::sin(a1)};
        turns[2] = {std::cos(a3), std::sin(a3)};
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 320; ++c) {
                const double x = c - 160;
                xc[k][c] = x * turns[k].c;
                xs[k][c] = x * turns[k].s;
            }
    }

    void row(int r) {
        const double y = r - 99;
        for (int k = 0; k < 3; ++k) V::sourceIndices(y * turns[k].c, y * turns[k].s, xc[k], xs[k], index[k]);
        int32_t* const b = planeBank;
        const int32_t* const layer1 = b + bank::layer(1);
        const int32_t* const glow = b + bank::kGlow;
        int32_t* const d0 = b + bank::layer(0) + 320 * r;
        int32_t* const d3 = b + bank::layer(3) + 320 * r;
        int32_t* const d6 = b + bank::layer(6) + 320 * r;
        // The copies keep the pass's order: negative indices read layer 0, which
        // this loop rewrites, and step 2 may read what step 1 just wrote.
#pragma GCC unroll 4
        for (int c = 319; c >= 0; --c) {
            d0[c] = layer1[index[0][c]];
            d3[c] = layer1[index[1][c]];
            d6[c] = glow[index[2][c]];
        }
    }
};

template <class V>
void rotationStage(int32_t elapsedTime) {
    Rotator<V> rotator(elapsedTime);
    for (int r = 199; r >= 0; --r) rotator.row(r);
}

// Steps 4 to 6 of mixing row counter r, whose layer entries start at q0.
// checked = false where bounds keep every truncated value below 2^51.
template <class V, bool scaled, bool checked>
void mixRow(int32_t q0, double k, double term, int32_t doubled, double specLow, double specHigh) {
    int32_t* const b = planeBank;
    const int32_t* const L0 = b + bank::layer(0) + q0;
    int32_t* const L2 = b + bank::layer(2) + q0;
    const int32_t* const L3 = b + bank::layer(3) + q0;
    const int32_t* const L4 = b + bank::layer(4) + q0;
    const int32_t* const L5 = b + bank::layer(5) + q0;
    const int32_t* const L6 = b + bank::layer(6) + q0;
    if constexpr (V::kScalarDoubles) {
        const uint32_t doubledU = static_cast<uint32_t>(doubled);
        for (int32_t c = 0; c < 320; ++c) {
            const double l0 = kx::u(L0[c]), l3 = kx::u(L3[c]), l6 = kx::u(L6[c]);
            uint32_t M;
            if (scaled)
                M = low32One<checked>(((l0 * k + l3 * k) + l6 * k) + term);
            else  // entries below 2^32 keep the weighted sum below 1.1 * 2^32
                M = kx::mul32(low32Small((l0 * 0.4 + l3 * 0.4) + l6 * 0.3), doubledU);
            const uint32_t W = kx::add32(static_cast<uint32_t>(L4[c]), static_cast<uint32_t>(L5[c]));
            L2[c] = static_cast<int32_t>(low32One<checked>(kx::s(M) * specLow + (kx::u(W) * specHigh) * 0.5));
        }
        return;
    }
    const __m128i doubled4 = _mm_set1_epi32(doubled);
    const auto k4 = V::set1(k), term4 = V::set1(term);
    const auto low4 = V::set1(specLow), high4 = V::set1(specHigh);
    for (int32_t c = 0; c < 320; c += 4) {
        const auto l0 = V::fromU32(load4(L0 + c)), l3 = V::fromU32(load4(L3 + c)), l6 = V::fromU32(load4(L6 + c));
        __m128i M;
        if (scaled) {
            M = low32<V, checked>(V::add(V::add(V::add(V::mul(l0, k4), V::mul(l3, k4)), V::mul(l6, k4)), term4));
        } else {
            // Entries below 2^32 keep the weighted sum below 1.1 * 2^32, far inside 2^51.
            const auto sum = V::add(V::add(V::mul(l0, V::set1(0.4)), V::mul(l3, V::set1(0.4))), V::mul(l6, V::set1(0.3)));
            M = V::mullo(V::low32Near(sum), doubled4);
        }
        const __m128i W = _mm_add_epi32(load4(L4 + c), load4(L5 + c));
        const auto z = V::add(V::mul(V::fromS32(M), low4), V::mul(V::mul(V::fromU32(W), high4), V::set1(0.5)));
        store4(L2 + c, low32<V, checked>(z));
    }
}

// Layer 5's row for counter r: c rem (r + 1) for c = 0..319 is the pattern's
// first r + 1 entries over and over, so one period is copied and then doubled.
inline void patternRow(int32_t* row, const int32_t* pattern, int32_t r) {
    const int32_t period = r + 1;
    std::memcpy(row, pattern, sizeof(int32_t) * static_cast<size_t>(period < 320 ? period : 320));
    for (int32_t done = period; done < 320; done *= 2)
        std::memcpy(row + done, row, sizeof(int32_t) * static_cast<size_t>(done < 320 - done ? done : 320 - done));
}

// The mixing pass a row counter at a time, with what stays fixed for a frame.
template <class V>
struct Mixer {
    const FrameSignals& sig;
    int32_t* const b = planeBank;
    const int32_t* const pano = b + bank::kPanorama;
    int32_t* const L1 = b + bank::layer(1);
    int32_t* const L4 = b + bank::layer(4);
    int32_t* const L5 = b + bank::layer(5);
    const int32_t doubled = sig.doubledLevel;
    const int32_t S = kx::rem(sig.elapsedTime, 898);
    const double k = sig.levelScale;
    const bool levelScaled = sig.mixVariant == 4;
    // |k| < 2^16 keeps each of the four scaled terms below 1.5 * 2^48.
    const bool smallK = below(k, 65536.0);
    // E0 and F0 change only at (r = 1, c = 0): their term has one value before and one after.
    double term = (kx::u(L4[0]) + kx::s(L5[0])) * k;
    int32_t pattern[200];

    explicit Mixer(const FrameSignals& signals) : sig(signals) {
        if (fits(sig))
            for (int32_t j = 0; j < 200; ++j) pattern[j] = pano[j * doubled];
    }

    // The pattern table holds only while every pattern read stays inside the
    // panorama, which no pass writes; other levels take the reference.
    static bool fits(const FrameSignals& sig) {
        return sig.doubledLevel >= 0 && sig.doubledLevel <= (bank::kPanoramaEntries - 1) / 199;
    }

    void row(int32_t r) {
        window(r);
        mix(r);
    }

    // Step 1 on its own: no other step reads what it writes.
    void window(int32_t r) {
        std::memmove(L1 + 320 * (r - 1), pano + rowStart[r] + S, 320 * sizeof(int32_t));  // regions never overlap
    }

    // Steps 2 to 6.
    void mix(int32_t r) {
        const int32_t q0 = 320 * (r - 1);
        // A row at a time: the steps' reads never see another step's writes in
        // this row, except the mirror at (101, 0), which reads the entry step 2
        // wrote just before, as it does here.
        patternRow(L5 + q0, pattern, r);
        const int32_t* const mirror = L5 + (201 - r) * 320;
        for (int32_t c = 0; c < 320; c += 4)
            store4(L4 + q0 + c, _mm_shuffle_epi32(load4(mirror - c - 3), _MM_SHUFFLE(0, 1, 2, 3)));

        const double specLow = sig.spectrum[r];
        const double specHigh = sig.spectrum[199 - r];
        // Bins below 2^18 keep both terms of the mix below 2^50.
        const bool small = below(specLow, 262144.0) && below(specHigh, 262144.0);
        if (levelScaled) {
            if (small && smallK) mixRow<V, true, false>(q0, k, term, doubled, specLow, specHigh);
            else mixRow<V, true, true>(q0, k, term, doubled, specLow, specHigh);
        } else {
            if (small) mixRow<V, false, false>(q0, k, term, doubled, specLow, specHigh);
            else mixRow<V, false, true>(q0, k, term, doubled, specLow, specHigh);
        }
        if (levelScaled && r == 1) {  // (1, 0) sees the E0 and F0 this row just wrote
            const int32_t* const L0 = b + bank::layer(0);
            const int32_t* const L3 = b + bank::layer(3);
            const int32_t* const L6 = b + bank::layer(6);
            term = (kx::u(L4[0]) + kx::s(L5[0])) * k;
            const uint32_t M = kx::low32(((kx::u(L0[0]) * k + kx::u(L3[0]) * k) + kx::u(L6[0]) * k) + term);
            const uint32_t W = kx::add32(static_cast<uint32_t>(L4[0]), static_cast<uint32_t>(L5[0]));
            b[bank::layer(2)] = static_cast<int32_t>(kx::low32(kx::s(M) * specLow + (kx::u(W) * specHigh) * 0.5));
        }
    }
};

template <class V>
void mixingStage(const FrameSignals& sig) {
    if (!Mixer<V>::fits(sig)) {
        reference::mixingStage(sig);
        return;
    }
    Mixer<V> mixer(sig);
    for (int32_t r = 199; r >= 0; --r) mixer.row(r);
}

inline const int32_t* titleCard(int32_t selector) {
    if (selector == 0) return planeBank + bank::kCard1;
    if (selector == 1) return planeBank + bank::kCard2;
    return planeBank + bank::kCard3;
}

// |s6| < 2^19 keeps the colour word's u(v) * s6 below 2^51.
inline bool smallBin6(const FrameSignals& sig) { return below(sig.spectrum[6], 524288.0); }

// Composition (rows 198 to 29) and caption band (rows 29 to 0) a row at a
// time, with what stays fixed for a frame. Neither reads what the other or
// the mixing pass's later rows write, so rows may follow the mixing pass.
template <class V, bool checkedColour>
struct Painter {
    uint32_t* const output;
    const int32_t* const ribbon = planeBank + bank::kRibbon;
    const int32_t* const card1 = planeBank + bank::kCard1;
    const int32_t* const layer2 = planeBank + bank::layer(2);
    int32_t* const layer7 = planeBank + bank::layer(7);
    const int32_t* const card;
    const int32_t* const strip;
    const int32_t blink;
    const uint32_t ribbonB;
    const uint32_t tint;
    const double s6;

    Painter(uint32_t* out, const FrameSignals& sig, int32_t tintWord)
        : output(out),
          card(titleCard(sig.cardSelector)),
          // Indices outside 0..37 never arrive; wrapping them keeps reads in the strips.
          strip(planeBank + bank::strip(static_cast<int32_t>(static_cast<uint32_t>(sig.stripIndex) % bank::kStripCount))),
          blink(sig.blinkOffset & 2048),  // only 0 or 2048 ever arrive; keeps reads in the ribbon
          ribbonB(static_cast<uint32_t>(ribbon[blink])),
          tint(static_cast<uint32_t>(tintWord)),
          s6(sig.spectrum[6]) {}

    // Composition row y, or with `band` the caption band's: the band reads
    // ribbon row y (not y + 1) and card 1, and weighs each pixel by its strip.
    template <bool band>
    void paintRow(int32_t y) {
        const int32_t* const window = ribbon + 3200 * (band ? y : y + 1) + blink;
        const int32_t* const mask = band ? card1 : card;
        const int32_t row = 320 * y;
        if constexpr (V::kScalarDoubles) {
            for (int32_t x = 0; x < 320; ++x) {
                const int32_t i = row + x;
                const uint32_t m = kx::mul32(kx::mul32(static_cast<uint32_t>(window[x]), ribbonB), static_cast<uint32_t>(mask[i]));
                uint32_t v;
                if constexpr (band) {
                    const double e = (1.1 - static_cast<double>(static_cast<uint32_t>(strip[i]) / 255u)) * 5.0;
                    v = kx::low32(((kx::u(m) * 6e-8) * e) * kx::u(layer2[i]));
                } else {
                    v = low32Small((kx::u(m) * 6e-8) * kx::u(layer2[i]));  // z < 2^41, as below
                }
                layer7[i] = static_cast<int32_t>(v);
                output[i] = colourWordOne<checkedColour>(v, tint, s6);
            }
            return;
        }
        const __m128i B = _mm_set1_epi32(static_cast<int32_t>(ribbonB));
        const __m128i tint4 = _mm_set1_epi32(static_cast<int32_t>(tint));
        const auto bin6 = V::set1(s6);
        for (int32_t x = 0; x < 320; x += 4) {
            const int32_t i = row + x;
            const __m128i m = V::mullo(V::mullo(load4(window + x), B), load4(mask + i));
            __m128i v;
            if constexpr (band) {
                // s / 255 for s < 2^32: a quotient that is not whole lies 1/255 or more from
                // the next integer, far beyond its rounding error, so it truncates to s / 255.
                const __m128i q = V::trunc32(V::div(V::fromU32(load4(strip + i)), V::set1(255.0)));
                const auto e = V::mul(V::sub(V::set1(1.1), V::fromS32(q)), V::set1(5.0));
                const auto z = V::mul(V::mul(V::mul(V::fromU32(m), V::set1(6e-8)), e), V::fromU32(load4(layer2 + i)));
                v = low32<V>(z);  // strip entries above 255 would make e large
            } else {
                const auto z = V::mul(V::mul(V::fromU32(m), V::set1(6e-8)), V::fromU32(load4(layer2 + i)));
                v = V::low32Near(z);  // u(m) * 6e-8 < 258 and u(entry) < 2^32: z < 2^41
            }
            store4(layer7 + i, v);
            store4(output + i, colourWords<V, checkedColour>(v, tint4, bin6));
        }
    }

    void composeRow(int32_t y) { paintRow<false>(y); }
    void bandRow(int32_t y) { paintRow<true>(y); }

    void composeRows() {
        for (int32_t y = 198; y >= 29; --y) composeRow(y);
    }
    void bandRows() {
        for (int32_t y = 29; y >= 0; --y) bandRow(y);
    }
};

template <class V>
void composePicture(uint32_t* output, const FrameSignals& sig, int32_t tint) {
    if (smallBin6(sig)) Painter<V, false>(output, sig, tint).composeRows();
    else Painter<V, true>(output, sig, tint).composeRows();
}

template <class V>
void captionBand(uint32_t* output, const FrameSignals& sig, int32_t tint) {
    if (smallBin6(sig)) Painter<V, false>(output, sig, tint).bandRows();
    else Painter<V, true>(output, sig, tint).bandRows();
}

// The whole frame in one sweep up the rows, each row's work done while the
// rows it reads are still in the cache. Exact because of what each part
// reads and writes:
// - mixing counter r (steps 2 to 6) reads rows r - 1 of layers 0, 3 and 6,
//   which rotation row r - 1 has written, and layer 6's rows 0 and 1 only at
//   counters 1 and 0, which run after the whole rotation;
// - rotation reads layer 1, layer 0 and the glow; the mixing steps it runs
//   between write layers 2, 4 and 5, and spill into layers 1 and 3 only at
//   counter 0, after the rotation;
// - step 1 writes layer 1, the rotation's source, and reads layer 0's first
//   rows, so every row of it waits until the rotation is done;
// - picture row y reads the layer 2 row that mixing counter y + 1 finished;
//   row 29 is composed, then banded, as before.
template <class V, bool checkedColour>
void sweep(uint32_t* output, const FrameSignals& sig) {
    Rotator<V> rotator(sig.elapsedTime);
    Mixer<V> mixer(sig);
    Painter<V, checkedColour> painter(output, sig, tintWord(sig.spectrum));
    const auto paint = [&](int32_t y) {
        if (y >= 29) painter.composeRow(y);
        if (y <= 29) painter.bandRow(y);
    };
    for (int32_t r = 199; r >= 0; --r) {
        rotator.row(r);
        if (r <= 198 && r >= 1) {
            mixer.mix(r + 1);
            paint(r);
        }
    }
    mixer.mix(1);
    paint(0);
    mixer.mix(0);
    for (int32_t r = 199; r >= 0; --r) mixer.window(r);
}

template <class V>
void renderFrame(uint32_t* output, const FrameSignals& signals) {
    if (!Mixer<V>::fits(signals)) {
        rotationStage<V>(signals.elapsedTime);
        reference::mixingStage(signals);
        const int32_t tint = tintWord(signals.spectrum);
        composePicture<V>(output, signals, tint);
        captionBand<V>(output, signals, tint);
    } else if (smallBin6(signals)) {
        sweep<V, false>(output, signals);
    } else {
        sweep<V, true>(output, signals);
    }
}

}  // namespace
