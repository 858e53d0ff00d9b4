// kx52-capture: renders the show offline, frame by frame, with the show's own
// signal and render code, into a video with its music (or raw frames), or
// checks a lossless capture against a new render.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "audio/music_search.h"
#include "capture_record.h"
#include "file_digest.h"
#include "music_timeline.h"
#include "options.h"
#include "output_file.h"
#include "process.h"
#include "progress.h"
#include "scale/frame_scaler.h"
#include "show_frames.h"
#include "verify.h"
#include "video_encoder.h"

namespace {

constexpr int kBadInput = 2;
constexpr int kSampleRate = 44100;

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

// The container for OUTPUT; a lossless capture keeps its record of how it
// was made, which only Matroska and NUT carry, and goes in Matroska when the
// name has no extension (a device, a FIFO, a name of one's own).
const char* containerFor(const std::string& output, bool lossless, std::string& error) {
    const std::string ext = extensionOf(output);
    if (lossless) {
        if (ext == "mkv" || ext == "nut" || ext.empty()) return ext == "nut" ? "nut" : "matroska";
        error = "a lossless OUTPUT must end in .mkv or .nut (or have no extension: Matroska): " + output;
        return nullptr;
    }
    const char* format = containerFormat(ext);
    if (!format) error = "OUTPUT must end in .mp4, .m4v, .mov, .mkv, .ts or .nut: " + output;
    return format;
}

// The picture as written out: 0x00RRGGBB words; the top byte of a rendered
// word is the renderer's own and not part of the picture.
void pictureWords(const uint32_t* picture, uint32_t* out) {
    for (size_t i = 0; i < 320 * 200; ++i) out[i] = picture[i] & 0xFFFFFFu;
}

}  // namespace

int main(int argc, char** argv) {
    CaptureOptions opt;
    std::string error;
    if (!parseCaptureOptions(argc, argv, opt, error)) return fail(error);
    if (opt.help) {
        std::fputs(captureUsage().c_str(), stdout);
        std::fputs(kVideoOutputsNote, stdout);
        return 0;
    }
    if (opt.version) {
        std::puts("kx52-capture " KX52_VERSION);
        return 0;
    }
    prepareProcessSignals();
    // Without --music, the show's music from wherever the show finds it.
    if (opt.music == kMusicName) opt.music = findShowMusic().file;
    if (!opt.verify.empty()) return verifyCapture(opt);

    const bool video = opt.rawOut.empty();
    const bool replaying = !opt.signalsIn.empty();
    ShowSource source;
    source.music = opt.music;
    source.openMusic = video;
    source.signalsIn = opt.signalsIn;
    source.fps = opt.fps;
    source.downAt = opt.downAt;
    ShowFrames show;
    if (!show.open(source, error)) return fail(error);

    const char* container = video ? containerFor(opt.output, opt.lossless, error) : nullptr;
    if (video && !container) return fail(error);

    const int64_t kFrom = int64_t(std::ceil(opt.from * opt.fps - 1e-9));
    int64_t kTo = int64_t(std::ceil(opt.to * opt.fps - 1e-9));
    if (show.recordedFrames() >= 0 && kTo > show.recordedFrames()) kTo = show.recordedFrames();
    if (kTo <= kFrom) return fail("nothing to write: the span holds no frame");
    // Sound track frames up to show frame k.
    const auto audioFrames = [&](int64_t k) { return k * kSampleRate / opt.fps; };

    // Outputs: files under a temporary name until the run succeeds, anything
    // else written in place.
    OutputFile out, signalsOut;
    const bool hasSignalsOut = !opt.signalsOut.empty();
    VideoEncoder encoder;
    if (video) {
        VideoJob job;
        job.format = container;
        job.fps = opt.fps;
        job.width = opt.lossless ? 320 : opt.width;
        job.height = opt.lossless ? 200 : opt.height;
        job.preset = opt.preset;
        job.crf = opt.crf;
        job.lossless = opt.lossless;
        CaptureRecord record;
        record.fps = opt.fps;
        record.first = kFrom;
        record.end = kTo;
        record.replayed = replaying;
        record.downAt = opt.downAt;
        if (!replaying && !fileSha256(opt.music, record.musicSha256, error)) return fail(error);
        job.tags = captureRecordTags(record);
        if (!out.open(opt.output, error)) return fail(error);
        if (out.inPlace()) job.outputFd = out.fd();
        else job.output = out.writingPath();
        if (!encoder.start(job, error)) {
            out.abandon();
            return fail(error);
        }
    } else if (!out.open(opt.rawOut, error)) {
        return fail(error);
    }
    if (hasSignalsOut && !signalsOut.open(opt.signalsOut, error)) return fail(error);

    std::optional<FrameScaler> scaler;  // raw and lossless frames go out at the picture's size
    if (video && !opt.lossless) scaler.emplace(320, 200, opt.width, opt.height);
    std::vector<uint32_t> words(320 * 200);
    std::vector<float> sound;
    int64_t soundSent = audioFrames(kFrom);
    Progress progress(kTo - kFrom, opt.fps, stderrIsTerminal());  // raw frames go to stdout or a file, never stderr
    bool ok = true;
    std::string writeError;

    int64_t k = 0;
    for (; k < kTo && ok; ++k) {
        if (interruptRequested()) break;
        const int got = show.next(writeError);
        if (got < 0) ok = false;
        if (got <= 0) break;

        if (k >= kFrom) {
            if (video) {
                // The frame's sound, up to the frame's end, then the frame.
                const size_t n = size_t(audioFrames(k + 1) - soundSent);
                sound.resize(n * 2);
                show.music()->copy(uint64_t(soundSent), n, sound.data());
                soundSent += int64_t(n);
                if (uint8_t* const frame = encoder.frame()) {
                    if (scaler) scaler->scale(show.picture(), frame);
                    else pictureWords(show.picture(), reinterpret_cast<uint32_t*>(frame));
                }
                encoder.addSound(sound.data(), n);
                ok = encoder.addFrame(writeError);
                progress.update(k - kFrom + 1, encoder.bytesWritten());
            } else {
                pictureWords(show.picture(), words.data());
                ok = out.write(words.data(), words.size() * 4, writeError);  // little-endian words on this machine
                progress.update(k - kFrom + 1);
            }
        }

        if (hasSignalsOut && ok) {
            uint8_t bytes[kSignalsRecordBytes];
            encodeSignalsRecord(show.record(), bytes);
            ok = signalsOut.write(bytes, sizeof bytes, writeError);
        }
    }
    progress.finish();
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
