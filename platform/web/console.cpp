// The console over the page's canvas #screen: the picture goes to the page as
// RGBA bytes at every update, and the page's key presses fill the queue.
// Keys reach the queue when a frame is presented, as the desktop's console
// takes its window's events at each update: a page hears keys only between
// passes, and that gap stands for the time the desktop spends drawing. Keys
// that came before the first frame are waiting when the loop starts, as keys
// pressed while the desktop loads its images are.
#include <emscripten.h>

#include <cstring>
#include <deque>
#include <vector>

#include "ptc/ptc.h"
#include "ptc/shown_format.h"
#include "web/dom_keys.h"
#include "web/picture_steps.h"

// clang-format off
EM_JS(int, js_canvas_open, (int width, int height, int fullscreen, int hideCursor), {
    return kx52Site.canvasOpen(width, height, !!fullscreen, !!hideCursor) ? 1 : 0;
});
EM_JS(void, js_canvas_size, (int* out), {
    const size = kx52Site.canvasSize();
    HEAP32[out >> 2] = size.width;
    HEAP32[(out >> 2) + 1] = size.height;
});
EM_JS(void, js_canvas_show, (const void* rgba, int width, int height, int boxX, int boxY, int boxW, int boxH,
                             int multiple), {
    kx52Site.canvasShow(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                        {x: boxX, y: boxY, w: boxW, h: boxH}, multiple);
});
EM_JS(void, js_canvas_close, (), { kx52Site.canvasClose(); });
// clang-format on

namespace ptc {

struct Console::State {
    bool fullscreen = false;
    bool hideCursor = false;
    bool open = false;
    bool presented = false;  // a frame has been shown since open
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // the last picture loaded, as the canvas takes it
    std::deque<int> arrived;    // from the page, not yet taken
    std::deque<int> keys;
};

namespace {

Console::State* openConsole = nullptr;  // the one console the page's keys go to

void takeKeys(Console::State& s) {
    s.keys.insert(s.keys.end(), s.arrived.begin(), s.arrived.end());
    s.arrived.clear();
}

void closeCanvas(Console::State& s) {
    if (!s.open) return;
    js_canvas_close();
    s.open = false;
    if (openConsole == &s) openConsole = nullptr;
}

}  // namespace

Console::Console() : state_(new State) {}

Console::~Console() {
    closeCanvas(*state_);
    delete state_;
}

bool Console::option(const std::string& text) {
    if (text == "fullscreen output") {
        state_->fullscreen = true;
    } else if (text == "windowed output") {
        state_->fullscreen = false;
    } else if (text == "hide cursor") {
        state_->hideCursor = true;
    } else {
        return false;
    }
    return true;
}

// A page has the site's icon, not a window's.
void Console::icon(const uint32_t*, int) {}

void Console::open(const char*, int width, int height, const Format& format, int) {
    State& s = *state_;
    if (s.open) throw DynamicError("the console is already open");
    if (!isShownFormat(format)) throw DynamicError("the console shows only 32-bit 0x00RRGGBB pixels");
    if (width <= 0 || height <= 0) throw DynamicError("the console size must be positive");
    // Full screen is asked for here, inside the viewer's OK: browsers grant it only then.
    if (!js_canvas_open(width, height, s.fullscreen, s.hideCursor)) {
        throw DynamicError("the page has no canvas #screen to show the picture on");
    }
    s.open = true;
    s.presented = false;
    s.width = width;
    s.height = height;
    s.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    for (size_t i = 3; i < s.rgba.size(); i += 4) s.rgba[i] = 255;
    s.arrived.clear();
    openConsole = &s;
}

void Console::close() { closeCanvas(*state_); }

int Console::width() const { return state_->width; }
int Console::height() const { return state_->height; }

void Console::load(const void* pixels, int width, int height, int pitch) {
    State& s = *state_;
    if (!s.open) throw DynamicError("the console is not open");
    if (width != s.width || height != s.height) throw DynamicError("the surface and the console differ in size");
    // 0x00RRGGBB words to the canvas's R, G, B, A bytes; A stays opaque.
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(pixels) + y * pitch);
        uint8_t* out = s.rgba.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, out += 4) {
            out[0] = static_cast<uint8_t>(row[x] >> 16);
            out[1] = static_cast<uint8_t>(row[x] >> 8);
            out[2] = static_cast<uint8_t>(row[x]);
        }
    }
}

void Console::update() {
    State& s = *state_;
    if (!s.open) throw DynamicError("the console is not open");
    int canvas[2] = {0, 0};
    js_canvas_size(canvas);
    const PictureSteps steps = pictureSteps(canvas[0], canvas[1], s.width, s.height);
    js_canvas_show(s.rgba.data(), s.width, s.height, steps.box.x, steps.box.y, steps.box.w, steps.box.h,
                   steps.multiple);
    s.presented = true;
    takeKeys(s);
}

bool Console::key() {
    State& s = *state_;
    if (s.open && !s.presented) takeKeys(s);
    return !s.keys.empty();
}

Key Console::read() {
    State& s = *state_;
    if (s.keys.empty()) takeKeys(s);
    // A page cannot wait for a key: nothing else would run while it did.
    if (s.keys.empty()) throw DynamicError("no key is waiting, and a page cannot wait for one");
    const int code = s.keys.front();
    s.keys.pop_front();
    return Key(code);
}

}  // namespace ptc

extern "C" {

// A key pressed while the show runs, by its page name (KeyboardEvent.code).
// 1 when it has a virtual-key code and was queued.
EMSCRIPTEN_KEEPALIVE int kx52_console_key(const char* code) {
    const int key = ptc::virtualKeyFromDom(code);
    if (ptc::openConsole == nullptr || key == 0) return 0;
    ptc::openConsole->arrived.push_back(key);
    return 1;
}

}  // extern "C"
