#include "bass/output.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include <SDL.h>

#include "bass/analysis.h"
#include "bass/bass_errors.h"
#include "bass/driver_order.h"

namespace {

// How often the watcher looks at the device: a lost one is replaced by the
// clock within this, after SDL has noticed.
constexpr auto kWatchPeriod = std::chrono::milliseconds(20);
// How long close() waits for a watcher that is inside a driver's connect; a
// server that accepts and never answers must not hold up the show's end.
constexpr auto kCloseWait = std::chrono::seconds(1);
// How far behind its pace the silent clock may fall before it starts afresh.
constexpr auto kClockBacklog = std::chrono::milliseconds(100);

int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int Output::open(bool wantDevice, FillFn fill, void* context) {
    fill_ = fill;
    context_ = context;
    paused_ = true;
    {
        std::lock_guard<std::mutex> hold(fillMutex_);
        player_ = Player::Clock;
        generation_ = 0;
        clockRejoin_ = false;
        clockPaused_ = true;
        quit_ = false;
    }
    deviceCallNs_ = -1;
    devicePlayed_ = false;
    losses_ = 0;
    reopens_ = 0;
    played_.clear();
    order_.clear();
    untried_.clear();
    clockBuffer_.assign(kBufferFrames * 2, 0.0f);
    watchQuit_ = false;
    watchDone_ = false;

    int error = kBassOk;
    if (wantDevice) {
        // SDL's audio start-up would otherwise install SIGINT and SIGTERM
        // handlers that swallow Ctrl+C for the rest of the run.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        std::vector<std::string> available;
        for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) available.push_back(SDL_GetAudioDriver(i));
        const char* chosen = SDL_GetHint(SDL_HINT_AUDIODRIVER);
        order_ = driverOrder(chosen != nullptr && *chosen != '\0', available);
        untried_ = order_;
        error = openNext();
        if (error == kBassOk) {
            std::lock_guard<std::mutex> hold(fillMutex_);
            player_ = Player::Device;  // from its first callback, as the show starts
        }
    }
    try {
        clockThread_ = std::thread([this] { runClock(); });
        // Only a device that opened is watched: with none at the start there
        // is no sound system to come back.
        if (device_ != 0) watchThread_ = std::thread([this] { runWatch(); });
    } catch (...) {
        return kBassErrorSystem;
    }
    return error;
}

int Output::openNext() {
    int error = kBassErrorDriver;
    while (!untried_.empty()) {
        const std::string name = untried_.front();
        untried_.erase(untried_.begin());
        if (driverUp_) {
            SDL_AudioQuit();
            driverUp_ = false;
        }
        if (SDL_AudioInit(name.empty() ? nullptr : name.c_str()) != 0) continue;
        driverUp_ = true;
        const char* current = SDL_GetCurrentAudioDriver();
        const std::string actual = current ? current : name;
        // SDL's own choice is not tried a second time under its name.
        untried_.erase(std::remove(untried_.begin(), untried_.end(), actual), untried_.end());

        auto tag = std::make_unique<DeviceTag>();
        tag->out = this;
        tag->generation = generation_;  // only this thread changes it
        SDL_AudioSpec want{};
        want.freq = kSampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = kBufferFrames;
        want.callback = deviceCallback;
        want.userdata = tag.get();
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the device takes.
        const uint32_t id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (id == 0) {
            error = kBassErrorDevice;
            continue;
        }
        {
            std::lock_guard<std::mutex> hold(fillMutex_);
            // The callback fills one buffer while the one before it plays.
            tag->latency = have.samples;
        }
        deviceCallNs_ = -1;
        devicePlayed_ = false;
        std::lock_guard<std::mutex> hold(deviceMutex_);
        device_ = id;
        driver_ = actual;
        tag_ = std::move(tag);
        watch_.started(nowNs());
        SDL_PauseAudioDevice(id, paused_ ? 1 : 0);
        return kBassOk;
    }
    return error;
}

void Output::retireDevice(uint32_t id, int64_t nowNs) {
    {
        std::lock_guard<std::mutex> hold(deviceMutex_);
        device_ = 0;
        watch_.failed(nowNs);  // the first attempt to open one again comes a little later
    }
    {
        std::lock_guard<std::mutex> hold(fillMutex_);
        ++generation_;  // whatever SDL still calls back with plays nothing
        if (player_ == Player::Device) {
            player_ = Player::Clock;
            clockRejoin_ = true;
        }
    }
    clockWake_.notify_all();
    ++losses_;
    SDL_CloseAudioDevice(id);  // waits for its callback thread, which never waits for us
    tag_.reset();
    if (devicePlayed_) played_ = driver_;
}

