#pragma once
// GTK for the whole process, shared by the set-up dialog and the message
// boxes: started once, on first need, and never allowed to switch the
// process to the user's locale (number formatting must not change).

// True once GTK runs on a display it has reached; false, and no side effect
// beyond GTK's own, when no display can be reached (it tries again next time).
bool startGtk();

typedef struct _GtkWidget GtkWidget;

// Takes a window off the X server's screen at once, not just out of GTK's
// books: another window of this process (the console) may open next.
void closeGtkWindow(GtkWidget* window);
