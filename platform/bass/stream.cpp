#include "bass/stream.h"

#include <chrono>
#include <new>
#include <system_error>

#include "bass/bass_errors.h"
#include "bass/vorbis_file.h"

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
    const int error = openVorbisFile(path, s->vf_);
    if (error != kBassOk) return error;
    try {
        s->thread_ = std::thread([p = s.get()] { p->decodeAhead(); });
    } catch (const std::system_error&) {
        ov_clear(&s->vf_);
        return kBassErrorSystem;
    }
    out = std::move(s);
    return kBassOk;
}

Stream::~Stream() {
    if (thread_.joinable()) {
        quit_ = true;
        thread_.join();
        ov_clear(&vf_);
    }
}

void Stream::decodeAhead() {
    bool ended = false;
    uint64_t framesThisPass = 0;
    while (!quit_) {
        if (ended) {
            // A pass that gave nothing would loop for ever without sound.
            if (loop_ && framesThisPass > 0 && ov_pcm_seek(&vf_, 0) == 0) {
                ended = false;
                ended_ = false;
                framesThisPass = 0;
            } else {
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
        float** pcm = nullptr;
        int link = 0;
        const long n = ov_read_float(&vf_, &pcm, int(kDecodeChunk), &link);
        if (n == OV_HOLE) continue;  // a damaged page: play on after it
        if (n <= 0 || !playableLink(vf_, link)) {
            ended = true;
            continue;
        }
        ring_.write(pcm, ov_info(&vf_, link)->channels, uint32_t(n));
        framesThisPass += uint64_t(n);
    }
}
