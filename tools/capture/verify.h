#pragma once
// kx52-capture --verify FILE: renders again the span a lossless capture
// records and compares it with the file frame by frame. Exit status: 0 when
// every frame is equal (their count on stdout), 1 at the first frame that
// differs or cannot be decoded (its number on stdout), 2 when the file
// cannot be checked at all: not a video, a lossy capture, no record of how
// it was made, other music than it was made from, or cut short.
struct CaptureOptions;

int verifyCapture(const CaptureOptions& options);
