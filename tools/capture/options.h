#pragma once
// Command line of kx52-capture.
#include <string>
#include <vector>

struct CaptureOptions {
    std::string output;        // video file; empty when --raw-out is given
    std::string music = "kx52.ogg";
    int fps = 60;
    int width = 1280, height = 960;  // the 4:3 picture, crisp pixels
    double from = 0.0, to = 334.0;   // seconds of show time written out
    std::vector<double> downAt;      // show times at which Down is pressed
    std::string signalsOut, signalsIn, rawOut;
    // The show's noisy, lit picture is slow to encode at any preset: ultrafast
    // at 24 is four times as fast as veryfast at 20, with files no larger and
    // about 2 dB less PSNR (the whole show timed, and bench/capture/preset_study.sh).
    std::string preset = "ultrafast";  // x264's speed against size
    int crf = 24;                      // x264's quality: lower is better and larger
    bool help = false, version = false;
};

// Fills options from argv; on nonsense gives false and a one-line reason.
bool parseCaptureOptions(int argc, char** argv, CaptureOptions& options, std::string& error);

extern const char* const kCaptureUsage;
