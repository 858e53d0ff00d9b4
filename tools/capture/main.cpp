// kx52-capture: renders the show offline, frame by frame, with the show's own
// signal and render code, into a video with its music (or raw frames).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/asset_catalogue.h"
#include "audio/music_player.h"
#include "audio/signals.h"
#include "bass/analysis.h"
#include "bass/bass_errors.h"
#include "bass/music_decoder.h"
#include "down_presses.h"
#include "music_timeline.h"
#include "offline_audio.h"
#include "options.h"
#include "output_file.h"
#include "process.h"
#include "progress.h"
#include "render/render_frame.h"
#include "scale/frame_scaler.h"
#include "signals_file.h"
#include "video_encoder.h"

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
    const bool replaying = !opt.signalsIn.empty();
    SignalsReader replay;
    if (replaying && !replay.open(opt.signalsIn, error)) return fail(error);

    // The music is decoded as the show time moves on: for the analysis, and
    // for the video's sound track, which loops it exactly as the analysis does.
    MusicTimeline music;
    if (!replaying || video) {
        // Without --music, the show's music from wherever the show finds it.
        if (opt.music == kMusicName) opt.music = findShowMusic().file;
        const int problem = music.open(opt.music.c_str());
        if (problem != kBassOk) return fail("cannot play music file " + opt.music + ": " + musicFileProblem(problem));
    }

    const char* container = video ? containerFormat(extensionOf(opt.output)) : nullptr;
    if (video && !container) return fail("OUTPUT must end in .mp4, .m4v, .mov, .mkv, .ts or .nut: " + opt.output);

    const int64_t kFrom = int64_t(std::ceil(opt.from * opt.fps - 1e-9));
    int64_t kTo = int64_t(std::ceil(opt.to * opt.fps - 1e-9));
    if (replay.count() >= 0 && kTo > replay.count()) kTo = replay.count();
    if (kTo <= kFrom) return fail("nothing to write: the span holds no frame");
    // Sound track frames up to show frame k.
    const auto audioFrames = [&](int64_t k) { return k * kSampleRate / opt.fps; };

    // Outputs: files under a temporary name until the run succeeds, anything
    // else written in place.
    OutputFile out, signalsOut;
    const bool hasSignalsOut = !opt.signalsOut.empty();
    VideoEncoder encoder;
    if (!out.open(video ? opt.output : opt.rawOut, error)) return fail(error);
    if (video) {
        VideoJob job;
        job.format = container;
        if (out.inPlace()) job.outputFd = out.fd();
        else job.output = out.writingPath();
        job.fps = opt.fps;
        job.width = opt.width;
        job.height = opt.height;
        job.preset = opt.preset;
        job.crf = opt.crf;
        if (!encoder.start(job, error)) {
            out.abandon();
            return fail(error);
        }
    }
    if (hasSignalsOut && !signalsOut.open(opt.signalsOut, error)) return fail(error);

    SignalsRecord rec;
    offlineUseMusic(replaying ? nullptr : &music);
    offlineReplay(replaying ? &rec : nullptr);
    offlineSetClock(0);
    loadAssets();
    MusicPlayer player;
    player.open();
    player.start();

    std::vector<uint32_t> surface(320 * 200, 0);  // row 199 is never drawn: it stays black
    std::optional<FrameScaler> scaler;  // raw frames go out unscaled
    if (video) scaler.emplace(320, 200, opt.width, opt.height);
    std::vector<float> sound;
    int64_t soundSent = audioFrames(kFrom);
    FrameSignals signals;
    size_t nextDown = 0;
    std::vector<double> downs = opt.downAt;
    std::sort(downs.begin(), downs.end());
    Progress progress(kTo - kFrom, stderrIsTerminal());  // raw frames go to stdout or a file, never stderr
    bool ok = true;
    std::string writeError;

    int64_t k = 0;
    for (; k < kTo && ok; ++k) {
        if (interruptRequested()) break;
        if (replaying) {
            const int got = replay.next(rec, writeError);
            if (got < 0) ok = false;
            if (got <= 0) break;
        }
        // The clock advances exactly 1000 / fps ms per frame (whole ms, as the show's clock).
        const int32_t elapsed = replaying ? rec.elapsed : int32_t(k * 1000 / opt.fps);
        offlineSetClock(player.startTime + uint32_t(elapsed));
        player.readSignals(signals);
        renderFrame(surface.data(), signals);

        if (k >= kFrom) {
            if (video) {
                // The frame's sound, up to the frame's end, then the frame.
                const size_t n = size_t(audioFrames(k + 1) - soundSent);
                sound.resize(n * 2);
                music.copy(uint64_t(soundSent), n, sound.data());
                soundSent += int64_t(n);
                uint8_t* const frame = encoder.frame();
                if (frame) scaler->scale(surface.data(), frame);
                encoder.addSound(sound.data(), n);
                ok = encoder.addFrame(writeError);
            } else {
                ok = out.write(surface.data(), surface.size() * 4, writeError);  // little-endian words on this machine
            }
            progress.update(k - kFrom + 1);
        }

        // The key drain after this frame.
        uint32_t pressed = 0;
        if (replaying) {
            pressed = rec.downs;
        } else {
            while (nextDown < downs.size() && downs[nextDown] * 1000.0 <= elapsed) ++nextDown, ++pressed;
        }
        pressDown(signals, pressed);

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
    if (ok && k <= kFrom && !interruptRequested()) {
        ok = false;
        writeError = "nothing to write: the signals file ends before the span";
    }

    if (video && ok && !interruptRequested()) ok = encoder.finish(writeError);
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
