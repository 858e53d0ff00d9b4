#pragma once
// How a video was made, kept in its container's tags, so that --verify can
// render the same frames again: the frame rate, the span of show frames, and
// where the signals came from (the music, named by its SHA-256, with the
// show times of the Down presses; or a replayed signals file, which --verify
// must be given again). The tags are outside input when read back: every
// value is checked against the limits the command line has.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct CaptureRecord {
    int fps = 60;
    int64_t first = 0, end = 0;  // show frames first to end - 1 are in the video
    bool replayed = false;       // rendered from a signals file
    std::string musicSha256;     // when not replayed: 64 lowercase hex digits
    std::vector<double> downAt;  // when not replayed
};

// The tags, by name.
std::map<std::string, std::string> captureRecordTags(const CaptureRecord& record);
// Reads them back; false and a one-line reason when a tag is missing or wrong.
// Tag names are compared without regard to case (containers differ).
bool readCaptureRecord(const std::map<std::string, std::string>& tags, CaptureRecord& record, std::string& error);
