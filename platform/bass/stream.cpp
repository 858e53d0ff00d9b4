/*
 * Opens a music file and keeps its frames decoded ahead of playback. open() opens the decoder
 * first and only then starts a thread in decodeAhead(), which fills the ring whenever a whole
 * chunk fits. At the end of the file the thread rewinds or idles, and the destructor stops and
 * joins it before the decoder and ring are destroyed.
 */
#include "bass/stream.h"

#include <chrono>
#include <new>
#include <system_error>
#include <vector>

#include "bass/bass_errors.h"

namespace {
constexpr uint32_t kDecodeChunk = 4096;
constexpr auto kIdle = std::chrono::milliseconds(5);
}  // namespace

int Stream::open(const char* path, std::unique_ptr<Stream>& out) {
    std::unique_ptr<Stream> s;
    try {
        s.reset(new Stream);
    } catch (const std::bad_alloc&) {
        return kBassErrorSystem;
    }
    const int error = s->decoder_.open(path);
    if (error != kBassOk) return error;
    try {
        // The thread keeps the raw address, which stays the same when the unique_ptr moves to the
        // caller.
        s->thread_ = std::thread([p = s.get()] { p->decodeAhead(); });
    } catch (const std::system_error&) {
        return kBassErrorSystem;
    }
    out = std::move(s);
    return kBassOk;
}

Stream::~Stream() {
    if (thread_.joinable()) {
        quit_ = true;
        thread_.join();
    }
}

void Stream::decodeAhead() {
    bool ended = false;
    uint64_t framesThisPass = 0;
    std::vector<float> chunk(2 * kDecodeChunk);
    while (!quit_) {
        if (ended) {
            // A pass that gave nothing would loop for ever without sound.
            if (loop_ && framesThisPass > 0 && decoder_.rewind()) {
                ended = false;
                ended_ = false;
                framesThisPass = 0;
            } else {
                // The loop flag is tested again after each sleep, so setting it after the end
                // still restarts the music.
                ended_ = true;
                std::this_thread::sleep_for(kIdle);
            }
            continue;
        }
        const uint32_t room = ring_.writable();
        if (room < kDecodeChunk) {
            std::this_thread::sleep_for(kIdle);
            continue;
        }
        const size_t n = decoder_.read(chunk.data(), kDecodeChunk);
        if (n == 0) {
            ended = true;
            continue;
        }
        ring_.write(chunk.data(), uint32_t(n));
        framesThisPass += uint64_t(n);
    }
}
