// DialogBoxParamA: builds a GTK window from a template, runs it modally and
// takes it off the screen again before returning.
#include <gtk/gtk.h>

#include <string>

#include "dialog/dialog_state.h"
#include "dialog/dialog_template.h"
#include "dialog/dialog_units.h"
#include "win/gtk_session.h"

namespace {

constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// SimSun is not in Debian; AR PL UMing is the free Song (Ming) face closest
// to it, so it stands next in line whenever the template names SimSun.
std::string fontFamilies(const char* typeface) {
    std::string families = std::string("\"") + typeface + "\"";
    if (g_ascii_strcasecmp(typeface, "SimSun") == 0) families += ", \"AR PL UMing CN\"";
    return families;
}

// Runs on each item before anything is built. makeControl turns whatever is not an auto check box
// into a push button, so other button types have to be stopped here.
bool supportedItem(const DialogItemTemplate& item) {
    if (!item.windowClass || g_ascii_strcasecmp(item.windowClass, "Button") != 0) return false;
    uint32_t type = item.style & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_AUTOCHECKBOX;
}

// Scoped by the window's unique name, so only this dialog takes the font and
// the tighter spacing that lets controls fit their dialog-unit rectangles.
std::string dialogCss(const DialogTemplate& t, const std::string& name) {
    std::string font = "font-size: 11px;";
    if (t.style & DS_SETFONT) {
        // A template weight of 0 means no preference and becomes 400, the normal weight.
        int weight = t.weight == 0 ? 400 : t.weight;
        font = "font-family: " + fontFamilies(t.typeface) + "; font-size: " +
               std::to_string(pointsToPixels(t.pointSize)) + "px; font-weight: " +
               std::to_string(weight) + "; font-style: " + (t.italic ? "italic" : "normal") + ";";
    }
    return "#" + name + ", #" + name + " * { " + font + " }\n" +
           "#" + name + " button { padding: 0 2px; min-height: 0; min-width: 0; }\n" +
           "#" + name + " checkbutton { padding: 0; }\n";
}

// The layout takes its font from the window's style, so the style sheet must be installed and the
// window named before this runs; otherwise the controls would be sized for the theme's font.
DialogBaseUnits measureBaseUnits(GtkWidget* window) {
    PangoLayout* layout = gtk_widget_create_pango_layout(window, kAlphabet);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    return dialogBaseUnits(width, height);
}

// Calls the dialog procedure directly and returns when it has finished. The id travels in the low
// word and BN_CLICKED (0) in the high word, so id 2 arrives as wParam 2. `from` is null when the
// command comes from the keyboard or the close box.
void sendCommand(DialogState& dialog, int id, GtkWidget* from) {
    dialog.proc(handleOf(&dialog), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(from));
}

int controlId(GtkWidget* widget) {
    return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), "kx52-control-id"));
}

void onClicked(GtkButton* button, gpointer data) {
    sendCommand(*static_cast<DialogState*>(data), controlId(GTK_WIDGET(button)), GTK_WIDGET(button));
}

void onToggled(GtkToggleButton* box, gpointer data) {
    auto& dialog = *static_cast<DialogState*>(data);
    // GTK emits "toggled" from inside gtk_toggle_button_set_active, so the flag CheckDlgButton
    // holds during that call is enough to tell its changes from a user's click.
    if (dialog.settingCheck) return;
    // A click on an auto check box always lands on checked or unchecked.
    gtk_toggle_button_set_inconsistent(box, FALSE);
    sendCommand(dialog, controlId(GTK_WIDGET(box)), GTK_WIDGET(box));
}

// Enter presses the focused push button, else the default one, else IDOK;
// Escape is IDCANCEL: the standard dialog keyboard.
int enterCommand(const DialogState& dialog, GtkWidget* focus) {
    // Two passes, so a focused push button wins even over a default button listed before it. A
    // focused check box, or no focus at all, matches nothing here and falls through to the
    // default.
    for (const DialogControl& c : dialog.controls)
        if (c.pushButton && c.widget == focus) return c.id;
    for (const DialogControl& c : dialog.controls)
        if (c.defaultButton) return c.id;
    return IDOK;
}

