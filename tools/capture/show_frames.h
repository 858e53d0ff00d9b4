#pragma once
// The show rendered offline, one frame after another from frame 0, with the
// show's own signal logic and renderer: from the music's analysis, with Down
// pressed at given show times, or from a recorded signals file.
// Does not do: more than one at a time in a process (the offline audio layer
// it answers through is one per process).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "signals_file.h"

class MusicTimeline;

struct ShowSource {
    std::string music;      // played and analysed, unless signals are replayed
    bool openMusic = true;  // false: replayed signals need no music
    std::string signalsIn;  // replayed when not empty
    int fps = 60;
    std::vector<double> downAt;  // show times of Down presses, when not replayed
};

class ShowFrames {
public:
    ShowFrames();
    ~ShowFrames();
    ShowFrames(const ShowFrames&) = delete;
    ShowFrames& operator=(const ShowFrames&) = delete;

    // False and a one-line reason when the music or the signals cannot be read.
    bool open(const ShowSource& source, std::string& error);
    // Frames in the signals file when known in advance, else -1.
    int64_t recordedFrames() const;
    // The music's timeline, for a sound track; null when not opened.
    MusicTimeline* music();

    // Renders the next frame: 1; 0 when the replayed signals have ended; -1
    // and a reason when they cannot be read.
    int next(std::string& error);
    // The frame just rendered: 320 x 200 words; the top byte of each is the
    // renderer's own and not part of the picture.
    const uint32_t* picture() const;
    // Its signals, with the Down presses handled after it.
    const SignalsRecord& record() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};
