// VideoEncoder where ffmpeg's libraries are not built (the Windows build): the
// tool still renders raw frames and reads and writes signals; asked for a
// video, it says what is missing instead of writing anything.
#include "video_encoder.h"

const char* const kVideoOutputsNote =
    "\nThis build has no video outputs: it was made without ffmpeg's libraries.\n"
    "Use --raw-out (and --signals-in, --signals-out); OUTPUT is refused.\n";

namespace {
const char* const kNoVideo = "this kx52-capture was built without ffmpeg's libraries and cannot write a video; "
                             "--raw-out writes the frames";
}

// Every name is taken here, so that the one reason above is what is said.
const char* containerFormat(const std::string&) { return "none"; }

struct VideoEncoder::State {};
VideoEncoder::VideoEncoder() = default;
VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::start(const VideoJob&, std::string& error) {
    error = kNoVideo;
    return false;
}
uint8_t* VideoEncoder::frame() { return nullptr; }
void VideoEncoder::addSound(const float*, size_t) {}
bool VideoEncoder::addFrame(std::string& error) {
    error = kNoVideo;
    return false;
}
int64_t VideoEncoder::bytesWritten() const { return 0; }
bool VideoEncoder::finish(std::string& error) {
    error = kNoVideo;
    return false;
}