gboolean onKeyPress(GtkWidget* window, GdkEventKey* event, gpointer data) {
    auto& dialog = *static_cast<DialogState*>(data);
    switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        sendCommand(dialog, enterCommand(dialog, gtk_window_get_focus(GTK_WINDOW(window))), nullptr);
        // TRUE stops GTK from handling the key as well; otherwise Enter on a focused button could
        // also click it and send a second command.
        return TRUE;
    case GDK_KEY_Escape:
        sendCommand(dialog, IDCANCEL, nullptr);
        return TRUE;
    default:
        return FALSE;
    }
}

// The close box asks; the dialog procedure decides, as with IDCANCEL.
gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data) {
    sendCommand(*static_cast<DialogState*>(data), IDCANCEL, nullptr);
    // TRUE keeps GTK from destroying the window; it stays up until the procedure calls EndDialog,
    // and DialogBoxParamA then closes it.
    return TRUE;
}

// Makes the widget for one item and records it in dialog.controls. The signal handlers hold the
// address of `dialog`, so it must stay in place for as long as the widget can emit.
GtkWidget* makeControl(DialogState& dialog, const DialogItemTemplate& item) {
    const char* text = item.title ? item.title : "";
    uint32_t type = item.style & BS_TYPEMASK;
    GtkWidget* widget;
    if (type == BS_AUTOCHECKBOX) {
        widget = gtk_check_button_new_with_label(text);
        // The box sits on the right of its text: what right-to-left layout does.
        if (item.exStyle & WS_EX_RIGHT) gtk_widget_set_direction(widget, GTK_TEXT_DIR_RTL);
        g_signal_connect(widget, "toggled", G_CALLBACK(onToggled), &dialog);
    } else {
        widget = gtk_button_new_with_label(text);
        g_signal_connect(widget, "clicked", G_CALLBACK(onClicked), &dialog);
    }
    // Only the low 16 bits of the id are kept, here and in the control list, to match what fits in
    // WM_COMMAND's low word: 0xFFFFFFFF becomes 65535.
    g_object_set_data(G_OBJECT(widget), "kx52-control-id", GINT_TO_POINTER(item.id & 0xFFFF));
    gtk_widget_set_can_focus(widget, (item.style & WS_TABSTOP) != 0);
    // Exempts a hidden control from the gtk_widget_show_all call that puts the dialog on screen.
    if (!(item.style & WS_VISIBLE)) gtk_widget_set_no_show_all(widget, TRUE);
    dialog.controls.push_back({static_cast<int>(item.id & 0xFFFF), widget, type == BS_AUTOCHECKBOX,
                               type != BS_AUTOCHECKBOX, type == BS_DEFPUSHBUTTON});
    return widget;
}

void buildWindow(DialogState& dialog, const DialogTemplate& t, const std::string& name) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    dialog.window = window;
    // Named before measureBaseUnits below, because the dialog's style rules select by this name.
    gtk_widget_set_name(window, name.c_str());
    gtk_window_set_title(GTK_WINDOW(window), t.title ? t.title : "");
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    // WS_CAPTION is two bits, 0x00C00000, so both have to be set; a plain non-zero test would
    // accept either one alone.
    gtk_window_set_decorated(GTK_WINDOW(window), (t.style & WS_CAPTION) == WS_CAPTION);
    gtk_window_set_deletable(GTK_WINDOW(window), (t.style & WS_SYSMENU) != 0);

    DialogBaseUnits units = measureBaseUnits(window);
    PixelRect frame = dialogUnitsToPixels(units, t.x, t.y, t.cx, t.cy);
    if (t.style & DS_CENTER)
        gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    else
        gtk_window_move(GTK_WINDOW(window), frame.x, frame.y);

    GtkWidget* client = gtk_fixed_new();
    // The template's size is given to the area inside the window, so a title bar comes on top of
    // it.
    gtk_widget_set_size_request(client, frame.width, frame.height);
    gtk_container_add(GTK_CONTAINER(window), client);
    // Template order is kept in dialog.controls, and the searches for the first tab stop and the
    // default button depend on it.
    for (const DialogItemTemplate& item : t.items) {
        GtkWidget* widget = makeControl(dialog, item);
        PixelRect r = dialogUnitsToPixels(units, item.x, item.y, item.cx, item.cy);
        gtk_widget_set_size_request(widget, r.width, r.height);
        gtk_fixed_put(GTK_FIXED(client), widget, r.x, r.y);
    }

    // A handler connected this way runs before the window's own key handling, so Enter and Escape
    // are seen here before the focused widget gets them.
    g_signal_connect(window, "key-press-event", G_CALLBACK(onKeyPress), &dialog);
    g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), &dialog);
}

