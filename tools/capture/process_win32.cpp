// process.h on Windows: Ctrl+C, Ctrl+Break and a console's closing only set
// the flag the frame loop reads; a failed write already comes back as an
// error here (there is no SIGPIPE).
#include "process.h"

#include <cstdio>
#include <io.h>
#include <windows.h>

namespace {
volatile LONG interrupted = 0;

BOOL WINAPI onConsoleEvent(DWORD) {
    InterlockedExchange(&interrupted, 1);
    return TRUE;
}
}  // namespace

void prepareProcessSignals() { SetConsoleCtrlHandler(onConsoleEvent, TRUE); }

bool interruptRequested() { return interrupted != 0; }

bool stderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }
