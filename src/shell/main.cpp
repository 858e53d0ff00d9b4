// The program's entry: the command line is not read.
#include "shell/run_show.h"

int main() { return runShow(nullptr); }
