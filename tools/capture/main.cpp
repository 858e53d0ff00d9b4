// kx52-capture: renders the show offline, frame by frame, with the show's own
// signal and render code, into a video with its music (or raw frames).
#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "assets/asset_catalogue.h"
#include "audio/music_player.h"
#include "audio/signals.h"
#include "bass/analysis.h"
#include "offline_audio.h"
#include "options.h"
#include "progress.h"
#include "render/render_frame.h"
#include "signals_file.h"
#include "video_pipe.h"

namespace {

constexpr int kBadInput = 2;
volatile std::sig_atomic_t interrupted = 0;

int fail(const std::string& message) {
    std::fprintf(stderr, "kx52-capture: %s\n", message.c_str());
    return kBadInput;
}

// Written under a hidden name beside the target and renamed at the end, so a
// failed or interrupted run never leaves half a file under the real name.
struct PendingFile {
    std::string target, temp;
    explicit PendingFile(const std::string& path, const std::string& ext = "") : target(path) {
        const auto slash = path.rfind('/');
        const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
        temp = dir + "." + base + ".partial-" + std::to_string(getpid()) + ext;
    }
    ~PendingFile() {
        if (!temp.empty()) std::remove(temp.c_str());
    }
    bool commit() {
        if (std::rename(temp.c_str(), target.c_str()) != 0) return false;
        temp.clear();
        return true;
    }
};

std::string extensionOf(const std::string& path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size()) return "";
    return path.substr(dot);
}

bool writable(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CaptureOptions opt;
    std::string error;
    if (!parseCaptureOptions(argc, argv, opt, error)) return fail(error);
    if (opt.help) {
        std::fputs(kCaptureUsage, stdout);
        return 0;
    }
    if (opt.version) {
        std::puts("kx52-capture 1.0");
        return 0;
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, [](int) { interrupted = 1; });
    std::signal(SIGTERM, [](int) { interrupted = 1; });

    const bool video = opt.rawOut.empty();
    std::vector<SignalsRecord> replay;
    if (!opt.signalsIn.empty() && !readSignalsFile(opt.signalsIn, replay, error)) return fail(error);

    // The music is decoded whole: it is analysed offline, and a video needs it
    // to be good before ffmpeg is started.
    DecodedAudio music;
    const bool needMusic = replay.empty() || video;
    if (needMusic && !decodeOggFile(opt.music.c_str(), music))
        return fail("cannot decode music file " + opt.music + " (missing, or not Ogg Vorbis)");

    std::string ffmpeg;
    if (video) {
        if (extensionOf(opt.output).empty()) return fail("OUTPUT needs an extension such as .mp4: " + opt.output);
        ffmpeg = findOnPath("ffmpeg");
        if (ffmpeg.empty()) return fail("ffmpeg is not installed (apt-get install ffmpeg)");
    }

    const int64_t kFrom = int64_t(std::ceil(opt.from * opt.fps - 1e-9));
    int64_t kTo = int64_t(std::ceil(opt.to * opt.fps - 1e-9));
    if (!replay.empty() && kTo > int64_t(replay.size())) kTo = int64_t(replay.size());
    if (kTo <= kFrom) return fail("nothing to write: the span holds no frame");

    // Outputs, each under a temporary name until the run succeeds.
    std::unique_ptr<PendingFile> out, signalsOut;
    std::FILE* raw = nullptr;
    std::FILE* sigFile = nullptr;
    VideoPipe pipe;
    if (video) {
        out = std::make_unique<PendingFile>(opt.output, extensionOf(opt.output));
        if (!writable(out->temp)) return fail("cannot write " + opt.output);
        const VideoJob job{ffmpeg, out->temp, opt.music, opt.fps, opt.width, opt.height,
                           double(kFrom) / opt.fps, double(kTo - kFrom) / opt.fps};
        if (!startVideo(job, pipe, error)) return fail(error);
    } else if (opt.rawOut == "-") {
        raw = stdout;
    } else {
        out = std::make_unique<PendingFile>(opt.rawOut);
        if (!(raw = std::fopen(out->temp.c_str(), "wb"))) return fail("cannot write " + opt.rawOut);
    }
    if (!opt.signalsOut.empty()) {
        signalsOut = std::make_unique<PendingFile>(opt.signalsOut);
        if (!(sigFile = std::fopen(signalsOut->temp.c_str(), "wb"))) return fail("cannot write " + opt.signalsOut);
    }

    offlineUseMusic(replay.empty() ? &music : nullptr);
    offlineReplay(replay.empty() ? nullptr : &replay[0]);
    offlineSetClock(0);
    loadAssets();
    MusicPlayer player;
    player.open();
    player.start();

    std::vector<uint32_t> surface(320 * 200, 0);  // row 199 is never drawn: it stays black
    FrameSignals signals;
    size_t nextDown = 0;
    std::vector<double> downs = opt.downAt;
    std::sort(downs.begin(), downs.end());
    Progress progress(kTo - kFrom, isatty(STDERR_FILENO));  // raw frames go to stdout or a file, never stderr
    bool ok = true;

    for (int64_t k = 0; k < kTo && ok; ++k) {
        if (interrupted) {
            ok = false;
            break;
        }
        const SignalsRecord* rec = replay.empty() ? nullptr : &replay[size_t(k)];
        // The clock advances exactly 1000 / fps ms per frame (whole ms, as the show's clock).
        const int32_t elapsed = rec ? rec->elapsed : int32_t(k * 1000 / opt.fps);
        offlineReplay(rec);
        offlineSetClock(player.startTime + uint32_t(elapsed));
        player.readSignals(signals);
        renderFrame(surface.data(), signals);

        if (k >= kFrom) {
            const size_t bytes = surface.size() * 4;  // little-endian words on this machine
            ok = video ? writeAll(pipe.fd, surface.data(), bytes) : std::fwrite(surface.data(), 1, bytes, raw) == bytes;
            progress.update(k - kFrom + 1);
        }

        // The key drain after this frame.
        uint32_t pressed = 0;
        if (rec) {
            pressed = rec->downs;
        } else {
            while (nextDown < downs.size() && downs[nextDown] * 1000.0 <= elapsed) ++nextDown, ++pressed;
        }
        for (uint32_t i = 0; i < pressed; ++i) stepCardSelector(signals);

        if (sigFile) {
            SignalsRecord r;
            r.elapsed = signals.elapsedTime;
            r.levelWord = offlineLastLevelWord();
            std::memcpy(r.spectrum, signals.spectrum, sizeof r.spectrum);
            r.downs = pressed;
            writeSignalsRecord(sigFile, r);
        }
    }
    progress.finish();
    player.stop();

    if (video) ok = finishVideo(pipe) && ok;
    else if (raw != stdout) ok = std::fclose(raw) == 0 && ok;
    else ok = std::fflush(stdout) == 0 && ok;
    if (sigFile) ok = std::fclose(sigFile) == 0 && ok;
    if (interrupted) return fail("interrupted; nothing written");
    if (!ok) return fail(video ? "ffmpeg failed to write " + opt.output : "cannot write " + opt.rawOut);
    if ((out && !out->commit()) || (signalsOut && !signalsOut->commit())) return fail("cannot rename the finished output into place");
    return 0;
}
