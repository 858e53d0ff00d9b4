#pragma once
// Modal dialog boxes built from a dialog template, on GTK 3, behind the four
// Windows calls the set-up dialog makes. Messages, handles and styles keep
// their Windows names and values so the dialog code reads as it would there.
//
// Does not do: modeless dialogs, owner windows, named (string) templates,
// controls other than push buttons and auto check boxes, mnemonics ('&'),
// tab stops by group, or any message other than WM_INITDIALOG and WM_COMMAND.
#include <cstdint>

#include "win/win.h"

using HINSTANCE = void*;
using LPCSTR = const char*;
using BOOL = int;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using INT_PTR = intptr_t;
// The dialog procedure's calling convention on Windows; nothing special here.
#define CALLBACK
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
constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) {
    return static_cast<WPARAM>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}

// A template named by number, as the resource compiler names it.
inline LPCSTR MAKEINTRESOURCEA(unsigned id) {
    return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id & 0xFFFF));
}
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<uintptr_t>(name) >> 16) == 0; }

// Shows the template as a modal dialog and returns the value given to
// EndDialog; -1 when the template is unknown or there is no display. The
// instance is not consulted: there is one program image, and its templates
// come from findDialogResource (dialog_template.h).
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM initParam);
// Sets a check box without notifying the dialog procedure.
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
// BST_CHECKED, BST_UNCHECKED or BST_INDETERMINATE; 0 for an unknown control.
UINT IsDlgButtonChecked(HWND dialog, int id);
// Ends the modal loop once the current message has been handled.
BOOL EndDialog(HWND dialog, INT_PTR result);
