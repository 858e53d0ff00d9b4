// One pass that scrolls the panorama into layer 1, draws the level's column
// pattern into layer 5, mirrors it into layer 4 and mixes layers 0, 3, 6, 4
// and 5 with the spectrum into layer 2. Row counter r addresses row r - 1, so
// r = 0 writes row 199 of the region before each layer.
#include "audio/frame_signals.h"
#include "render/arith.h"
#include "render/plane_bank.h"
#include "render/reference/stages.h"
#include "render/stages.h"

namespace {

// The column pattern's index grows with the level; beyond level 3,136 it
// would leave the bank. Outside the bank it reads 0 instead of memory we do
// not own (levels up to 450, all the show produces, never get near).
inline int32_t bankEntryOrZero(int64_t index) {
    return index >= 0 && index < bank::kSize ? planeBank[index] : 0;
}

}  // namespace

namespace reference {

void mixingStage(const FrameSignals& sig) {
    int32_t* const b = planeBank;
    const int32_t* const pano = b + bank::kPanorama;
    int32_t* const L0 = b + bank::layer(0);
    int32_t* const L1 = b + bank::layer(1);
    int32_t* const L2 = b + bank::layer(2);
    int32_t* const L3 = b + bank::layer(3);
    int32_t* const L4 = b + bank::layer(4);
    int32_t* const L5 = b + bank::layer(5);
    int32_t* const L6 = b + bank::layer(6);

    const int32_t S = kx::rem(sig.elapsedTime, 898);
    const int32_t doubled = sig.doubledLevel;
    const uint32_t doubledU = static_cast<uint32_t>(doubled);
    const double k = sig.levelScale;
    const bool levelScaled = sig.mixVariant == 4;

    int32_t q = 320 * 198 + 319;  // position of (r = 199, c = 319): row 198
    for (int32_t r = 199; r >= 0; --r) {
        const double specLow = sig.spectrum[r];
        const double specHigh = sig.spectrum[199 - r];
        const int32_t window = rowStart[r] + S;
        const int32_t mirrorRow = (201 - r) * 320;
        for (int32_t c = 319; c >= 0; --c, --q) {
            L1[q] = pano[window + c];
            L5[q] = bankEntryOrZero(int64_t{bank::kPanorama} + int64_t{kx::rem(c, r + 1)} * doubled);
            L4[q] = L5[mirrorRow - c];

            const int32_t l0 = L0[q], l3 = L3[q], l6 = L6[q];
            uint32_t M;
            if (levelScaled) {
                const int32_t e0 = L4[0], f0 = L5[0];  // re-read every step: r = 1, c = 0 rewrites them
                M = kx::low32(((kx::u(l0) * k + kx::u(l3) * k) + kx::u(l6) * k) + (kx::u(e0) + kx::s(f0)) * k);
            } else {
                M = kx::low32((kx::u(l0) * 0.4 + kx::u(l3) * 0.4) + kx::u(l6) * 0.3);
                M = kx::mul32(M, doubledU);  // truncate first, then the integer product
            }
            const uint32_t W = kx::add32(static_cast<uint32_t>(L4[q]), static_cast<uint32_t>(L5[q]));
            L2[q] = static_cast<int32_t>(kx::low32(kx::s(M) * specLow + (kx::u(W) * specHigh) * 0.5));
        }
    }
}

}  // namespace reference
