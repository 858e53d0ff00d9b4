#pragma once
// Losing the desktop in the middle of the show. Xlib's own answer, and the
// set-up dialog toolkit's, is to exit with code 1 from inside a drawing call,
// which reads as a cancelled dialog. Ours is the console-error end: the report
// on stderr (there is no display left for a box) and exit code 0, at once,
// since no call on the lost display can be unwound through Xlib safely.

namespace ptc {

// Takes over the handling of a lost display for the rest of the run.
void endShowOnDisplayLoss();

}  // namespace ptc
