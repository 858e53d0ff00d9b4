// The few Windows calls the show makes, on Linux. Message boxes have only an
// OK button whatever `type` asks for; there are no windows of ours to own them.
#include "win/win.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>

#include <SDL.h>

namespace {

bool haveDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

int MessageBoxA(HWND, const char* text, const char* caption, UINT) {
    if (!text) text = "";
    if (!caption) caption = "";
    // Always on stderr too: the box may be unseen, and a log keeps it.
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    if (haveDisplay()) SDL_ShowSimpleMessageBox(0, caption, text, nullptr);
    return IDOK;
}

HWND GetForegroundWindow() {
    return nullptr;
}

uint32_t timeGetTime() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Milliseconds since an arbitrary start, kept to the low 32 bits.
    return static_cast<uint32_t>(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}
