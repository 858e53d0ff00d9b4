#include <SDL.h>

#include <cstdio>
#include <utility>

#include "ptc/display.h"
#include "ptc/ptc.h"

namespace ptc {

DynamicError::DynamicError(std::string message) : message_(std::move(message)) {}
DynamicError::~DynamicError() = default;

void DynamicError::report() const {
    std::fprintf(stderr, "console error: %s\n", message_.c_str());
    std::fflush(stderr);
    // The box waits for the viewer; if it cannot be shown, stderr has it all.
    if (messageBoxPossible()) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Console error", message_.c_str(), nullptr);
    }
}

}  // namespace ptc
