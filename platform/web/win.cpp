// The Windows calls the show makes, in a page: a message box is a dialog of
// the page that stays up until the viewer dismisses it (a page cannot wait,
// so the call returns at once); the clock is the page's own.
#include <emscripten.h>

#include "win/win.h"

// clang-format off
EM_JS(void, js_message_box, (const char* caption, const char* text), {
    kx52Site.messageBox(UTF8ToString(caption), UTF8ToString(text));
});
// clang-format on

int MessageBoxA(HWND, const char* text, const char* caption, UINT) {
    js_message_box(caption ? caption : "", text ? text : "");
    return IDOK;
}

HWND GetForegroundWindow() { return nullptr; }

// performance.now() in whole milliseconds, kept to the low 32 bits.
uint32_t timeGetTime() { return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())); }
