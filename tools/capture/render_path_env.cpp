// KX52_RENDER_PATH=reference|sse2|avx2|avx512 makes the capture render with
// that path instead of the best one, so that each path's frames can be
// compared between builds (tests/win32/frames_test.sh). Chosen before main
// runs; a path this build or processor cannot run ends the program at once.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/render_path.h"

namespace {

bool chooseFromEnvironment() {
    const char* wanted = std::getenv("KX52_RENDER_PATH");
    if (!wanted || !*wanted) return false;
    for (RenderPath p : kRenderPaths) {
        if (std::strcmp(wanted, renderPathName(p)) != 0) continue;
        if (!useRenderPath(p)) break;
        std::fprintf(stderr, "kx52-capture: render path %s\n", renderPathName(p));
        return true;
    }
    std::fprintf(stderr, "kx52-capture: KX52_RENDER_PATH=%s cannot run here\n", wanted);
    std::exit(2);
}

[[maybe_unused]] const bool chosen = chooseFromEnvironment();

}  // namespace
