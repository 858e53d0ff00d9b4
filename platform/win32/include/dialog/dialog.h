#pragma once
// The four dialog calls of user32, with the names and values the set-up
// dialog is written against (see win/win.h for why not <windows.h>). The
// templates are the program's real resources (kx52.rc).
#include <cstdint>

#include "win/win.h"

using HINSTANCE = void*;
using LPCSTR = const char*;
using BOOL = int;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using INT_PTR = intptr_t;
#define CALLBACK __stdcall
using DLGPROC = INT_PTR(CALLBACK*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;

constexpr int IDCANCEL = 2;

constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
constexpr UINT BST_INDETERMINATE = 2;

constexpr unsigned BN_CLICKED = 0;

constexpr unsigned LOWORD(uintptr_t v) { return static_cast<unsigned>(v & 0xFFFF); }
constexpr unsigned HIWORD(uintptr_t v) { return static_cast<unsigned>((v >> 16) & 0xFFFF); }

inline LPCSTR MAKEINTRESOURCEA(unsigned id) {
    return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id & 0xFFFF));
}

extern "C" {
__declspec(dllimport) INT_PTR __stdcall DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner,
                                                        DLGPROC proc, LPARAM initParam);
__declspec(dllimport) BOOL __stdcall CheckDlgButton(HWND dialog, int id, UINT check);
__declspec(dllimport) UINT __stdcall IsDlgButtonChecked(HWND dialog, int id);
__declspec(dllimport) BOOL __stdcall EndDialog(HWND dialog, INT_PTR result);
}
