#include <X11/Xlib.h>
#include <unistd.h>

#include <string>

#include "ptc/display_loss.h"
#include "ptc/error_report.h"

namespace ptc {

namespace {

// Xlib calls this from inside the call that found the connection gone, and
// must not get control back.
int onDisplayLost(Display* display) {
    const char* name = display != nullptr ? DisplayString(display) : "";
    writeConsoleError(std::string("lost the display ") + name + ": the X server closed the connection");
    _exit(0);  // the system releases the window, the sound device and the rest
}

}  // namespace

// Process-wide, and it replaces whatever the dialog's toolkit left installed.
void endShowOnDisplayLoss() { XSetIOErrorHandler(onDisplayLost); }

}  // namespace ptc
