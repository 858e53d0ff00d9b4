// The page's side of the dialog layer and the run: calls into the page's
// script (kx52Site, kx52_page.js) and the entry points it calls back.
#include "web/page.h"

#include <emscripten.h>

#include "web/dom_keys.h"
#include "web/page_dialog.h"

// clang-format off
EM_JS(void, js_measure, (const char* typeface, int pixels, int weight, int italic, int* out), {
    const m = kx52Site.measureFont(UTF8ToString(typeface), pixels, weight, italic);
    HEAP32[out >> 2] = m.alphabetWidth;
    HEAP32[(out >> 2) + 1] = m.lineHeight;
});
// UTF8ToString makes a JavaScript string from each pointer during the call, so the page is handed
// no pointers into the module's memory. Flags cross as integers, and !! makes them real booleans.
EM_JS(void, js_dialog_open, (const char* caption, int width, int height, int closeBox, const char* typeface,
                             int pixels, int weight, int italic), {
    kx52Site.dialogOpen({caption: UTF8ToString(caption), width, height, closeBox: !!closeBox,
                         typeface: UTF8ToString(typeface), pixels, weight, italic: !!italic});
});
EM_JS(void, js_dialog_control, (int id, const char* text, int x, int y, int w, int h, int checkBox, int tabStop,
                                int boxOnRight), {
    kx52Site.dialogControl({id, text: UTF8ToString(text), x, y, w, h, checkBox: !!checkBox,
                            tabStop: !!tabStop, boxOnRight: !!boxOnRight});
});
EM_JS(void, js_dialog_check, (int id, int checked), { kx52Site.dialogCheck(id, !!checked); });
EM_JS(void, js_dialog_focus, (int id), { kx52Site.dialogFocus(id); });
EM_JS(void, js_dialog_close, (), { kx52Site.dialogClose(); });
EM_JS(void, js_dialog_answered, (int accepted), { kx52Site.dialogAnswered(!!accepted); });
EM_JS(void, js_run_ended, (const char* how, int code), { kx52Site.runEnded(UTF8ToString(how), code); });
EM_JS(void, js_start_frames, (), { kx52Site.startFrames(); });
// clang-format on

namespace {

// js_measure writes two consecutive ints, alphabet width then line height, so size needs room for
// both and their order must match the arguments of dialogBaseUnits.
DialogBaseUnits measure(const char* typeface, int pixels, int weight, bool italic) {
    int size[2] = {0, 0};
    js_measure(typeface, pixels, weight, italic, size);
    return dialogBaseUnits(size[0], size[1]);
}

// Opens the dialog before sending its controls one by one, in array order. A count of 0 opens it
// with no controls.
void show(const PageDialogLook& look, const PageControl* controls, int count) {
    js_dialog_open(look.caption, look.width, look.height, look.closeBox, look.typeface, look.fontPixels,
                   look.weight, look.italic);
    for (int i = 0; i < count; ++i) {
        const PageControl& c = controls[i];
        js_dialog_control(c.id, c.text, c.rect.x, c.rect.y, c.rect.width, c.rect.height, c.checkBox, c.tabStop,
                          c.boxOnRight);
    }
}

void setCheck(int id, bool checked) { js_dialog_check(id, checked); }
void focus(int id) { js_dialog_focus(id); }
void close() { js_dialog_close(); }

// The page has its dialog elements before the program's main runs.
const bool viewSet = (setPageDialogView({measure, show, setCheck, focus, close}), true);

// The run in progress; a null pass means there is none. The context goes unchanged to both
// callbacks.
struct Frames {
    bool (*pass)(void*) = nullptr;
    void* context = nullptr;
    void (*ended)(void*) = nullptr;
};
Frames frames;

}  // namespace

void pageDialogAnswered(bool accepted) { js_dialog_answered(accepted); }
void pageRunEnded(const char* how, int exitCode) { js_run_ended(how, exitCode); }

// Stores the callbacks before asking the page for frames, so that kx52_frame finds them even on
// its first call. It does not loop over the passes itself: they happen as the page calls back, so
// context must stay valid until ended has been called. A second call during a run replaces the
// stored callbacks without calling the earlier ended.
void runFrames(bool (*pass)(void*), void* context, void (*ended)(void*)) {
    frames = {pass, context, ended};
    js_start_frames();
}

extern "C" {

// One animation frame: one pass; 0 once the run has ended.
EMSCRIPTEN_KEEPALIVE int kx52_frame() {
    // Covers frames that arrive before a run starts or after it ends.
    if (frames.pass == nullptr) return 0;
    if (frames.pass(frames.context)) return 1;
    // The record is copied and cleared before ended is called, so ended may start another run
    // through runFrames; clearing afterwards would wipe the new run's callbacks. It also means
    // ended is called once for a run, as later frames find a null pass.
    const Frames done = frames;
    frames = {};
    done.ended(done.context);
    return 0;
}

// A key pressed while a dialog is up, by its page name; 1 when the dialog took it.
EMSCRIPTEN_KEEPALIVE int kx52_dialog_key(const char* code, int shift, int focusedId) {
    // A name without a virtual-key code is still passed on, as key 0, so the dialog layer decides
    // what to do with it.
    return pageDialogKey(ptc::virtualKeyFromDom(code), shift != 0, focusedId) ? 1 : 0;
}
// EMSCRIPTEN_KEEPALIVE keeps these entry points exported although no C++ code here calls them.
EMSCRIPTEN_KEEPALIVE void kx52_dialog_clicked(int id) { pageDialogClicked(id); }
EMSCRIPTEN_KEEPALIVE void kx52_dialog_toggled(int id, int checked) { pageDialogToggled(id, checked != 0); }
EMSCRIPTEN_KEEPALIVE void kx52_dialog_close_box() { pageDialogCloseBox(); }

}  // extern "C"
