#pragma once
// The few Windows calls the show makes, from the system's own user32 and
// winmm. Declared here rather than through <windows.h>, whose macros
// (min, max, DWORD, BOOL...) would collide with the portable code and the
// audio layer's names.
#include <cstdint>

using HWND = void*;
using UINT = unsigned;

constexpr UINT MB_OK = 0x0;
constexpr int IDOK = 1;

// Not dllimport: offline tools define their own stand-ins of these three.
extern "C" {
int __stdcall MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
HWND __stdcall GetForegroundWindow();
// Milliseconds since Windows started, 32 bits, wrapping.
uint32_t __stdcall timeGetTime();
}
