#pragma once
// When a device that should be playing has gone, and when to try to open one
// again. SDL says so for some drivers (the device's status turns stopped, as
// PulseAudio's does when the server goes); others (PipeWire's) just stop
// calling back, so a long silence counts as gone too. Times are given: no
// clock, no SDL, no threads of its own.
#include <cstdint>

class DeviceWatch {
public:
    // A device silent this long while it should play has gone. Long enough for
    // a freshly started PulseAudio server, which takes one buffer and then asks
    // for nothing for about 1.7 s.
    static constexpr int64_t kSilentNs = 2500000000;
    // Between two attempts to open a device: cheap ones, soon after a server
    // comes back.
    static constexpr int64_t kRetryNs = 250000000;
    // A callback this soon after the one before it: the device is playing,
    // not just taking a first buffer before it settles.
    static constexpr int64_t kSteadyNs = 100000000;

    // A device was opened or set playing at `nowNs`: its silence counts from then.
    void started(int64_t nowNs) { startedNs_ = nowNs; }

    // Whether the device has gone: SDL says it has stopped, or it has not
    // called back for kSilentNs while playing. `lastCallNs` < 0: never.
    bool gone(bool stoppedBySdl, bool paused, int64_t lastCallNs, int64_t nowNs) const {
        if (stoppedBySdl) return true;
        if (paused) return false;
        const int64_t since = lastCallNs > startedNs_ ? lastCallNs : startedNs_;
        return nowNs - since > kSilentNs;
    }

    // An attempt to open failed, or a device was lost, at `nowNs`.
    void failed(int64_t nowNs) { nextTryNs_ = nowNs + kRetryNs; }
    bool mayTry(int64_t nowNs) const { return nowNs >= nextTryNs_; }

    // Whether a callback at `nowNs` after one at `previousNs` (< 0: none)
    // shows a device that plays steadily.
    static bool steady(int64_t previousNs, int64_t nowNs) {
        return previousNs >= 0 && nowNs - previousNs <= kSteadyNs;
    }

private:
    int64_t startedNs_ = 0;
    int64_t nextTryNs_ = 0;
};
