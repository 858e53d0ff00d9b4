#pragma once
// A one-line progress bar on a terminal; silent otherwise. Beside the frames
// it shows the speed in multiples of real time and, for a file whose size
// grows with its frames, the size the whole of it will have at that rate.
#include <chrono>
#include <cstdint>
#include <string>

// The line for `done` of `total` frames at `fps`, `seconds` after the first,
// with `bytes` written so far (negative: no size shown).
std::string progressLine(int64_t done, int64_t total, int fps, double seconds, int64_t bytes);
// "1.54 GB", "37.0 MB", "512 kB": sizes in powers of 1000, as file managers give them.
std::string sizeText(double bytes);

class Progress {
public:
    Progress(int64_t total, int fps, bool enabled);
    void update(int64_t done, int64_t bytes = -1);
    void finish();
    // Seconds since the first frame.
    double seconds() const;

private:
    int64_t total_;
    int fps_;
    bool enabled_;
    std::chrono::steady_clock::time_point start_, lastDraw_;
};
