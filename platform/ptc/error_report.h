#pragma once
// The console error's report as a line on stderr, for where no box can be
// shown; the same line the message box of DynamicError::report writes.
#include <string>

namespace ptc {

constexpr const char* kConsoleErrorCaption = "Console error";

void writeConsoleError(const std::string& message);

}  // namespace ptc
