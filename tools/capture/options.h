#pragma once
// Command line of kx52-capture.
#include <string>
#include <vector>

// The sharing default: the knee of bench/capture/preset_study.sh's study
// (bench/capture/preset_study.md).
constexpr const char* kDefaultPreset = "ultrafast";
constexpr int kDefaultCrf = 28;

struct CaptureOptions {
    std::string output;        // video file; empty when --raw-out or --verify is given
    std::string music = "kx52.ogg";
    int fps = 60;
    int width = 1280, height = 960;  // the 4:3 picture, crisp pixels
    double from = 0.0, to = 334.0;   // seconds of show time written out
    std::vector<double> downAt;      // show times at which Down is pressed
    std::string signalsOut, signalsIn, rawOut;
    std::string preset = kDefaultPreset;  // x264's speed against size
    int crf = kDefaultCrf;                // x264's quality: lower is better and larger
    // The picture at its own size, RGB, exact: libx264rgb at qp 0 and the
    // fastest preset. FFV1 makes files about a quarter smaller but encodes a
    // frame 2.7 times slower, too slow for ten times real time on two cores
    // (README, "Benchmarks").
    bool lossless = false;
    std::string verify;  // a lossless capture to check against a new render
    bool help = false, version = false;
};

// Fills options from argv; on nonsense gives false and a one-line reason.
bool parseCaptureOptions(int argc, char** argv, CaptureOptions& options, std::string& error);

std::string captureUsage();
