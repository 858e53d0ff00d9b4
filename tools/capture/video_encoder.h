#pragma once
// The video file, encoded and muxed in this process with Debian's ffmpeg
// libraries: H.264 (libx264) from the scaled frames, or losslessly in RGB
// (libx264rgb) from the picture itself; the sound track in AAC, or in FLAC
// beside the lossless picture.
// No frame crosses a pipe: at 1280x960 that was 110 MB a second of copying,
// about a sixth of the whole capture's time.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct VideoJob {
    std::string output;  // a file to write; empty: written front to back to outputFd
    int outputFd = -1;
    std::string format;  // the container's name in libavformat
    int fps = 60, width = 1280, height = 960;
    std::string preset = "ultrafast";
    int crf = 24;
    // The picture exactly: width x height words 0x00RRGGBB in, shown 4:3;
    // preset and crf are not used.
    bool lossless = false;
    std::map<std::string, std::string> tags;  // the file's own metadata
};

// What --help adds after the usage: empty where videos are made, else what
// this build cannot write and why.
extern const char* const kVideoOutputsNote;

// The container for a video file's extension (no dot); null when the tool
// does not make that kind of file.
const char* containerFormat(const std::string& ext);

class VideoEncoder {
public:
    VideoEncoder();
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Opens the encoders and the output; false and a one-line reason if not.
    bool start(const VideoJob& job, std::string& error);
    // Where the next frame goes: yuv420p planes, Y then U then V, each packed
    // (FrameScaler's layout); lossless, the picture's words.
    uint8_t* frame();
    // The sound track, 44,100 Hz stereo floats, interleaved; each frame's
    // sound is added before the frame.
    void addSound(const float* stereo, size_t frames);
    // Queues the frame filled in through frame(), with the sound added since
    // the last one, for the encoding thread; false once encoding has failed.
    bool addFrame(std::string& error);
    // Encodes what the encoders still hold and completes the file.
    bool finish(std::string& error);
    // Bytes written to the file so far.
    int64_t bytesWritten() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};
