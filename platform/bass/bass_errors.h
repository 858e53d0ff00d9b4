#pragma once
// The error codes our audio layer reports through BASS_ErrorGetCode. Every
// BASS_* call sets the code: kBassOk when it succeeds, one of these when not.
// A failed BASS_Init still leaves the layer running on a silent clock, so
// streams created afterwards play (unheard) and their signals still move.

enum BassError : int {
    kBassOk = 0,
    kBassErrorInit = 1,      // BASS_Init has not been called, or BASS_Free came since
    kBassErrorAlready = 2,   // BASS_Init again without BASS_Free in between
    kBassErrorDriver = 3,    // BASS_Init: no audio driver could be started (silent clock instead)
    kBassErrorDevice = 4,    // BASS_Init: the output device could not be opened, or an unknown
                             // device number was asked for (silent clock instead)
    kBassErrorFormat = 5,    // BASS_Init with a rate other than 44100, or a file at a rate the
                             // resampler cannot bring to 44,100 Hz
    kBassErrorFileOpen = 6,  // the file is missing or cannot be read
    kBassErrorFileForm = 7,  // the file is empty, truncated, or not Ogg Vorbis
    kBassErrorHandle = 8,    // the handle is not the current stream
    kBassErrorParam = 9,     // an argument we do not support: volume above 100, a memory
                             // stream, an offset or length, an unknown data request, no buffer
    kBassErrorSystem = 10,   // out of memory or threads
};

// What BASS_ChannelGetData and BASS_ChannelGetLevel return when they fail.
constexpr unsigned kBassFailed = 0xFFFFFFFFu;
