// The program's entry on Windows: a graphical-subsystem program, so no
// console window opens beside the show. The command line is not read.
#include <windows.h>

#include "shell/run_show.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return runShow(instance); }
