#pragma once
// The music's spectrum and level, computed from decoded samples. The live
// layer feeds it what is being heard; offline tools feed it a decoded file, so
// both get the very same numbers. No device, no threads, no clock here.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kSampleRate = 44100;
// The FFT length. The Windows and web builds' FFTW keeps only the codelets
// for this length (scripts/deb_sources.sh reads it from here): another
// length would still be right, only slower there.
constexpr size_t kSpectrumFrames = 2048;
constexpr size_t kSpectrumBins = 1024;
constexpr size_t kLevelFrames = 882;      // 20 ms at 44,100 Hz
constexpr uint32_t kLevelMax = 128;

// What a full-scale sine centred on a bin reads in that bin. The mix
// multiplies bins 0 to 199 into the picture, and music spreads its energy
// thinly over them (a few thousandths of full scale each), so at 1 the
// picture stays black. The picture's brightness, and how far each drum
// beat swings it, grow with this gain: it was chosen by measuring the whole
// show with its music (tools/look), as lit as the look's targets want while
// the beat's swings stay inside the flash limits (at 24 they did not).
constexpr float kSpectrumGain = 20.0f;

struct DecodedAudio {
    std::vector<float> samples;  // interleaved stereo, 44100 Hz, -1..1
    size_t frames() const { return samples.size() / 2; }
};

// Decodes a whole Ogg Vorbis file as MusicDecoder gives it (44,100 Hz
// stereo). False when it cannot be opened: missing, empty, truncated, not
// Vorbis.
bool decodeOggFile(const char* path, DecodedAudio& out);

// 1024 magnitudes of the 2048 frames ending just before frame `end` (frames
// before 0 or from `frames` on count as silence): the channels are mixed to
// mono, Hann-windowed, transformed, and scaled by kSpectrumGain * 4/2048, so
// that a full-scale sine centred on a bin reads kSpectrumGain in that bin.
// Linear: twice the amplitude reads twice the value.
void analyseSpectrum(const float* stereo, size_t frames, size_t end, float out[1024]);

// Peak |sample| of the 882 frames (20 ms) ending just before `end`, per
// channel, as min(128, trunc(peak * 128)): 0 for silence, 128 at full scale.
// Left in the low 16 bits, right in the high 16 bits.
uint32_t analyseLevel(const float* stereo, size_t frames, size_t end);
