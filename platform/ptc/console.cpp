// The console on SDL2: one window (or the full screen) showing the picture
// in a 4:3 box, and the key queue filled from SDL's events. The picture is
// scaled on the CPU (scale/picture_scaler.h) into a texture of the box's own
// size, which is copied 1:1: on a machine without a graphics card that is far
// cheaper than scaling with the renderer, and the screen shows exactly what a
// capture at that size shows. On Wayland the scaled picture goes straight
// into the window's own shared-memory buffers instead (wayland_surface.h).
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ptc/display.h"
#include "ptc/display_loss.h"
#include "ptc/graphics_card.h"
#include "ptc/key_codes.h"
#include "ptc/picture_fit.h"
#include "ptc/ptc.h"
#include "ptc/shown_format.h"
#include "ptc/video_driver.h"
#include "ptc/wayland_surface.h"
#include "scale/picture_scaler.h"

namespace ptc {

struct Console::State {
    bool fullscreen = false;
    bool hideCursor = false;
    bool open = false;
    bool closeQueued = false;
    int width = 0;
    int height = 0;
    const uint32_t* icon = nullptr;
    int iconSize = 0;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;       // the box's size
    std::unique_ptr<WaylandSurface> wayland;  // in place of the renderer, on Wayland
    std::vector<uint32_t> picture;        // the last one loaded
    std::optional<PictureScaler> scaler;  // to the texture's size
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

void setIcon(SDL_Window* window, const uint32_t* pixels, int size) {
    if (pixels == nullptr) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(const_cast<uint32_t*>(pixels), size, size, 32, size * 4,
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
            if (s.wayland) s.wayland->endIfLost();
            // Closing the window asks the show to end the way Escape does.
            if (!s.closeQueued) s.keys.push_back(Key::kEscape);
            s.closeQueued = true;
        }
    }
}

// A texture and a scaler of the box's size, made anew only when the box
// changes size (a resized window, full screen toggled).
void prepareBox(Console::State& s, const Box& box) {
    if (s.texture != nullptr && s.scaler->width() == box.w && s.scaler->height() == box.h) return;
    if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
    s.scaler.reset();
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, box.w, box.h);
    if (s.texture == nullptr) fail("cannot create the picture texture");
    s.scaler.emplace(s.width, s.height, box.w, box.h);
}

// The picture scaled straight into the texture's memory.
void drawPicture(Console::State& s) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(s.texture, nullptr, &pixels, &pitch) != 0) fail("cannot draw the picture");
    s.scaler->scale(s.picture.data(), static_cast<uint32_t*>(pixels), static_cast<size_t>(pitch));
    SDL_UnlockTexture(s.texture);
}

// A scaler of the box's size, made anew only when the box changes size.
void prepareScaler(Console::State& s, const Box& box) {
    if (s.scaler && s.scaler->width() == box.w && s.scaler->height() == box.h) return;
    s.scaler.emplace(s.width, s.height, box.w, box.h);
}

// On Wayland: the picture scaled straight into a buffer of the window's
// pixels, whose bars stay black from the buffer's making.
void updateWayland(Console::State& s) {
    int outputW = 0, outputH = 0;
    SDL_GetWindowSizeInPixels(s.window, &outputW, &outputH);
    const Box box = fitPicture(outputW, outputH);
    if (box.w <= 0 || box.h <= 0) return;
    const WaylandSurface::Frame frame = s.wayland->frame(outputW, outputH);
    prepareScaler(s, box);
    uint32_t* corner = frame.pixels + static_cast<size_t>(box.y) * (frame.pitch / 4) + box.x;
    s.scaler->scale(s.picture.data(), corner, frame.pitch);
    s.wayland->present();
}

void release(Console::State& s) {
    s.wayland.reset();  // before the window whose surface it draws on
    s.scaler.reset();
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

void Console::icon(const uint32_t* pixels, int size) {
    state_->icon = size > 0 ? pixels : nullptr;
    state_->iconSize = size;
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
    preferVideoDrivers();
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
    setIcon(s.window, s.icon, s.iconSize);

    // Vertical sync where the system has it; SDL_RENDER_VSYNC=0 in the
    // environment turns it off (the frame-rate measure does that). On
    // Wayland our own shared-memory buffers carry the picture. Elsewhere,
    // without a graphics card, SDL's software renderer (SDL_RENDER_DRIVER
    // still wins). SDL would still give that renderer's window an OpenGL
    // texture to draw into: the window's own memory, shared with the X
    // server, is cheaper.
    s.wayland = WaylandSurface::attach(s.window, SDL_GetHintBoolean(SDL_HINT_RENDER_VSYNC, SDL_TRUE));
    if (!s.wayland) {
        if (!graphicsCardDraws(s.window)) {
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (s.renderer == nullptr) fail("cannot create a renderer");
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    }
    if (s.hideCursor) SDL_ShowCursor(SDL_DISABLE);

    s.width = width;
    s.height = height;
    s.picture.assign(static_cast<size_t>(width) * height, 0);
    pump(s);
}

void Console::close() { release(*state_); }

int Console::width() const { return state_->width; }
int Console::height() const { return state_->height; }

void Console::load(const void* pixels, int width, int height, int pitch) {
    State& s = *state_;
    if (!s.open) throw DynamicError("the console is not open");
    if (width != s.width || height != s.height) throw DynamicError("the surface and the console differ in size");
    for (int y = 0; y < height; ++y) {
        std::memcpy(s.picture.data() + static_cast<size_t>(y) * width, static_cast<const char*>(pixels) + y * pitch,
                    static_cast<size_t>(width) * 4);
    }
}

void Console::update() {
    State& s = *state_;
    if (!s.open) throw DynamicError("the console is not open");
    if (s.wayland) {
        updateWayland(s);
        pump(s);
        return;
    }
    int outputW = 0, outputH = 0;
    if (SDL_GetRendererOutputSize(s.renderer, &outputW, &outputH) != 0) fail("the window is lost");
    const Box box = fitPicture(outputW, outputH);
    if (box.w > 0 && box.h > 0) {
        prepareBox(s, box);
        drawPicture(s);
        const SDL_Rect target{box.x, box.y, box.w, box.h};
        Box bars[4];
        SDL_Rect rects[4];
        const int n = barsAround(outputW, outputH, box, bars);
        for (int i = 0; i < n; ++i) rects[i] = {bars[i].x, bars[i].y, bars[i].w, bars[i].h};
        if (n > 0 && SDL_RenderFillRects(s.renderer, rects, n) != 0) fail("cannot draw the bars");
        if (SDL_RenderCopy(s.renderer, s.texture, nullptr, &target) != 0) fail("cannot draw the picture");
    } else if (SDL_RenderClear(s.renderer) != 0) {
        fail("cannot clear the window");
    }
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
