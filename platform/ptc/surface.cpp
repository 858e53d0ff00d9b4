// The memory side of the console layer: pixel formats, key objects and the
// off-screen surface. No SDL here.
#include <vector>

#include "ptc/ptc.h"
#include "ptc/shown_format.h"

namespace ptc {

Format::Format(int bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
    : bits_(bits), r_(r), g_(g), b_(b), a_(a) {}
Format::~Format() = default;

Key::Key(int code) : code_(code) {}
Key::~Key() = default;

struct Surface::State {
    int width;
    int height;
    std::vector<uint32_t> pixels;  // value-initialised: a new surface is black
};

Surface::Surface(int width, int height, const Format& format) : state_(nullptr) {
    if (!isShownFormat(format)) throw DynamicError("surface format is not 32-bit 0x00RRGGBB");
    if (width <= 0 || height <= 0) throw DynamicError("surface size must be positive");
    state_ = new State{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
}

Surface::~Surface() { delete state_; }

void* Surface::lock() { return state_->pixels.data(); }
void Surface::unlock() {}

void Surface::copy(Console& console) {
    console.load(state_->pixels.data(), state_->width, state_->height, pitch());
}

int Surface::width() const { return state_->width; }
int Surface::height() const { return state_->height; }
int Surface::pitch() const { return state_->width * 4; }

}  // namespace ptc
