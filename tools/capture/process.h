#pragma once
// What the capture needs of its own process. The POSIX calls live in
// process_posix.cpp; a Windows build supplies its own counterpart.

// Failed writes come back as errors instead of signals (a reader that went
// away, a file-size limit), and Ctrl+C or a termination request only sets a
// flag that the frame loop reads, so the outputs can be cleaned up.
void prepareProcessSignals();
bool interruptRequested();

bool stderrIsTerminal();
