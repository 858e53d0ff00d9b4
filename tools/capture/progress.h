#pragma once
// A one-line progress bar on a terminal; silent otherwise.
#include <chrono>
#include <cstdint>

class Progress {
public:
    Progress(int64_t total, bool enabled);
    void update(int64_t done);
    void finish();

private:
    int64_t total_;
    bool enabled_;
    std::chrono::steady_clock::time_point start_, lastDraw_;
};
