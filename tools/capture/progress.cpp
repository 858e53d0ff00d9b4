/*
 * Formats capture progress and redraws it in place on stderr. The text functions work from their
 * arguments alone, while Progress holds the clock, started in its constructor, and limits how
 * often the line is redrawn.
 */
#include "progress.h"

#include <cstdio>

std::string sizeText(double bytes) {
    char text[32];
    if (bytes >= 1e9) std::snprintf(text, sizeof text, "%.2f GB", bytes / 1e9);
    else if (bytes >= 1e6) std::snprintf(text, sizeof text, "%.1f MB", bytes / 1e6);
    else std::snprintf(text, sizeof text, "%.0f kB", bytes / 1e3);
    return text;
}

std::string progressLine(int64_t done, int64_t total, int fps, double seconds, int64_t bytes) {
    if (total < 1) total = 1;
    const double rate = seconds > 0 ? done / seconds : 0;
    // For 150 of 600 frames at 60 fps after 5 s, the rate is 30 frames a second: 0.50x real time,
    // 450 / 30 = 15 s left, and 16 * 150 / 600 = 4 marks in the bar.
    const int left = rate > 0 ? int((total - done) / rate) : 0;
    const int width = 16, filled = int(width * done / total);
    std::string bar(size_t(width), '.');
    bar.replace(0, size_t(filled), size_t(filled), '#');
    char text[160];
    std::snprintf(text, sizeof text, "[%s] %lld/%lld frames %3d%% %.2fx real time %d:%02d left", bar.c_str(),
                  (long long)done, (long long)total, int(100 * done / total), rate / fps, left / 60, left % 60);
    std::string line = text;
    // The container's header comes first, so the projection is only fair
    // once a few frames are in.
    if (bytes >= 0 && done > 0) line += ", " + sizeText(double(bytes) * total / done) + " projected";
    return line;
}

Progress::Progress(int64_t total, int fps, bool enabled)
    : total_(total > 0 ? total : 1), fps_(fps), enabled_(enabled), start_(std::chrono::steady_clock::now()), lastDraw_(start_) {}

double Progress::seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

void Progress::update(int64_t done, int64_t bytes) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    // The last frame skips the 200 ms limit, so the bar does not stop short of the total.
    if (done < total_ && now - lastDraw_ < std::chrono::milliseconds(200)) return;
    lastDraw_ = now;
    std::fprintf(stderr, "\r%s ", progressLine(done, total_, fps_, seconds(), bytes).c_str());
    std::fflush(stderr);
}

void Progress::finish() {
    if (enabled_) std::fputc('\n', stderr);
}