void Output::close() {
    paused_ = true;  // a device the watcher opens from now on stays silent
    bool watcherEnded = true;
    if (watchThread_.joinable()) {
        std::unique_lock<std::mutex> hold(watchMutex_);
        watchQuit_ = true;
        watchWake_.notify_all();
        watcherEnded = watchWake_.wait_for(hold, kCloseWait, [this] { return watchDone_; });
        hold.unlock();
        if (watcherEnded) {
            watchThread_.join();
        } else {
            // Inside a connect that does not answer: it stops at its next look,
            // and SDL is left as it is, the process being about to end.
            watchThread_.detach();
        }
    }
    if (clockThread_.joinable()) {
        {
            std::lock_guard<std::mutex> hold(fillMutex_);
            quit_ = true;
        }
        clockWake_.notify_all();
        clockThread_.join();
    }
    if (watcherEnded) {
        uint32_t id = 0;
        {
            std::lock_guard<std::mutex> hold(deviceMutex_);
            id = device_;
            device_ = 0;
        }
        if (id != 0) SDL_CloseAudioDevice(id);  // waits for the callback thread to end
        tag_.reset();
        if (driverUp_) {
            SDL_AudioQuit();
            driverUp_ = false;
        }
    }
}

void Output::pause(bool paused) {
    paused_ = paused;
    {
        std::lock_guard<std::mutex> hold(deviceMutex_);
        if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
        if (!paused) watch_.started(nowNs());
    }
    {
        std::lock_guard<std::mutex> hold(fillMutex_);
        clockPaused_ = paused;
    }
    clockWake_.notify_all();
}

void Output::deviceCallback(void* p, uint8_t* bytes, int length) {
    const DeviceTag& tag = *static_cast<DeviceTag*>(p);
    Output& out = *tag.out;
    auto* stereo = reinterpret_cast<float*>(bytes);
    const uint32_t frames = uint32_t(length) / (2 * sizeof(float));
    const int64_t now = nowNs();
    std::lock_guard<std::mutex> hold(out.fillMutex_);
    if (tag.generation != out.generation_) {
        std::memset(bytes, 0, size_t(length));  // a lost device SDL still runs
        return;
    }
    const int64_t previous = out.deviceCallNs_.exchange(now);
    bool rejoin = false;
    if (out.player_ != Player::Device) {
        // A device opened again: the clock plays on until this one calls back
        // steadily, then the music moves over to it where the clock has reached.
        if (!DeviceWatch::steady(previous, now)) {
            std::memset(bytes, 0, size_t(length));
            return;
        }
        out.player_ = Player::Device;
        rejoin = true;
        ++out.reopens_;
    }
    out.devicePlayed_ = true;
    out.fill_(HandOver{stereo, frames, tag.latency, rejoin}, out.context_);
}

void Output::runClock() {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(int64_t(kBufferFrames) * 1000000000 / kSampleRate);
    std::unique_lock<std::mutex> hold(fillMutex_);
    auto next = Clock::now();
    bool running = false;
    while (!quit_) {
        if (player_ != Player::Clock || clockPaused_) {
            running = false;
            clockWake_.wait(hold);
            continue;
        }
        // After a pause, or on taking over from a lost device, the pace starts
        // from now instead of catching up.
        if (!running) next = Clock::now();
        running = true;
        if (Clock::now() < next) {
            clockWake_.wait_until(hold, next);
            continue;
        }
        const bool rejoin = clockRejoin_;
        clockRejoin_ = false;
        fill_(HandOver{clockBuffer_.data(), kBufferFrames, 0, rejoin}, context_);
        next += period;
        // Held up for long (a loaded machine): no burst to catch up, the music
        // keeps its place by the clock all the same.
        if (Clock::now() - next > kClockBacklog) next = Clock::now();
        // Others may want the lock between two hand-overs.
        hold.unlock();
        std::this_thread::yield();
        hold.lock();
    }
}

void Output::runWatch() {
    std::unique_lock<std::mutex> sleep(watchMutex_);
    while (!watchQuit_) {
        watchWake_.wait_for(sleep, kWatchPeriod, [this] { return watchQuit_; });
        if (watchQuit_) break;
        sleep.unlock();
        const int64_t now = nowNs();
        uint32_t id = 0;
        bool gone = false, mayTry = false;
        {
            std::lock_guard<std::mutex> hold(deviceMutex_);
            id = device_;
            if (id != 0) {
                const bool stopped = SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_STOPPED;
                gone = watch_.gone(stopped, paused_, deviceCallNs_.load(), now);
            } else {
                mayTry = watch_.mayTry(now);
            }
        }
        if (gone) {
            retireDevice(id, now);
        } else if (id == 0 && mayTry && (!played_.empty() || !untried_.empty())) {
            // Once a device has played, its own driver is where its server
            // most likely comes back, and the others where it may come back
            // as another kind; before that, the drivers not tried yet.
            if (!played_.empty()) untried_ = reopenOrder(order_, played_);
            if (openNext() != kBassOk) {
                std::lock_guard<std::mutex> hold(deviceMutex_);
                watch_.failed(now);
            }
        }
        sleep.lock();
    }
    watchDone_ = true;
    watchWake_.notify_all();
}
