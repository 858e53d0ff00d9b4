// kx52-capture: renders the show offline, frame by frame, with the show's own
// signal and render code, into a video with its music (or raw frames).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "assets/asset_catalogue.h"
#include "audio/music_player.h"
#include "audio/signals.h"
#include "bass/analysis.h"
#include "offline_audio.h"
#include "options.h"
#include "output_file.h"
#include "process.h"
#include "progress.h"
#include "render/render_frame.h"
#include "signals_file.h"
#include "video_pipe.h"

namespace {

constexpr int kBadInput = 2;

int fail(const std::string& message) {
    std::fprintf(stderr, "kx52-capture: %s\n", message.c_str());
    return kBadInput;
}

std::string extensionOf(const std::string& path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size()) return "";
    return path.substr(dot + 1);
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
        std::puts("kx52-capture " KX52_VERSION);
        return 0;
    }
    prepareProcessSignals();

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
    const char* container = video ? containerFormat(extensionOf(opt.output)) : nullptr;
    if (video) {
        if (!container) return fail("OUTPUT must end in .mp4, .m4v, .mov, .mkv, .ts or .nut: " + opt.output);
        ffmpeg = findOnPath("ffmpeg");
        if (ffmpeg.empty()) return fail("ffmpeg is not installed (apt-get install ffmpeg)");
    }

    const int64_t kFrom = int64_t(std::ceil(opt.from * opt.fps - 1e-9));
    int64_t kTo = int64_t(std::ceil(opt.to * opt.fps - 1e-9));
    if (!replay.empty() && kTo > int64_t(replay.size())) kTo = int64_t(replay.size());
    if (kTo <= kFrom) return fail("nothing to write: the span holds no frame");

    // Outputs: files under a temporary name until the run succeeds, anything
    // else written in place.
    OutputFile out, signalsOut;
    const bool hasSignalsOut = !opt.signalsOut.empty();
    VideoPipe pipe;
    if (!out.open(video ? opt.output : opt.rawOut, error)) return fail(error);
    if (video) {
        VideoJob job;
        job.ffmpeg = ffmpeg;
        job.format = container;
        if (out.inPlace()) job.outputFd = out.fd();
        else job.output = out.writingPath();
        job.music = opt.music;
        job.fps = opt.fps;
        job.width = opt.width;
        job.height = opt.height;
        job.from = double(kFrom) / opt.fps;
        job.duration = double(kTo - kFrom) / opt.fps;
        if (!startVideo(job, pipe, error)) return fail(error);
    }
    if (hasSignalsOut && !signalsOut.open(opt.signalsOut, error)) return fail(error);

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
    Progress progress(kTo - kFrom, stderrIsTerminal());  // raw frames go to stdout or a file, never stderr
    bool ok = true;
    std::string writeError;

    for (int64_t k = 0; k < kTo && ok; ++k) {
        if (interruptRequested()) break;
        const SignalsRecord* rec = replay.empty() ? nullptr : &replay[size_t(k)];
        // The clock advances exactly 1000 / fps ms per frame (whole ms, as the show's clock).
        const int32_t elapsed = rec ? rec->elapsed : int32_t(k * 1000 / opt.fps);
        offlineReplay(rec);
        offlineSetClock(player.startTime + uint32_t(elapsed));
        player.readSignals(signals);
        renderFrame(surface.data(), signals);

        if (k >= kFrom) {
            const size_t bytes = surface.size() * 4;  // little-endian words on this machine
            if (video) {
                ok = writeAll(pipe.fd, surface.data(), bytes);
                if (!ok) writeError = "ffmpeg stopped taking frames";
            } else {
                ok = out.write(surface.data(), bytes, writeError);
            }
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

        if (hasSignalsOut && ok) {
            SignalsRecord r;
            r.elapsed = signals.elapsedTime;
            r.levelWord = offlineLastLevelWord();
            std::memcpy(r.spectrum, signals.spectrum, sizeof r.spectrum);
            r.downs = pressed;
            uint8_t bytes[kSignalsRecordBytes];
            encodeSignalsRecord(r, bytes);
            ok = signalsOut.write(bytes, sizeof bytes, writeError);
        }
    }
    progress.finish();
    player.stop();

    if (video) {
        const bool encoded = finishVideo(pipe);
        if (ok && !encoded) {
            ok = false;
            writeError = "ffmpeg failed to write " + opt.output;
        }
    }
    if (interruptRequested()) {
        out.abandon();
        signalsOut.abandon();
        return fail("interrupted; nothing written");
    }
    // Both synced before either is renamed, so a failure leaves neither.
    if (ok) ok = out.close(writeError) && (!hasSignalsOut || signalsOut.close(writeError));
    if (ok) ok = out.commit(writeError) && (!hasSignalsOut || signalsOut.commit(writeError));
    if (!ok) {
        out.abandon();
        signalsOut.abandon();
        return fail(writeError);
    }
    return 0;
}
