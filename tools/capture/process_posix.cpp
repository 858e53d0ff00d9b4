/*
 * Turns SIGINT and SIGTERM into a flag to be polled, and ignores SIGPIPE and SIGXFSZ.
 */
#include "process.h"

#include <csignal>
#include <unistd.h>

namespace {
// Nothing clears it, so a request stays visible to later polls.
volatile std::sig_atomic_t interrupted = 0;
void onInterrupt(int) { interrupted = 1; }
}  // namespace

void prepareProcessSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
}

bool interruptRequested() { return interrupted != 0; }

bool stderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }
