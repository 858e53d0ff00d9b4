#include "bass/output.h"

#include <chrono>

#include <SDL.h>

#include "bass/analysis.h"
#include "bass/bass_errors.h"

int Output::open(bool wantDevice, FillFn fill, void* context) {
    fill_ = fill;
    context_ = context;
    paused_ = true;
    int error = kBassOk;
    if (wantDevice) {
        // SDL's audio start-up would otherwise install SIGINT and SIGTERM
        // handlers that swallow Ctrl+C for the rest of the run.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = kBassErrorDriver;
        } else {
            audioInitialised_ = true;
            SDL_AudioSpec want{};
            want.freq = kSampleRate;
            want.format = AUDIO_F32SYS;
            want.channels = 2;
            want.samples = kBufferFrames;
            want.callback = deviceCallback;
            want.userdata = this;
            SDL_AudioSpec have{};
            // No changes allowed: SDL converts to whatever the device takes.
            device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (device_ == 0) {
                error = kBassErrorDevice;
            } else {
                // The callback fills one buffer while the one before it plays.
                latency_ = have.samples;
            }
        }
    }
    if (device_ == 0) {
        if (audioInitialised_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            audioInitialised_ = false;
        }
        latency_ = 0;  // nothing queued: the clock's hand-over is the moment it is "heard"
        clockBuffer_.assign(kBufferFrames * 2, 0.0f);
        clockPaused_ = true;
        clockQuit_ = false;
        try {
            clockThread_ = std::thread([this] { runSilentClock(); });
        } catch (...) {
            return kBassErrorSystem;
        }
    }
    return error;
}

void Output::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for the callback thread to end
        device_ = 0;
    }
    if (audioInitialised_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInitialised_ = false;
    }
    if (clockThread_.joinable()) {
        clockQuit_ = true;
        clockThread_.join();
    }
    paused_ = true;
}

void Output::pause(bool paused) {
    paused_ = paused;
    if (device_ != 0) {
        SDL_PauseAudioDevice(device_, paused ? 1 : 0);
    } else {
        std::lock_guard<std::mutex> hold(clockMutex_);
        clockPaused_ = paused;
    }
}

void Output::lock() {
    if (device_ != 0) {
        SDL_LockAudioDevice(device_);
    } else {
        clockMutex_.lock();
    }
}

void Output::unlock() {
    if (device_ != 0) {
        SDL_UnlockAudioDevice(device_);
    } else {
        clockMutex_.unlock();
    }
}

void Output::deviceCallback(void* self, uint8_t* bytes, int length) {
    auto* out = static_cast<Output*>(self);
    out->fill_(reinterpret_cast<float*>(bytes), uint32_t(length) / (2 * sizeof(float)), out->context_);
}

void Output::runSilentClock() {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(int64_t(kBufferFrames) * 1000000000 / kSampleRate);
    auto next = Clock::now();
    while (!clockQuit_) {
        bool ran = false;
        {
            std::lock_guard<std::mutex> hold(clockMutex_);
            if (!clockPaused_) {
                fill_(clockBuffer_.data(), kBufferFrames, context_);
                ran = true;
            }
        }
        // After a pause, restart the pace from now instead of catching up.
        next = ran ? next + period : Clock::now() + period;
        std::this_thread::sleep_until(next);
    }
}
