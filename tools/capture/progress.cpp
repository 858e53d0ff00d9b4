#include "progress.h"

#include <cstdio>

Progress::Progress(int64_t total, bool enabled)
    : total_(total > 0 ? total : 1), enabled_(enabled), start_(std::chrono::steady_clock::now()), lastDraw_(start_) {}

void Progress::update(int64_t done) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (done < total_ && now - lastDraw_ < std::chrono::milliseconds(200)) return;
    lastDraw_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double fps = seconds > 0 ? done / seconds : 0;
    const int left = fps > 0 ? int((total_ - done) / fps) : 0;
    const int width = 30, filled = int(width * done / total_);
    char bar[width + 1];
    for (int i = 0; i < width; ++i) bar[i] = i < filled ? '#' : '.';
    bar[width] = '\0';
    std::fprintf(stderr, "\r[%s] %lld/%lld frames %3d%% %6.1f fps %d:%02d left ", bar, (long long)done,
                 (long long)total_, int(100 * done / total_), fps, left / 60, left % 60);
    std::fflush(stderr);
}

void Progress::finish() {
    if (enabled_) std::fputc('\n', stderr);
}
