/*
 * Turns the command line into a CaptureOptions and builds the help text. The loop over argv checks
 * each value by itself and stores it; the checks after the loop look at combinations. For those,
 * the long options typed are kept in a list, because a default cannot be told from the same value
 * given by hand. The first error ends parsing with false and leaves the options partly filled, so
 * they are meaningful only after true.
 */
#include "options.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace {

// Whole-show figures measured with the README's commands, for --help.
const std::string kDefaultFigures = "the default: the whole show 1.08 GB, 26 Mbit/s, SSIM 0.88";
const std::string kLosslessFigures = "the whole show 3.26 GB";

}  // namespace

// The leading std::string makes each + join strings, as two plain literals cannot be added. The
// preset and CRF defaults come from their constants; those for rate, size and span are written out
// here and have to be kept in step with CaptureOptions.
std::string captureUsage() {
    return std::string(
    "usage: kx52-capture [options] OUTPUT\n"
    "       kx52-capture [options] --lossless OUTPUT\n"
    "       kx52-capture [options] --raw-out FILE|-\n"
    "       kx52-capture [--music FILE] [--signals-in FILE] --verify FILE\n"
    "Renders the kx52 show offline into a video with its music: H.264 and AAC\n"
    "(FLAC beside a lossless picture), encoded with ffmpeg's libraries, in MP4\n"
    "or as OUTPUT's extension says (.mp4, .m4v, .mov, .mkv, .ts, .nut).\n"
    "\n"
    "  --music FILE        music to play and analyse (default: kx52.ogg)\n"
    "  --fps N             frames per second (default: 60)\n"
    "  --size WxH          video size (default: 1280x960, the 4:3 picture);\n"
    "                      1080p is 1440x1080, 720p is 960x720\n"
    "  --preset NAME       x264 preset, ultrafast to veryslow (default: ") + kDefaultPreset + ")\n"
    "  --crf N             x264 quality 0 to 51, lower is better and larger (default: " + std::to_string(kDefaultCrf) + ")\n"
    "                      " + kDefaultFigures + "\n"
    "  --lossless          the picture exactly, at 320x200 in RGB shown 4:3 (libx264rgb,\n"
    "                      lossless) with the sound in FLAC, in Matroska unless\n"
    "                      OUTPUT ends in .nut;\n"
    "                      " + kLosslessFigures + "\n"
    "  --verify FILE       render again the span a lossless capture holds and compare\n"
    "                      it frame by frame: exit 0 if all are equal, 1 at the first that\n"
    "                      differs, 2 if FILE cannot be checked\n"
    "  --from S, --to S    show time span written out, in seconds (default: 0 to 334)\n"
    "  --down-at S         press the Down arrow at show time S (repeatable)\n"
    "  --signals-out FILE  write the per-frame signals used\n"
    "  --signals-in FILE   replay such a file instead of analysing the music\n"
    "  --raw-out FILE|-    write raw 0x00RRGGBB frames (320x200, little-endian) instead of a video\n"
    "  --help, --version\n"
    "  --                  end of options: OUTPUT may start with '-'\n";
}

