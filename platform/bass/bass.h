#pragma once
// Our audio layer, with the call names and argument meanings the music player
// was written against. Built on SDL2 audio, libvorbisfile and FFTW.
// Limits: one output device, 44,100 Hz stereo; Ogg Vorbis files only.
#include <cstdint>

using DWORD = uint32_t;
using BOOL = int;
using HSTREAM = uint32_t;

// Answer of BASS_GetVersion: major 1 in the low word, minor 7 in the high word.
constexpr DWORD kBassVersion = 0x70001;
// BASS_StreamPlay flag: start again from the beginning when the stream ends.
constexpr DWORD kBassLoop = 4;
// BASS_ChannelGetData length argument: 1024 FFT magnitudes as floats.
constexpr DWORD kBassFft2048 = 0x80000001;

DWORD BASS_GetVersion();
BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* window);
int BASS_ErrorGetCode();
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags);
BOOL BASS_SetVolume(DWORD volume);
BOOL BASS_Start();
BOOL BASS_StreamPlay(HSTREAM handle, BOOL flush, DWORD flags);
DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length);
DWORD BASS_ChannelGetLevel(DWORD handle);
BOOL BASS_Stop();
BOOL BASS_Free();
