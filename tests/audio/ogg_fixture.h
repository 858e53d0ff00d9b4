#pragma once
// Small Ogg Vorbis files that the audio tests and benchmarks make for
// themselves with libvorbisenc, and the signals to put in them.
#include <cstddef>
#include <string>
#include <vector>

// Interleaved stereo at 44,100 Hz.
using StereoSamples = std::vector<float>;

StereoSamples silence(double seconds);
// A sine centred on FFT bin `bin` (bin * 44100 / 2048 Hz) in both channels
// over [fromSeconds, toSeconds).
void addSine(StereoSamples& s, double bin, float amplitude, double fromSeconds, double toSeconds);

// Writes `s` as Ogg Vorbis; channels 1 keeps the left channel only.
// Aborts the test program if the encoder fails.
void writeOggVorbis(const std::string& path, const StereoSamples& s, int channels = 2, long rate = 44100);

// A fresh directory under the system's temporary directory, for one test.
std::string makeTempDir();
