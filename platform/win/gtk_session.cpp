#include <X11/Xlib.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>

#include "win/gtk_session.h"

namespace {

// GTK's own handler for a lost X display exits with code 1, which reads as a
// cancelled set-up dialog. Losing the display is no choice of the viewer's:
// say so and end with 0. Nothing can be unwound through Xlib, so at once;
// the console puts its own handler in place of this one when it opens.
int onDisplayLost(Display* display) {
    std::fprintf(stderr, "kx52: lost the display %s: the X server closed the connection\n",
                 display != nullptr ? DisplayString(display) : "");
    std::fflush(stderr);
    _exit(0);
}

}  // namespace

bool startGtk() {
    static bool localeKept = false;
    static bool started = false;
    if (started) return true;
    // Allowed only before GTK's first start, even one that failed.
    if (!localeKept) gtk_disable_setlocale();
    localeKept = true;
    // The dialog draws nothing with OpenGL, yet GTK would load it to look at
    // its visuals: without a graphics card that maps a whole compiler (about
    // 50 MB resident) for nothing. A GDK_GL the viewer set stands.
    g_setenv("GDK_GL", "disable", FALSE);
    started = gtk_init_check(nullptr, nullptr);
    if (started) XSetIOErrorHandler(onDisplayLost);  // in place of GTK's, set as it opened the display
    return started;
}

void closeGtkWindow(GtkWidget* window) {
    gtk_widget_destroy(window);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    gdk_display_sync(gdk_display_get_default());
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}
