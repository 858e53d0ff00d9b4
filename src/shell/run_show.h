#pragma once
// The show from start to end: audio library and music, set-up dialog, console,
// images, playback, the frame loop and its ends. Returns the exit code: 1 when
// the viewer cancels the dialog, 0 otherwise. It draws nothing itself and
// keeps no time of its own: the music's elapsed time is the show's clock.

int runShow(void* instance);