namespace {

// strtod stops at the first character it cannot use, so "12s" fails the test on *end. Empty text
// needs its own test, because end then points at the terminator as well. An overflow such as 1e999
// shows in errno, while "inf" and "nan" parse without an error and are caught by isfinite. The
// value is overwritten even on failure.
bool number(const std::string& text, double& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && errno == 0 && std::isfinite(value);
}

// Accepts any spelling of a whole number: 6e1 is 60, while 59.94 is refused. The range is tested
// on the double, since casting one that does not fit an int is undefined. On failure the value
// keeps what it had.
bool integer(const std::string& text, int lo, int hi, int& value) {
    double v;
    if (!number(text, v) || v != std::floor(v) || v < lo || v > hi) return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace

bool parseCaptureOptions(int argc, char** argv, CaptureOptions& o, std::string& error) {
    std::vector<std::string> positional, given;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (optionsEnded) {
            positional.push_back(a);
            continue;
        }
        // Takes the next argument whatever it looks like, which lets --raw-out have "-" as its
        // value. Moving i on here keeps the loop from reading the value as an option of its own.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        double d;
        // Values never get here, as value() has already stepped over them. The size test leaves
        // out "--" itself.
        if (a.size() > 2 && a[0] == '-' && a[1] == '-') given.push_back(a);
        if (a == "--") optionsEnded = true;  // what follows is OUTPUT, even if it starts with '-'
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--music") { if (!value(o.music)) return false; }
        else if (a == "--signals-out") { if (!value(o.signalsOut)) return false; }
        else if (a == "--signals-in") { if (!value(o.signalsIn)) return false; }
        else if (a == "--raw-out") { if (!value(o.rawOut)) return false; }
        else if (a == "--verify") { if (!value(o.verify)) return false; }
        else if (a == "--lossless") o.lossless = true;
        else if (a == "--fps") {
            if (!value(v)) return false;
            if (!integer(v, 1, 1000, o.fps)) { error = "--fps wants a whole number from 1 to 1000, not '" + v + "'"; return false; }
        } else if (a == "--crf") {
            if (!value(v)) return false;
            if (!integer(v, 0, 51, o.crf)) { error = "--crf wants a whole number from 0 to 51, not '" + v + "'"; return false; }
        } else if (a == "--preset") {
            if (!value(v)) return false;
            static const char* const kPresets[] = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                                                   "medium",    "slow",      "slower",   "veryslow"};
            if (std::find(std::begin(kPresets), std::end(kPresets), v) == std::end(kPresets)) {
                error = "--preset wants one of x264's presets (ultrafast ... veryslow), not '" + v + "'";
                return false;
            }
            o.preset = v;
        } else if (a == "--size") {
            if (!value(v)) return false;
            // The short names are rewritten before parsing, so they pass through the same checks
            // as a typed size.
            if (v == "1080p") v = "1440x1080";  // what 1080p sites show a 4:3 picture at
            else if (v == "720p") v = "960x720";
            const auto x = v.find('x');
            // The tests run left to right, so x is known to be valid before substr uses it. "640x"
            // leaves an empty height and "640x480x2" the height "480x2"; integer() refuses both.
            if (x == std::string::npos || !integer(v.substr(0, x), 2, 16384, o.width) ||
                !integer(v.substr(x + 1), 2, 16384, o.height) || o.width % 2 || o.height % 2) {
                error = "--size wants WxH with even W and H from 2 to 16384, not '" + v + "'";
                return false;
            }
        } else if (a == "--from" || a == "--to" || a == "--down-at") {
            if (!value(v)) return false;
            // Fractions are allowed. NaN would slip through both comparisons, but number() has
            // already refused it.
            if (!number(v, d) || d < 0 || d > 1e6) { error = a + " wants seconds from 0, not '" + v + "'"; return false; }
            // A repeated --from or --to keeps the last value, while each --down-at adds a press,
            // in the order typed and not sorted by time.
            if (a == "--from") o.from = d;
            else if (a == "--to") o.to = d;
            else o.downAt.push_back(d);
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is too short for this branch and counts as OUTPUT.
            error = "unknown option " + a;
            return false;
        } else {
            positional.push_back(a);
        }
    }
    // Help and version skip the checks on combinations and on a missing OUTPUT. A bad argument
    // still wins, even one typed after them, because the loop has already run to its end.
    if (o.help || o.version) return true;
    // Finds the first match in the order of names, not in the order typed; that one is named in
    // the error.
    const auto givenAny = [&](std::initializer_list<const char*> names, std::string& which) {
        for (const char* n : names)
            if (std::find(given.begin(), given.end(), n) != given.end()) return which = n, true;
        return false;
    };
    std::string which;
    if (!o.verify.empty()) {
        // The span, the rate and the presses are the file's own.
        if (givenAny({"--fps", "--size", "--preset", "--crf", "--from", "--to", "--down-at", "--signals-out", "--raw-out", "--lossless"}, which)) {
            error = which + " does not go with --verify: the file records how it was made";
            return false;
        }
        if (!positional.empty()) { error = "no OUTPUT with --verify"; return false; }
        return true;
    }
    // Equal times are refused too, as the span would be empty. --from 400 alone also fails,
    // because the end stays at its default of 334.
    if (o.to <= o.from) { error = "--to must be later than --from"; return false; }
    if (o.lossless && givenAny({"--size", "--preset", "--crf", "--raw-out"}, which)) {
        error = which + " does not go with --lossless: it keeps the picture at 320x200, exactly";
        return false;
    }
    if (!o.rawOut.empty()) {
        if (!positional.empty()) { error = "no OUTPUT with --raw-out"; return false; }
        return true;
    }
    if (positional.size() != 1) {
        error = positional.empty() ? "missing OUTPUT (see --help)" : "more than one OUTPUT given";
        return false;
    }
    o.output = positional[0];
    return true;
}
