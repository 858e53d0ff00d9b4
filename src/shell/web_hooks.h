#pragma once
// The run of a web page, which outlives main, and what the page's script can
// ask of it (C functions the page calls by name).
#include "shell/show_run.h"

ShowRun& webShow();

extern "C" {
// The last frame's signals: 0 elapsed time, 1 level, 2 card selector,
// 3 strip index, 4 the sum of the spectrum's bins.
double kx52_signal(int which);
// Milliseconds taken to draw n frames of varied made-up signals with the
// real renderer into a buffer of its own; the show's images and working
// layers are as they were afterwards.
double kx52_render_bench(int frames);
}
