/*
 * Drives the music player and the renderer by a clock that moves once per frame, so a slow render
 * cannot shift the show. open() connects the offline audio layer to either the music or a replayed
 * record, then starts the player. Each next() sets the clock, reads the signals, draws the
 * picture, applies the Down presses and fills the record. The picture and the record share one
 * State and are overwritten by the following frame.
 */
#include "show_frames.h"

#include <algorithm>
#include <cstring>

#include "assets/asset_catalogue.h"
#include "audio/music_player.h"
#include "audio/signals.h"
#include "bass/bass_errors.h"
#include "down_presses.h"
#include "music_timeline.h"
#include "offline_audio.h"
#include "render/render_frame.h"

struct ShowFrames::State {
    ShowSource source;
    MusicTimeline music;
    bool musicOpen = false;
    SignalsReader replay;
    SignalsRecord replayed, out;
    MusicPlayer player;
    bool playing = false;
    std::vector<uint32_t> surface = std::vector<uint32_t>(320 * 200, 0);  // row 199 is never drawn: it stays black
    FrameSignals signals;
    size_t nextDown = 0;
    int64_t k = 0;

    // The offline layer was handed pointers to music and replayed, which live in this State. They
    // are withdrawn here, before the members are destroyed, and after the player has stopped.
    ~State() {
        if (playing) player.stop();
        offlineUseMusic(nullptr);
        offlineReplay(nullptr);
    }
};

ShowFrames::ShowFrames() : s_(std::make_unique<State>()) {}
ShowFrames::~ShowFrames() = default;

bool ShowFrames::open(const ShowSource& source, std::string& error) {
    State& s = *s_;
    s.source = source;
    // next() walks the presses with one index that only moves forward, so they must be in time
    // order.
    std::sort(s.source.downAt.begin(), s.source.downAt.end());
    const bool replaying = !source.signalsIn.empty();
    if (replaying && !s.replay.open(source.signalsIn, error)) return false;
    // The music is decoded as the show time moves on: for the analysis, and
    // for a sound track, which loops it exactly as the analysis does.
    if (!replaying || source.openMusic) {
        const int problem = s.music.open(source.music.c_str());
        if (problem != kBassOk) {
            error = "cannot play music file " + source.music + ": " + musicFileProblem(problem);
            return false;
        }
        s.musicOpen = true;
    }
    offlineUseMusic(replaying ? nullptr : &s.music);
    offlineReplay(replaying ? &s.replayed : nullptr);
    offlineSetClock(0);
    loadAssets();
    s.player.open();
    s.player.start();
    s.playing = true;
    return true;
}

int64_t ShowFrames::recordedFrames() const { return s_->replay.count(); }

MusicTimeline* ShowFrames::music() { return s_->musicOpen ? &s_->music : nullptr; }

int ShowFrames::next(std::string& error) {
    State& s = *s_;
    const bool replaying = !s.source.signalsIn.empty();
    if (replaying) {
        // At the end or on an error it returns before the clock, the picture or k changes, so the
        // last rendered frame stays available.
        const int got = s.replay.next(s.replayed, error);
        if (got <= 0) return got;
    }
    // The clock advances exactly 1000 / fps ms per frame (whole ms, as the show's clock).
    const int32_t elapsed = replaying ? s.replayed.elapsed : int32_t(s.k * 1000 / s.source.fps);
    offlineSetClock(s.player.startTime + uint32_t(elapsed));
    s.player.readSignals(s.signals);
    renderFrame(s.surface.data(), s.signals);
    ++s.k;

    // The key drain after this frame.
    uint32_t pressed = 0;
    if (replaying) {
        pressed = s.replayed.downs;
    } else {
        // A press counts after the first frame whose time has reached it. At 60 fps a press at
        // 0.04 s is passed over at frame 2 (33 ms) and taken after frame 3 (50 ms), too late for
        // that frame's picture.
        const auto& downs = s.source.downAt;
        while (s.nextDown < downs.size() && downs[s.nextDown] * 1000.0 <= elapsed) ++s.nextDown, ++pressed;
    }
    pressDown(s.signals, pressed);

    s.out.elapsed = s.signals.elapsedTime;
    s.out.levelWord = offlineLastLevelWord();
    std::memcpy(s.out.spectrum, s.signals.spectrum, sizeof s.out.spectrum);
    s.out.downs = pressed;
    return 1;
}

const uint32_t* ShowFrames::picture() const { return s_->surface.data(); }

const SignalsRecord& ShowFrames::record() const { return s_->out; }
