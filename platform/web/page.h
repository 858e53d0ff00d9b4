#pragma once
// What the program tells the page about the run (the page's script keeps
// window.kx52Page for viewers' tools and tests), and the frame loop in the
// browser's rhythm.

// The dialog has been answered: OK starts the show.
void pageDialogAnswered(bool accepted);
// The run has ended: how ("escape", "cancelled", ...) and the exit code the
// desktop program would have returned.
void pageRunEnded(const char* how, int exitCode);

// Runs pass(context) once per animation frame until it returns false, then
// ended(context). Returns at once: the page's animation frames drive it.
void runFrames(bool (*pass)(void* context), void* context, void (*ended)(void* context));
