#pragma once
// Raw frames into ffmpeg over a pipe, which muxes them with the music.
// ffmpeg is started directly (no shell), so file names are never parsed as
// a command line.
#include <cstdint>
#include <string>
#include <sys/types.h>

struct VideoJob {
    std::string ffmpeg;
    std::string output;  // a file ffmpeg writes; empty: it writes to outputFd
    int outputFd = -1;
    std::string format;  // ffmpeg's name of the container
    std::string music;
    int fps, width, height;
    double from, duration;  // the music's span, in seconds
};

struct VideoPipe {
    pid_t pid = -1;
    int fd = -1;
};

// ffmpeg's container for a video file's extension (no dot); null when the
// tool does not make that kind of file.
const char* containerFormat(const std::string& ext);
// Finds an executable on PATH; empty if there is none.
std::string findOnPath(const char* name);
bool startVideo(const VideoJob& job, VideoPipe& pipe, std::string& error);
bool writeAll(int fd, const void* data, size_t bytes);
// Closes the pipe and waits; true when ffmpeg finished cleanly.
bool finishVideo(VideoPipe& pipe);
