// The caption band, output rows 29 to 0: like the main picture, but always
// card 1, the ribbon at the pixel's own row, and each pixel weighed 5.5 on the
// chosen caption strip's text and about 0.5 on its white ground.
#include "audio/frame_signals.h"
#include "render/arith.h"
#include "render/plane_bank.h"
#include "render/reference/stages.h"
#include "render/stages.h"

namespace reference {

void captionBand(uint32_t* output, const FrameSignals& sig, int32_t tint) {
    const int32_t* const ribbon = planeBank + bank::kRibbon;
    const int32_t* const card1 = planeBank + bank::kCard1;
    const int32_t* const layer2 = planeBank + bank::layer(2);
    int32_t* const layer7 = planeBank + bank::layer(7);
    // Indices outside 0..37 never arrive; wrapping them keeps reads in the strips.
    const int32_t* const strip = planeBank + bank::strip(static_cast<int32_t>(static_cast<uint32_t>(sig.stripIndex) % bank::kStripCount));
    const int32_t blink = sig.blinkOffset & 2048;
    const uint32_t ribbonB = static_cast<uint32_t>(ribbon[blink]);
    const float bin6 = sig.spectrum[6];

    int32_t i = 320 * 29 + 319;
    int32_t w = 3200 * 29 + blink + 319;
    for (int32_t y = 29; y >= 0; --y, w -= 3200 - 320) {
        for (int32_t x = 319; x >= 0; --x, --i, --w) {
            const uint32_t m = kx::mul32(kx::mul32(static_cast<uint32_t>(ribbon[w]), ribbonB),
                                         static_cast<uint32_t>(card1[i]));
            const uint32_t q = static_cast<uint32_t>(strip[i]) / 255u;
            const double e = (1.1 - static_cast<double>(q)) * 5.0;
            const double z = ((kx::u(m) * 6e-8) * e) * kx::u(layer2[i]);
            const uint32_t v = kx::low32(z);
            layer7[i] = static_cast<int32_t>(v);
            output[i] = colourWord(v, tint, bin6);
        }
    }
}

}  // namespace reference
