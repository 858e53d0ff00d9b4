// Where the desktop is not an X server, SDL reports its loss through failing
// calls, which already end the show with a console error.
#include "ptc/display_loss.h"

namespace ptc {

void endShowOnDisplayLoss() {}

}  // namespace ptc
