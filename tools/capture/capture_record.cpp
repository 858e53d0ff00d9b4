/*
 * Turns a CaptureRecord into text tags and back. Both directions share the tag names and the two
 * forms of record: a replayed one carries only the rate and span, while one made from music adds
 * the hash and the press times. Reading checks each value before storing it and stops at the first
 * wrong one, so after a failure the record may be partly filled.
 */
#include "capture_record.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// Whole numbers only, with nothing around them.
bool whole(const std::string& text, int64_t lo, int64_t hi, int64_t& value) {
    // INT64_MAX has 19 digits, so longer text cannot fit; a 19-digit number that is still too
    // large sets errno below. The digit check also refuses the signs and leading spaces strtoll
    // would accept.
    if (text.empty() || text.size() > 19) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno || v < lo || v > hi) return false;
    value = v;
    return true;
}

// Only the tag's key is put in upper case, so name must be given in upper case. If two keys differ
// only by case, the first in map order wins.
const std::string* find(const std::map<std::string, std::string>& tags, const char* name) {
    for (const auto& [key, value] : tags) {
        if (key.size() != std::char_traits<char>::length(name)) continue;
        bool same = true;
        for (size_t i = 0; i < key.size() && same; ++i)
            same = std::toupper(static_cast<unsigned char>(key[i])) == name[i];
        if (same) return &value;
    }
    return nullptr;
}

}  // namespace

std::map<std::string, std::string> captureRecordTags(const CaptureRecord& r) {
    std::map<std::string, std::string> tags;
    tags["KX52_FPS"] = std::to_string(r.fps);
    // The end is exclusive: "120 300" means frames 120 to 299.
    tags["KX52_FRAMES"] = std::to_string(r.first) + " " + std::to_string(r.end);
    if (r.replayed) {
        tags["KX52_SIGNALS"] = "replayed";
    } else {
        tags["KX52_SIGNALS"] = "music";
        tags["KX52_MUSIC_SHA256"] = r.musicSha256;
        std::string downs;
        for (double d : r.downAt) {
            char text[32];
            std::snprintf(text, sizeof text, "%.17g", d);  // read back to the same double
            if (!downs.empty()) downs += ' ';
            downs += text;
        }
        tags["KX52_DOWN_AT"] = downs;
    }
    return tags;
}

bool readCaptureRecord(const std::map<std::string, std::string>& tags, CaptureRecord& r, std::string& error) {
    const std::string *fps = find(tags, "KX52_FPS"), *frames = find(tags, "KX52_FRAMES"),
                      *signals = find(tags, "KX52_SIGNALS");
    if (!fps || !frames || !signals) {
        error = "it holds no record of how kx52-capture made it";
        return false;
    }
    int64_t v = 0;
    if (!whole(*fps, 1, 1000, v)) {
        error = "its record has a wrong frame rate: '" + *fps + "'";
        return false;
    }
    r.fps = int(v);
    // The longest span the command line allows: 10^6 s at 1000 fps.
    const auto space = frames->find(' ');
    int64_t first = 0, end = 0;
    // Splitting at the first space is enough: a second one would land in the end number, where
    // whole() refuses it.
    if (space == std::string::npos || !whole(frames->substr(0, space), 0, int64_t(1e9), first) ||
        !whole(frames->substr(space + 1), 0, int64_t(1e9), end) || end <= first) {
        error = "its record has a wrong span of frames: '" + *frames + "'";
        return false;
    }
    r.first = first;
    r.end = end;
    // Cleared so that a reused record keeps no old hash and the presses below are not added to
    // earlier ones.
    r.downAt.clear();
    r.musicSha256.clear();
    // Any other word counts as music for now and is refused below unless it is exactly "music".
    r.replayed = *signals == "replayed";
    if (r.replayed) return true;
    const std::string* sha = find(tags, "KX52_MUSIC_SHA256");
    const std::string* downs = find(tags, "KX52_DOWN_AT");
    bool hex = sha && sha->size() == 64;
    for (size_t i = 0; hex && i < 64; ++i) hex = std::isxdigit(static_cast<unsigned char>((*sha)[i])) && !std::isupper((*sha)[i]);
    if (*signals != "music" || !hex || !downs) {
        error = "its record does not say which music it was made from";
        return false;
    }
    r.musicSha256 = *sha;
    std::istringstream in(*downs);
    for (std::string word; in >> word;) {
        char* stop = nullptr;
        errno = 0;
        const double d = std::strtod(word.c_str(), &stop);
        // strtod also reads "nan" and "inf". A NaN passes both range comparisons, so isfinite has
        // to catch it; *stop is nonzero when part of the word was left unread.
        if (*stop || errno || !std::isfinite(d) || d < 0 || d > 1e6) {
            error = "its record has a wrong Down press time: '" + word + "'";
            return false;
        }
        r.downAt.push_back(d);
    }
    return true;
}
