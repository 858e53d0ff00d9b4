// Windows always has a desktop to open a window on, whatever the
// environment says.
#include "ptc/display.h"

namespace ptc {

bool displayChosen() { return true; }

}  // namespace ptc
