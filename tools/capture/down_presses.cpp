#include "down_presses.h"

#include "audio/signals.h"

void pressDown(FrameSignals& signals, uint32_t count) {
    // The selectors met so far, in order; the first one met again closes
    // the cycle. The step keeps the selector in 0..4, so this stays short.
    constexpr int kMaxWalk = 16;
    int32_t seen[kMaxWalk];
    int walked = 0;
    while (count > 0 && walked < kMaxWalk) {
        for (int i = 0; i < walked; ++i) {
            if (seen[i] == signals.cardSelector) {
                count %= uint32_t(walked - i);
                walked = kMaxWalk;  // the rest is shorter than one cycle
                break;
            }
        }
        if (walked == kMaxWalk) break;
        seen[walked++] = signals.cardSelector;
        stepCardSelector(signals);
        --count;
    }
    for (; count > 0; --count) stepCardSelector(signals);
}
