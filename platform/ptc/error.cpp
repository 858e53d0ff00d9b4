#include <cstdio>
#include <utility>

#include "ptc/error_report.h"
#include "ptc/ptc.h"
#include "win/win.h"

namespace ptc {

DynamicError::DynamicError(std::string message) : message_(std::move(message)) {}
DynamicError::~DynamicError() = default;

void writeConsoleError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kConsoleErrorCaption, message.c_str());
    std::fflush(stderr);
}

// The system's message box: on stderr always, and in a box that waits for
// the viewer wherever one can be seen.
void DynamicError::report() const { MessageBoxA(nullptr, message_.c_str(), kConsoleErrorCaption, MB_OK); }

}  // namespace ptc
