// --verify and the music's digest where ffmpeg's libraries are not built (the
// Windows build): both need libavformat and libavutil, so both say so.
#include <cstdio>
#include <string>

#include "file_digest.h"
#include "verify.h"

namespace {
const char* const kNoReading = "this kx52-capture was built without ffmpeg's libraries and cannot read or record a video";
}

bool fileSha256(const std::string&, std::string&, std::string& error) {
    error = kNoReading;
    return false;
}

int verifyCapture(const CaptureOptions&) {
    std::fprintf(stderr, "kx52-capture: %s\n", kNoReading);
    return 2;
}
