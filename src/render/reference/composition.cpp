// The main picture, output rows 198 to 29: the mixed intensity of layer 2
// masked by a title card and a ribbon window, coloured with the tint word.
#include "audio/frame_signals.h"
#include "render/arith.h"
#include "render/plane_bank.h"
#include "render/reference/stages.h"
#include "render/stages.h"

namespace reference {

namespace {

const int32_t* titleCard(int32_t selector) {
    if (selector == 0) return planeBank + bank::kCard1;
    if (selector == 1) return planeBank + bank::kCard2;
    return planeBank + bank::kCard3;
}

}  // namespace

void composePicture(uint32_t* output, const FrameSignals& sig, int32_t tint) {
    const int32_t* const ribbon = planeBank + bank::kRibbon;
    const int32_t* const layer2 = planeBank + bank::layer(2);
    int32_t* const layer7 = planeBank + bank::layer(7);
    const int32_t* const card = titleCard(sig.cardSelector);
    const int32_t blink = sig.blinkOffset & 2048;  // only 0 or 2048 ever arrive; keeps reads in the ribbon
    const uint32_t ribbonB = static_cast<uint32_t>(ribbon[blink]);
    const float bin6 = sig.spectrum[6];

    int32_t i = 320 * 198 + 319;
    int32_t w = 3200 * 199 + blink + 319;  // ribbon row y + 1, column blink + x
    for (int32_t y = 198; y >= 29; --y, w -= 3200 - 320) {
        for (int32_t x = 319; x >= 0; --x, --i, --w) {
            const uint32_t m = kx::mul32(kx::mul32(static_cast<uint32_t>(ribbon[w]), ribbonB),
                                         static_cast<uint32_t>(card[i]));
            const double z = (kx::u(m) * 6e-8) * kx::u(layer2[i]);
            layer7[i] = static_cast<int32_t>(kx::low32(z));
            output[i] = colourWord(static_cast<uint32_t>(layer7[i]), tint, bin6);
        }
    }
}

}  // namespace reference
