#pragma once
// The show split at the points where a host must get control back: before the
// set-up dialog, after it, and after every pass of the frame loop. The desktop
// drives the steps in a plain loop (runShow); a browser drives them from its
// own events. The start-up order, the ends and their release orders are the
// same either way.
#include <memory>

#include "audio/frame_signals.h"
#include "audio/music_player.h"
#include "ptc/ptc.h"
#include "shell/show_settings.h"

class ShowRun {
public:
    ShowRun();
    ~ShowRun();

    // The audio library and the music. False when the run has ended.
    bool openMusic();
    // The dialog's choices; the dialog edits them in place before afterDialog.
    ShowSettings& settings() { return settings_; }
    // The dialog's answer, then the mute, the console, the images and the
    // start of playback. False when the run has ended.
    bool afterDialog(bool accepted);
    // One pass of the frame loop. False once the show has ended.
    bool pass();

    bool ended() const { return end_ != nullptr; }
    // The process's exit code once ended: 1 when the viewer cancelled, else 0.
    int exitCode() const { return exitCode_; }
    // "cancelled", "escape", "time", "early key", "console error" or
    // "wrong audio library"; null while the run goes on.
    const char* endName() const { return end_; }
    // The record the frames are drawn from, for hosts that show it.
    const FrameSignals& signals() const { return signals_; }

private:
    bool end(const char* how, int code);
    void release();  // surface, format, console: the reverse of their creation
    bool consoleFailed(const ptc::DynamicError& error);

    ShowSettings settings_;
    MusicPlayer player_;
    FrameSignals signals_;  // one record for the run: the selectors persist between frames
    std::unique_ptr<ptc::Console> console_;
    std::unique_ptr<ptc::Format> format_;
    std::unique_ptr<ptc::Surface> surface_;
    const char* end_ = nullptr;
    int exitCode_ = 0;
};
