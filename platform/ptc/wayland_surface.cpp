// SDL's window keeps its Wayland surface, its role and its scale; we attach
// our own wl_shm buffers of the window's pixel size to it. Our objects live
// on an event queue of their own, so SDL's event pump never runs our
// listeners, and we can wait on it without running SDL's.
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ptc/error_report.h"
#include "ptc/ptc.h"
#include "ptc/wayland_surface.h"

namespace ptc {

namespace {

constexpr int kMostBuffers = 4;       // the compositor holds one or two
constexpr int kLongestFrameMs = 100;  // a hidden window gets no frame events

struct Buffer {
    wl_buffer* buffer = nullptr;
    void* memory = nullptr;
    size_t bytes = 0;
    bool busy = false;  // with the compositor until it releases it
};

void released(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
const wl_buffer_listener kBufferListener = {released};

void frameDone(void* data, wl_callback* callback, uint32_t) {
    *static_cast<wl_callback**>(data) = nullptr;
    wl_callback_destroy(callback);
}
const wl_callback_listener kFrameListener = {frameDone};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        *static_cast<wl_shm**>(data) = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    }
}
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {global, globalRemove};

class ShmSurface final : public WaylandSurface {
public:
    ShmSurface(wl_display* display, wl_surface* surface, bool vsync) : display_(display), vsync_(vsync) {
        queue_ = wl_display_create_queue(display);
        displayOnQueue_ = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(displayOnQueue_), queue_);
        surface_ = static_cast<wl_surface*>(wl_proxy_create_wrapper(surface));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(surface_), queue_);
        registry_ = wl_display_get_registry(displayOnQueue_);
        wl_registry_add_listener(registry_, &kRegistryListener, &shm_);
        wl_display_roundtrip_queue(display_, queue_);
    }

    ~ShmSurface() override {
        dropBuffers();
        if (pending_ != nullptr) wl_callback_destroy(pending_);
        if (shm_ != nullptr) wl_shm_destroy(shm_);
        wl_registry_destroy(registry_);
        wl_proxy_wrapper_destroy(surface_);
        wl_proxy_wrapper_destroy(displayOnQueue_);
        wl_display_flush(display_);
        wl_event_queue_destroy(queue_);
    }

    bool usable() const { return shm_ != nullptr; }

    Frame frame(int w, int h) override {
        endIfLost();
        if (w != width_ || h != height_) {
            dropBuffers();
            width_ = w;
            height_ = h;
        }
        // Vertical sync: the compositor has shown the last frame, or the
        // window is hidden and says nothing.
        if (vsync_ && pending_ != nullptr) waitFor([this] { return pending_ == nullptr; }, kLongestFrameMs);
        dispatch(0);
        for (;;) {
            for (Buffer& b : buffers_) {
                if (!b.busy) return use(b);
            }
            if (int(buffers_.size()) < kMostBuffers) {
                buffers_.push_back(make());  // reserved: the listener's pointer stays put
                wl_buffer_add_listener(buffers_.back().buffer, &kBufferListener, &buffers_.back());
                return use(buffers_.back());
            }
            waitFor([this] { return anyFree(); }, -1);
        }
    }

    void present() override {
        Buffer& b = buffers_[current_];
        b.busy = true;
        wl_surface_attach(surface_, b.buffer, 0, 0);
        wl_surface_damage_buffer(surface_, 0, 0, width_, height_);
        if (vsync_ && pending_ == nullptr) {
            pending_ = wl_surface_frame(surface_);
            wl_callback_add_listener(pending_, &kFrameListener, &pending_);
        }
        wl_surface_commit(surface_);
        if (wl_display_flush(display_) < 0 && errno != EAGAIN) endIfLost();
    }

private:
    Frame use(Buffer& b) {
        current_ = size_t(&b - buffers_.data());
        return {static_cast<uint32_t*>(b.memory), size_t(width_) * 4};
    }

    bool anyFree() const {
        for (const Buffer& b : buffers_) {
            if (!b.busy) return true;
        }
        return false;
    }

    // A zeroed (black) buffer of the current size in memory of its own.
    Buffer make() {
        Buffer b;
        b.bytes = size_t(width_) * height_ * 4;
        const int fd = memfd_create("kx52-picture", MFD_CLOEXEC);
        if (fd < 0 || ftruncate(fd, off_t(b.bytes)) != 0) {
            if (fd >= 0) close(fd);
            throw DynamicError("cannot make the picture's buffer: " + std::string(std::strerror(errno)));
        }
        b.memory = mmap(nullptr, b.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (b.memory == MAP_FAILED) {
            close(fd);
            throw DynamicError("cannot map the picture's buffer: " + std::string(std::strerror(errno)));
        }
        wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, int32_t(b.bytes));
        b.buffer = wl_shm_pool_create_buffer(pool, 0, width_, height_, width_ * 4, WL_SHM_FORMAT_XRGB8888);
        wl_shm_pool_destroy(pool);
        close(fd);
        return b;
    }

    void dropBuffers() {
        for (Buffer& b : buffers_) {
            wl_buffer_destroy(b.buffer);
            munmap(b.memory, b.bytes);
        }
        buffers_.clear();
        buffers_.reserve(kMostBuffers);
    }

    // Runs our queue's waiting events, reading the socket for at most ms
    // milliseconds (0: only what is there; -1: as long as it takes).
    void dispatch(int ms) {
        while (wl_display_prepare_read_queue(display_, queue_) != 0) wl_display_dispatch_queue_pending(display_, queue_);
        wl_display_flush(display_);
        pollfd p{wl_display_get_fd(display_), POLLIN, 0};
        if (poll(&p, 1, ms) > 0) {
            wl_display_read_events(display_);
        } else {
            wl_display_cancel_read(display_);
        }
        wl_display_dispatch_queue_pending(display_, queue_);
        endIfLost();
    }

    template <typename Done>
    void waitFor(Done done, int ms) {
        const Uint64 start = SDL_GetTicks64();
        while (!done()) {
            const int left = ms < 0 ? -1 : ms - int(SDL_GetTicks64() - start);
            if (ms >= 0 && left <= 0) return;
            dispatch(left);
        }
    }

    void endIfLost() override {
        if (wl_display_get_error(display_) == 0) return;
        const char* name = std::getenv("WAYLAND_DISPLAY");
        writeConsoleError(std::string("lost the display ") + (name != nullptr ? name : "") +
                          ": the Wayland compositor closed the connection");
        _exit(0);  // the system releases the window, the sound device and the rest
    }

    wl_display* display_;
    bool vsync_;
    wl_event_queue* queue_ = nullptr;
    wl_display* displayOnQueue_ = nullptr;
    wl_surface* surface_ = nullptr;  // SDL's, seen through our queue
    wl_registry* registry_ = nullptr;
    wl_shm* shm_ = nullptr;
    wl_callback* pending_ = nullptr;  // the last frame's "shown" event to come
    std::vector<Buffer> buffers_;
    size_t current_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<WaylandSurface> WaylandSurface::attach(SDL_Window* window, bool vsync) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
    auto surface = std::make_unique<ShmSurface>(info.info.wl.display, info.info.wl.surface, vsync);
    if (!surface->usable()) return nullptr;  // no shared memory offered: SDL's renderer it is
    return surface;
}

}  // namespace ptc
