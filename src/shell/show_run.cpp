#include "shell/show_run.h"

#include <cstdint>

#include "assets/asset_catalogue.h"
#include "assets/icon.h"
#include "audio/signals.h"
#include "render/render_frame.h"

namespace {

constexpr int32_t kShowLength = 334000;  // ms of music; the show ends after it

}  // namespace

ShowRun::ShowRun() = default;

ShowRun::~ShowRun() { release(); }

bool ShowRun::end(const char* how, int code) {
    end_ = how;
    exitCode_ = code;
    return false;
}

void ShowRun::release() {
    surface_.reset();
    format_.reset();
    console_.reset();
}

// The objects made so far go first, then the console layer tells the viewer;
// the music is left playing.
bool ShowRun::consoleFailed(const ptc::DynamicError& error) {
    release();
    error.report();
    return end("console error", 0);
}

bool ShowRun::openMusic() {
    player_.music = findShowMusic();
    if (!player_.open()) return end("wrong audio library", 0);  // it has told the viewer
    return true;
}

bool ShowRun::afterDialog(bool accepted) {
    if (!accepted) return end("cancelled", 1);
    if (!settings_.sound) player_.mute();
    try {
        console_ = std::make_unique<ptc::Console>();
        format_ = std::make_unique<ptc::Format>(32, 0xff0000, 0x00ff00, 0x0000ff, 0);
        console_->option(settings_.fullscreen ? "fullscreen output" : "windowed output");
        console_->option("hide cursor");
        console_->icon(showIcon, 32);
        console_->open("kx52", 320, 200, *format_, 0);
        surface_ = std::make_unique<ptc::Surface>(console_->width(), console_->height(), *format_);

        loadAssets();
        player_.start();  // only now, so loading does not count towards the show's time
        return true;
    } catch (const ptc::DynamicError& error) {
        return consoleFailed(error);
    }
}

bool ShowRun::pass() {
    if (ended()) return false;
    try {
        ptc::Console& console = *console_;
        ptc::Surface& surface = *surface_;
        if (console.key()) {
            release();
            return end("early key", 0);  // a key was waiting: no close, no stop
        }

        player_.readSignals(signals_);
        renderFrame(static_cast<uint32_t*>(surface.lock()), signals_);
        surface.unlock();
        surface.copy(console);
        console.update();

        while (console.key()) {
            bool escape = false;
            {
                const ptc::Key key = console.read();
                if (key.code() == ptc::Key::kEscape) {
                    console.close();
                    player_.stop();
                    escape = true;  // keys still waiting behind it are never read
                } else if (key.code() == ptc::Key::kDown) {
                    stepCardSelector(signals_);
                }
            }  // the key is released here, before the surface, format and console
            if (escape) {
                release();
                return end("escape", 0);
            }
        }

        if (signals_.elapsedTime > kShowLength) {
            console.close();
            player_.stop();
            release();
            return end("time", 0);
        }
        return true;
    } catch (const ptc::DynamicError& error) {
        return consoleFailed(error);
    }
}
