#pragma once
// Raw frames and the sound track into ffmpeg over two pipes; it encodes and
// muxes them.
// ffmpeg is started directly (no shell), so file names are never parsed as
// a command line.
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

struct VideoJob {
    std::string ffmpeg;
    std::string output;  // a file ffmpeg writes; empty: it writes to outputFd
    int outputFd = -1;
    std::string format;  // ffmpeg's name of the container
    int fps = 60, width = 1280, height = 960;
    std::string preset = "ultrafast";
    int crf = 24;
    double duration = 0;  // seconds
};

// Frames go to `fd`; the sound track, 44,100 Hz stereo 32-bit floats, to
// `audioFd`, each frame's sound before the frame.
struct VideoPipe {
    pid_t pid = -1;
    int fd = -1;
    int audioFd = -1;
    std::vector<char> pendingSound;  // sound ffmpeg has not read yet
    size_t soundAt = 0;
};

// ffmpeg's container for a video file's extension (no dot); null when the
// tool does not make that kind of file.
const char* containerFormat(const std::string& ext);
// Finds an executable on PATH; empty if there is none.
std::string findOnPath(const char* name);
bool startVideo(const VideoJob& job, VideoPipe& pipe, std::string& error);
bool writeAll(int fd, const void* data, size_t bytes);
// One frame: its sound (stereo frames) and its picture. False when ffmpeg
// stops reading.
bool sendFrame(VideoPipe& pipe, const float* sound, size_t soundFrames, const void* picture, size_t bytes);
// Closes the pipe and waits; true when ffmpeg finished cleanly.
bool finishVideo(VideoPipe& pipe);
