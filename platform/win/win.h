#pragma once
// The few Windows calls the show makes, on Linux.
#include <cstdint>

using HWND = void*;
using UINT = unsigned;

constexpr UINT MB_OK = 0x0;
constexpr int IDOK = 1;

// A real message box on the desktop; with no display, the text goes to stderr.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
// There is no foreground window of ours before the console opens: null.
HWND GetForegroundWindow();
// Milliseconds from a monotonic clock, 32 bits, wrapping.
uint32_t timeGetTime();
