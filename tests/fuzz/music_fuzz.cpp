// Ogg bytes in, frame signals out: the music decoder, the spectrum and level
// analysis and the signal derivation, as the capture tool runs them, over the
// first seconds of whatever the bytes decode to.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "audio/signals.h"
#include "bass/analysis.h"
#include "frame_checks.h"
#include "memory_file.h"

namespace {

constexpr size_t kFramesChecked = 120;  // two seconds at 60 frames a second
constexpr size_t kStepFrames = kSampleRate / 60;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryFile file(data, size);
    if (!file.ok()) return 0;
    DecodedAudio music;
    if (!decodeOggFile(file.path().c_str(), music)) {
        if (!music.samples.empty()) __builtin_trap();  // a refused file leaves nothing behind
        return 0;
    }
    if (music.samples.size() % 2 != 0) __builtin_trap();

    FrameSignals signals;
    SignalRandom random;
    const size_t frames = std::min(kFramesChecked, music.frames() / kStepFrames + 1);
    for (size_t k = 0; k < frames; ++k) {
        const size_t end = k * kStepFrames;
        analyseSpectrum(music.samples.data(), music.frames(), end, signals.spectrum);
        cleanSpectrum(signals.spectrum, 4096);
        const uint32_t word = analyseLevel(music.samples.data(), music.frames(), end);
        if ((word & 0xFFFF) > kLevelMax || (word >> 16) > kLevelMax) __builtin_trap();
        deriveSignals(signals, int32_t(k * 1000 / 60), levelFromWord(word), random);
        checkSignals(signals);
    }
    return 0;
}
