#include "shell/run_show.h"

#include <cstdint>

#include "assets/asset_catalogue.h"
#include "assets/icon.h"
#include "audio/frame_signals.h"
#include "audio/music_player.h"
#include "audio/music_search.h"
#include "audio/signals.h"
#include "ptc/ptc.h"
#include "render/render_frame.h"
#include "shell/show_settings.h"

namespace {

constexpr int32_t kShowLength = 334000;  // ms of music; the show ends after it

}  // namespace

int runShow(void* instance) {
    ShowSettings settings;
    MusicPlayer player;
    FrameSignals signals;  // one record for the run: the selectors persist between frames

    player.music = findShowMusic();
    if (!player.open()) return 0;  // wrong audio library; it has told the viewer
    if (!runSetupDialog(settings, instance)) return 1;
    if (!settings.sound) player.mute();

    // Every end below releases the console objects in reverse order of their
    // creation by leaving their scope; only the Escape and time ends close
    // the console and stop the music first.
    try {
        ptc::Console console;
        ptc::Format format(32, 0xff0000, 0x00ff00, 0x0000ff, 0);
        console.option(settings.fullscreen ? "fullscreen output" : "windowed output");
        console.option("hide cursor");
        console.icon(showIcon, 32);
        console.open("kx52", 320, 200, format, 0);
        ptc::Surface surface(console.width(), console.height(), format);

        loadAssets();
        player.start();  // only now, so loading does not count towards the show's time

        for (;;) {
            if (console.key()) return 0;  // a key was waiting: early-key end

            player.readSignals(signals);
            renderFrame(static_cast<uint32_t*>(surface.lock()), signals);
            surface.unlock();
            surface.copy(console);
            console.update();

            while (console.key()) {
                const ptc::Key key = console.read();
                if (key.code() == ptc::Key::kEscape) {
                    console.close();
                    player.stop();
                    return 0;  // the key, then surface, format and console go here
                }
                if (key.code() == ptc::Key::kDown) stepCardSelector(signals);
            }

            if (signals.elapsedTime > kShowLength) {
                console.close();
                player.stop();
                return 0;
            }
        }
    } catch (const ptc::DynamicError& error) {
        error.report();  // the music is left playing; the process ends with the return
        return 0;
    }
}
