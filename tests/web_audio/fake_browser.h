#pragma once
// A stand-in for the browser under the web audio layer: a page clock and an
// audio context clock that the test moves, and a record of every call.
#include <cstdint>
#include <string>
#include <vector>

struct QueuedChunk {
    double when;
    uint32_t frames;
};

struct FakeBrowser {
    int openResult = 0;          // what making a context answers (a BassError)
    double pageMs = 1000.0;      // performance.now
    double contextTime = 0.0;    // currentTime; runs only while "running"
    double outputLatency = 0.02; // heard = currentTime - this
    double contextRate = 1.0;    // how fast currentTime runs against the page's clock
    std::string state = "none";  // none, suspended, running, closed
    float gain = 1.0f;
    bool attached = false;
    bool resuming = false;       // a resume takes effect when time next passes
    std::vector<QueuedChunk> queued;

    // Moves both clocks on, as real time passing would.
    void advance(double ms) {
        pageMs += ms;
        if (resuming && state == "suspended") state = "running";
        resuming = false;
        if (state == "running") contextTime += contextRate * ms / 1000.0;
    }
};

// The one the layer talks to; tests reset it.
extern FakeBrowser fakeBrowser;
