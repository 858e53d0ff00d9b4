// The window and clock calls the show makes, on Linux; MessageBoxA is in
// message_box.cpp. There are no windows of ours to own anything.
#include "win/win.h"

#include <ctime>

HWND GetForegroundWindow() {
    return nullptr;
}

uint32_t timeGetTime() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Milliseconds since an arbitrary start, kept to the low 32 bits.
    return static_cast<uint32_t>(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}
