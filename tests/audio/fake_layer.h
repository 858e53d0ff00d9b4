#pragma once
// A recording stand-in for the audio layer and the Windows calls, linked in
// place of kx52_bass and kx52_win, so the music player's side of every call
// can be seen and its failures staged.
#include <cstdint>
#include <string>
#include <vector>

struct FakeLayer {
    // What the calls answer.
    uint32_t version = 0x70001;
    int initResult = 1;
    int errorCode = 0;
    uint32_t stream = 7;
    uint32_t dataResult = 4096;
    float spectrumValue = 0.25f;  // written to every bin when the data call succeeds
    bool spectrumNaN = false;     // then bin 230 reads NaN
    uint32_t levelWord = 0;
    uint32_t clock = 0;

    // What was called, in order, with its arguments.
    std::vector<std::string> calls;
    struct Box {
        std::string text, caption;
        unsigned type;
    };
    std::vector<Box> boxes;
};

extern FakeLayer fake;
