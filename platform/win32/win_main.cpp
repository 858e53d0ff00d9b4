// The program's entry on Windows: a graphical-subsystem program, so no
// console window opens beside the show. The command line is not read.
#include <windows.h>

// The show itself, which the shell defines; declared here so that this layer
// needs nothing of the shell's headers (a mismatch fails at link time, the
// name being mangled with its parameters).
int runShow(void* instance);

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return runShow(instance); }
