#include <gtk/gtk.h>

#include "win/gtk_session.h"

bool startGtk() {
    static bool localeKept = false;
    static bool started = false;
    if (started) return true;
    // Allowed only before GTK's first start, even one that failed.
    if (!localeKept) gtk_disable_setlocale();
    localeKept = true;
    started = gtk_init_check(nullptr, nullptr);
    return started;
}

void closeGtkWindow(GtkWidget* window) {
    gtk_widget_destroy(window);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    gdk_display_sync(gdk_display_get_default());
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}
