// The console on SDL2: one window (or the full screen) with a streaming
// texture of the picture, scaled into a 4:3 box with even pixels (see
// sharp_scale.h), and the key queue filled from SDL's events.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "assets/icon.h"
#include "ptc/display.h"
#include "ptc/display_loss.h"
#include "ptc/key_codes.h"
#include "ptc/picture_fit.h"
#include "ptc/ptc.h"
#include "ptc/sharp_scale.h"
#include "ptc/shown_format.h"

namespace ptc {

struct Console::State {
    bool fullscreen = false;
    bool hideCursor = false;
    bool open = false;
    bool closeQueued = false;
    int width = 0;
    int height = 0;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SharpScaler scaler;
    std::deque<int> keys;
};

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw DynamicError(what + ": " + SDL_GetError());
}

// The environment's names for the display, for messages: "DISPLAY=:1".
std::string displayNames() {
    std::string names;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || value[0] == '\0') continue;
        if (!names.empty()) names += ", ";
        names += std::string(name) + "=" + value;
    }
    return names;
}

// SDL falls back on these when no desktop answers; a show nobody can see is
// only wanted when SDL_VIDEODRIVER asks for it.
bool headlessFallback() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && asked[0] != '\0') return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

void setIcon(SDL_Window* window) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(const_cast<uint32_t*>(showIcon), 32, 32, 32, 32 * 4,
                                                 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000);
    if (icon == nullptr) return;  // a window without its icon still shows the show
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

void toggleFullscreen(SDL_Window* window) {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Takes every waiting event off SDL's queue into ours.
void pump(Console::State& s) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN) {
            const SDL_Keycode symbol = event.key.keysym.sym;
            const bool enter = symbol == SDLK_RETURN || symbol == SDLK_KP_ENTER;
            if (enter && (event.key.keysym.mod & KMOD_ALT) != 0) {
                toggleFullscreen(s.window);  // the console's own key, not the show's
                continue;
            }
            if (const int code = virtualKeyCode(symbol); code != 0) s.keys.push_back(code);
        } else if (event.type == SDL_QUIT ||
                   (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
            // Closing the window asks the show to end the way Escape does.
            if (!s.closeQueued) s.keys.push_back(Key::kEscape);
            s.closeQueued = true;
        }
    }
}

void release(Console::State& s) {
    releaseSharp(s.scaler);
    if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
    if (s.renderer != nullptr) SDL_DestroyRenderer(s.renderer);
    if (s.window != nullptr) SDL_DestroyWindow(s.window);
    s.texture = nullptr;
    s.renderer = nullptr;
    s.window = nullptr;
    if (s.open) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s.open = false;
}

}  // namespace

Console::Console() : state_(new State) {}

Console::~Console() {
    release(*state_);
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

void Console::open(const char* title, int width, int height, const Format& format, int /*pages*/) {
    State& s = *state_;
    if (s.open) throw DynamicError("the console is already open");
    if (!isShownFormat(format)) throw DynamicError("the console shows only 32-bit 0x00RRGGBB pixels");
    if (width <= 0 || height <= 0) throw DynamicError("the console size must be positive");
    if (!displayChosen()) {
        throw DynamicError("no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    }
    // SDL's own SIGINT and SIGTERM handlers would hold Ctrl+C back as a
    // window close; the signals' default action ends the show at once.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    endShowOnDisplayLoss();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("cannot reach the display (" + displayNames() + ")");
    s.open = true;  // from here on release() undoes what was made
    if (headlessFallback()) throw DynamicError("cannot reach the display (" + displayNames() + ")");

    SDL_Rect usable{0, 0, 1280, 960};
    SDL_GetDisplayUsableBounds(0, &usable);
    const Box windowed = windowedSize(usable.w, usable.h);
    // Leaving full screen with Alt+Enter returns to this windowed size.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    s.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowed.w, windowed.h,
                                flags);
    if (s.window == nullptr) fail("cannot create the window");
    setIcon(s.window);

    // Vertical sync where the system has it; SDL_RENDER_VSYNC=0 in the
    // environment turns it off (the frame-rate measure does that).
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (s.renderer == nullptr) fail("cannot create a renderer");
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (s.texture == nullptr) fail("cannot create the picture texture");
    if (s.hideCursor) SDL_ShowCursor(SDL_DISABLE);

    s.width = width;
    s.height = height;
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    pump(s);
}

void Console::close() { release(*state_); }

int Console::width() const { return state_->width; }
int Console::height() const { return state_->height; }

void Console::load(const void* pixels, int width, int height, int pitch) {
    State& s = *state_;
    if (!s.open) throw DynamicError("the console is not open");
    if (width != s.width || height != s.height) throw DynamicError("the surface and the console differ in size");
    if (SDL_UpdateTexture(s.texture, nullptr, pixels, pitch) != 0) fail("cannot copy the surface");
}

void Console::update() {
    State& s = *state_;
    if (!s.open) throw DynamicError("the console is not open");
    int outputW = 0, outputH = 0;
    if (SDL_GetRendererOutputSize(s.renderer, &outputW, &outputH) != 0) fail("the window is lost");
    const Box box = fitPicture(outputW, outputH);
    const SDL_Rect target{box.x, box.y, box.w, box.h};
    if (SDL_RenderClear(s.renderer) != 0) fail("cannot clear the window");
    if (drawSharp(s.renderer, s.scaler, s.texture, target) != 0) fail("cannot draw the picture");
    SDL_RenderPresent(s.renderer);
    pump(s);
}

bool Console::key() {
    State& s = *state_;
    if (s.open) pump(s);
    return !s.keys.empty();
}

Key Console::read() {
    State& s = *state_;
    while (s.keys.empty()) {
        if (!s.open) throw DynamicError("no key can come: the console is not open");
        if (SDL_WaitEvent(nullptr) == 0) fail("lost the window's events");
        pump(s);
    }
    const int code = s.keys.front();
    s.keys.pop_front();
    return Key(code);
}

}  // namespace ptc
