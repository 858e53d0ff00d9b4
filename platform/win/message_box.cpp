// MessageBoxA on Linux: the text on stderr always, and a box that waits for
// the viewer, drawn by GTK (it needs no fonts or helpers of the X server's),
// else by SDL. Only the OK button, whatever `type` asks for.
#include <gtk/gtk.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "win/gtk_session.h"
#include "win/message_box.h"
#include "win/win.h"

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

gboolean onKey(GtkWidget*, GdkEventKey* event, gpointer loop) {
    switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_Escape:
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return TRUE;
    default:
        return FALSE;
    }
}

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer loop) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return TRUE;
}

void onOk(GtkButton*, gpointer loop) { g_main_loop_quit(static_cast<GMainLoop*>(loop)); }

// A plain window rather than GtkMessageDialog, which complains on stderr
// about having no parent window: a message box here has none.
bool showGtkBox(const char* text, const char* caption) {
    if (!startGtk()) return false;
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), caption);
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);

    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    gtk_container_set_border_width(GTK_CONTAINER(column), 12);
    GtkWidget* label = gtk_label_new(text);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    GtkWidget* ok = gtk_button_new_with_label("OK");
    gtk_widget_set_halign(ok, GTK_ALIGN_CENTER);
    gtk_widget_set_size_request(ok, 80, -1);
    gtk_box_pack_start(GTK_BOX(column), label, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(column), ok, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window), column);

    g_signal_connect(ok, "clicked", G_CALLBACK(onOk), loop);
    g_signal_connect(window, "key-press-event", G_CALLBACK(onKey), loop);
    g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), loop);
    gtk_widget_grab_focus(ok);
    gtk_widget_show_all(window);
    gtk_window_present(GTK_WINDOW(window));
    g_main_loop_run(loop);

    closeGtkWindow(window);
    g_main_loop_unref(loop);
    return true;
}

}  // namespace

bool messageBoxWanted() {
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver == nullptr || (std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0);
}

int MessageBoxA(HWND, const char* text, const char* caption, UINT) {
    if (!text) text = "";
    if (!caption) caption = "";
    // Always on stderr too: the box may be unseen, and a log keeps it.
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    if (!messageBoxWanted()) return IDOK;
    // SDL's box, when GTK reaches no display, for a desktop GTK cannot serve;
    // where neither can show one, stderr has it all.
    if (!showGtkBox(text, caption)) SDL_ShowSimpleMessageBox(0, caption, text, nullptr);
    return IDOK;
}
