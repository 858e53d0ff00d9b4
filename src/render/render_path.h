#pragma once
// Which implementation of the stages renderFrame and the stage functions run.
// Every path gives the same bits; the fast ones only compute them otherwise.
// The best path this CPU runs is chosen at the first frame.
enum class RenderPath { reference, sse2, avx2, avx512 };
// Every path, slowest first.
constexpr RenderPath kRenderPaths[] = {RenderPath::reference, RenderPath::sse2, RenderPath::avx2, RenderPath::avx512};

// Built into this program and supported by this CPU.
bool renderPathRuns(RenderPath path);
RenderPath bestRenderPath();
// For tests and benchmarks: false, and nothing changes, if the path cannot run here.
bool useRenderPath(RenderPath path);
RenderPath currentRenderPath();
const char* renderPathName(RenderPath path);