// The first control that takes part in Tab order, in template order.
GtkWidget* firstTabStop(const DialogState& dialog) {
    // Focusability was set from WS_TABSTOP in makeControl, so it stands for that style here.
    for (const DialogControl& c : dialog.controls)
        if (gtk_widget_get_can_focus(c.widget)) return c.widget;
    return nullptr;
}

}  // namespace

// Rejects a missing procedure, a string name, an unknown template or an unsupported item with -1
// before starting GTK. After that it installs the style, builds the window, sends WM_INITDIALOG,
// runs a loop until EndDialog, and undoes the set-up.
INT_PTR DialogBoxParamA(HINSTANCE, LPCSTR templateName, HWND, DLGPROC proc, LPARAM initParam) {
    if (!proc || !IS_INTRESOURCE(templateName)) return -1;
    const DialogTemplate* t =
        findDialogResource(static_cast<unsigned>(reinterpret_cast<uintptr_t>(templateName)));
    if (!t) return -1;
    for (const DialogItemTemplate& item : t->items)
        if (!supportedItem(item)) return -1;

    if (!startGtk()) return -1;

    static int dialogCount = 0;
    // The counter gives each dialog its own name, so one opened from another's procedure does not
    // share its style rules.
    std::string name = "kx52-dialog-" + std::to_string(++dialogCount);
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, dialogCss(*t, name).c_str(), -1, nullptr);
    GdkScreen* screen = gdk_screen_get_default();
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

    // This local's address is the HWND and the data of the signal handlers, so it is neither
    // copied nor moved while the dialog lives.
    DialogState dialog;
    dialog.proc = proc;
    buildWindow(dialog, *t, name);
    // Registered before WM_INITDIALOG, since the procedure may already call CheckDlgButton or
    // EndDialog there and both look the handle up in the live list.
    addLiveDialog(&dialog);

    GtkWidget* focus = firstTabStop(dialog);
    INT_PTR systemFocus = proc(handleOf(&dialog), WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), initParam);
    // The procedure may have ended the dialog during WM_INITDIALOG. No loop existed to quit then,
    // so the flag is what keeps the window from being shown.
    if (!dialog.ended) {
        // A non-zero answer to WM_INITDIALOG accepts the offered focus; zero leaves the focus as
        // the procedure set it.
        if (systemFocus && focus) gtk_widget_grab_focus(focus);
        gtk_widget_show_all(dialog.window);
        gtk_window_present(GTK_WINDOW(dialog.window));
        dialog.loop = g_main_loop_new(nullptr, FALSE);
        g_main_loop_run(dialog.loop);
        g_main_loop_unref(dialog.loop);
        dialog.loop = nullptr;
    }

    // The handle leaves the live list first, so calls using it fail from here on, before the
    // window is closed and its style removed.
    removeLiveDialog(&dialog);
    closeGtkWindow(dialog.window);
    gtk_style_context_remove_provider_for_screen(screen, GTK_STYLE_PROVIDER(css));
    g_object_unref(css);
    return dialog.result;
}
