#pragma once
// Where the mixed sound goes: the default SDL output device (44,100 Hz,
// stereo, float), or, when there is none, a silent clock that takes the sound
// at the same pace and drops it. One output at a time; no device choice.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// Called with the output's lock held, on the output's own thread.
using FillFn = void (*)(float* stereo, uint32_t frames, void* context);

class Output {
public:
    static constexpr uint32_t kBufferFrames = 512;  // 11.6 ms: keeps sight and sound close

    // Opens the device (when wanted) or else prepares the silent clock; both
    // start paused. kBassOk, or the error code of the device that failed.
    int open(bool wantDevice, FillFn fill, void* context);
    void close();  // stops the output and ends its thread

    void pause(bool paused);
    bool paused() const { return paused_; }
    bool silent() const { return device_ == 0; }

    // Frames queued in the device ahead of each hand-over.
    uint32_t latencyFrames() const { return latency_; }

    // Keeps the callback out while the caller changes what it reads.
    void lock();
    void unlock();

private:
    static void deviceCallback(void* self, uint8_t* bytes, int length);
    void runSilentClock();

    FillFn fill_ = nullptr;
    void* context_ = nullptr;
    uint32_t device_ = 0;  // SDL device id; 0 = the silent clock
    bool audioInitialised_ = false;
    uint32_t latency_ = 0;
    bool paused_ = true;  // control thread only

    std::mutex clockMutex_;
    bool clockPaused_ = true;  // under clockMutex_
    std::atomic<bool> clockQuit_{false};
    std::thread clockThread_;
    std::vector<float> clockBuffer_;
};
