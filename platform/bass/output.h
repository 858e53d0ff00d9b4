#pragma once
// Where the mixed sound goes: the default SDL output device (44,100 Hz,
// stereo, float), or, when there is none, a silent clock that takes the sound
// at the same pace and drops it. One output at a time; no device choice.
//
// A device can go away mid-show (the sound server killed or restarted, the
// sink removed). Then the silent clock takes the sound on from the moment the
// device last played, so that the music keeps the clock's pace, and a watcher
// opens a device again as soon as one is there; the music moves over to it
// once it calls back steadily. Without SDL_AUDIODRIVER, drivers SDL's own
// choice cannot play on are tried in turn (DriverOrder), at the start and
// again whenever the lost device's own driver does not open.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bass/device_watch.h"

// One hand-over of sound to whatever plays it.
struct HandOver {
    float* stereo;
    uint32_t frames;
    uint32_t latencyFrames;  // queued ahead of these frames before they are heard
    bool rejoin;             // first of a new player: the music should be where the clock is
};

// Called with the output's lock held, on the device's or the clock's thread.
using FillFn = void (*)(const HandOver& handOver, void* context);

class Output {
public:
    static constexpr uint32_t kBufferFrames = 512;  // 11.6 ms: keeps sight and sound close

    ~Output() { close(); }

    // Opens the device (when wanted) or else uses the silent clock; both start
    // paused. kBassOk, or the error code of the device that failed.
    int open(bool wantDevice, FillFn fill, void* context);
    void close();  // stops the output and ends its threads

    void pause(bool paused);
    bool paused() const { return paused_; }

    // Keeps every caller of the fill function out while the caller changes
    // what it reads.
    void lock() { fillMutex_.lock(); }
    void unlock() { fillMutex_.unlock(); }

    // Devices lost and devices opened again since open(): for tests and logs.
    int losses() const { return losses_; }
    int reopens() const { return reopens_; }

private:
    // What an SDL device's callback is given: which opening it belongs to, so
    // that a lost device still called back by SDL plays nothing.
    struct DeviceTag {
        Output* out;
        uint32_t generation;
        uint32_t latency = 0;  // under fillMutex_
    };
    static void deviceCallback(void* tag, uint8_t* bytes, int length);

    // Opens a device on the first of untried_ that gives one, taking the
    // drivers it tries off the list; kBassOk or why the last one failed.
    // open() and the watcher only, never at once.
    int openNext();
    void retireDevice(uint32_t id, int64_t nowNs);
    void runClock();
    void runWatch();

    FillFn fill_ = nullptr;
    void* context_ = nullptr;
    std::atomic<bool> paused_{true};

    // Opened and closed by open(), the watcher and close() only, which never
    // run at once; device_ and watch_ are also used by pause().
    std::mutex deviceMutex_;
    uint32_t device_ = 0;  // SDL device id; 0 = none
    DeviceWatch watch_;
    std::unique_ptr<DeviceTag> tag_;
    bool driverUp_ = false;             // an SDL audio driver is initialised
    std::string driver_;                // the driver of the device open now
    std::string played_;                // the driver a device last played on
    std::vector<std::string> order_;    // the drivers the first opening tried, in order
    std::vector<std::string> untried_;  // drivers still to try
    std::atomic<int64_t> deviceCallNs_{-1};  // the open device's last callback
    std::atomic<bool> devicePlayed_{false};  // the open device has played the music

    // Who plays, and the clock's state: under fillMutex_.
    std::mutex fillMutex_;
    std::condition_variable clockWake_;
    enum class Player { Device, Clock } player_ = Player::Clock;
    uint32_t generation_ = 0;  // the opening whose callbacks may play
    bool clockRejoin_ = false;
    bool clockPaused_ = true;
    bool quit_ = false;
    std::thread clockThread_;
    std::vector<float> clockBuffer_;

    // The watcher's sleep and end.
    std::mutex watchMutex_;
    std::condition_variable watchWake_;
    bool watchQuit_ = false;
    bool watchDone_ = false;
    std::thread watchThread_;

    std::atomic<int> losses_{0};
    std::atomic<int> reopens_{0};
};
