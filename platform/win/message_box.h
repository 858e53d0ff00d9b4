#pragma once
// When MessageBoxA shows a box as well as writing to stderr: a desktop is
// named (DISPLAY or WAYLAND_DISPLAY) and SDL_VIDEODRIVER does not ask for a
// headless driver, which runs have only when nobody is there to answer.
bool messageBoxWanted();
