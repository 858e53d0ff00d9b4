/*
 * Checks a lossless capture by rendering its show again and comparing pixels. The record in the
 * archive's tags supplies the frame rate, the span and the Down presses; the music or a signals
 * file supplies the rest. The renderer and the archive then advance together, one frame each, from
 * the start of the span. Problems with the inputs go to stderr through cannot(), while a verdict
 * on the frames goes to stdout.
 */
#include "verify.h"

#include <cstdio>
#include <string>
#include <vector>

#include "archive_reader.h"
#include "capture_record.h"
#include "file_digest.h"
#include "options.h"
#include "process.h"
#include "progress.h"
#include "show_frames.h"

namespace {

constexpr int kEqual = 0, kDiffers = 1, kCannotCheck = 2;

int cannot(const std::string& message) {
    std::fprintf(stderr, "kx52-capture: %s\n", message.c_str());
    return kCannotCheck;
}

std::string hex(uint32_t word) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06x", word);
    return text;
}

}  // namespace

int verifyCapture(const CaptureOptions& opt) {
    const std::string& path = opt.verify;
    std::string error;
    ArchiveReader archive;
    if (!archive.open(path, error)) return cannot(error);
    CaptureRecord record;
    if (!readCaptureRecord(archive.tags(), record, error)) return cannot(path + ": " + error);

    ShowSource source;
    source.music = opt.music;
    // No sound track is made here. ShowFrames still opens the music itself when no signals are
    // replayed, because the analysis needs it.
    source.openMusic = false;
    source.fps = record.fps;
    if (!opt.signalsIn.empty()) {
        source.signalsIn = opt.signalsIn;
    } else if (record.replayed) {
        return cannot(path + " was rendered from a signals file: give it with --signals-in");
    } else {
        std::string sha;
        if (!fileSha256(opt.music, sha, error)) return cannot(error);
        // The digest is compared before anything is rendered: other music would give other
        // signals, and the frames would then differ without the file being at fault.
        if (sha != record.musicSha256)
            return cannot(path + " was made from other music than " + opt.music + " (SHA-256 " + record.musicSha256 +
                          "): give that file with --music");
        source.downAt = record.downAt;
    }
    ShowFrames show;
    if (!show.open(source, error)) return cannot(error);

    std::vector<uint32_t> frame(320 * 200);
    Progress progress(record.end - record.first, record.fps, stderrIsTerminal());
    const auto at = [&](int64_t k) {
        char text[64];
        std::snprintf(text, sizeof text, "frame %lld (show time %.3f s)", (long long)k, double(k) / record.fps);
        return std::string(text);
    };
    int64_t k = 0;
    // The render starts at show frame 0 even when the span starts later, because ShowFrames can
    // only step forward and carries its state from frame to frame. Frames before record.first are
    // rendered but not compared.
    for (; k < record.end; ++k) {
        if (interruptRequested()) return cannot("interrupted");
        const int got = show.next(error);
        if (got < 0) return cannot(error);
        if (got == 0) break;  // the replayed signals end, as they did for the capture
        if (k < record.first) continue;

        const int read = archive.next(frame.data(), error);
        if (read == 0 || (read < 0 && archive.cutShort()))
            return cannot(path + " is cut short: it ends before " + at(k) + ", of frames " + std::to_string(record.first) +
                          " to " + std::to_string(record.end - 1));
        if (read < 0) {
            std::printf("%s: %s differs: %s\n", path.c_str(), at(k).c_str(), error.c_str());
            return kDiffers;
        }
        const uint32_t* rendered = show.picture();
        int64_t differing = 0, first = -1;
        for (int i = 0; i < 320 * 200; ++i) {
            // The renderer keeps its own data in the top byte, so only the low 24 bits of its word
            // are compared.
            if (frame[size_t(i)] == (rendered[i] & 0xFFFFFFu)) continue;
            if (first < 0) first = i;
            ++differing;
        }
        if (differing) {
            // The index runs row by row, 320 pixels to a row: 6725 is x 5, y 21.
            std::printf("%s: %s differs from the render: %lld pixels, the first at x %d, y %d (%s in the file, %s rendered)\n",
                        path.c_str(), at(k).c_str(), (long long)differing, int(first % 320), int(first / 320),
                        hex(frame[size_t(first)]).c_str(), hex(rendered[first] & 0xFFFFFFu).c_str());
            return kDiffers;
        }
        progress.update(k - record.first + 1);
    }
    progress.finish();
    // No frame was compared in this case, so reporting success would be empty.
    if (k <= record.first) return cannot("the signals file ends before the span " + path + " holds");
    // The archive must end where the render ended. With a span of 100 to 200 and signals that stop
    // after 150 frames, frames 100 to 149 are compared and a further one in the file counts as a
    // difference. A read error here counts the same way.
    if (archive.next(frame.data(), error) != 0) {
        std::printf("%s: %s differs: it is past the end of the recorded span\n", path.c_str(), at(k).c_str());
        return kDiffers;
    }
    std::printf("%s: all %lld frames equal the render (show frames %lld to %lld at %d fps)\n", path.c_str(),
                (long long)(k - record.first), (long long)record.first, (long long)(k - 1), record.fps);
    return kEqual;
}
