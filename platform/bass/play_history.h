#pragma once
// What the output has sent, and when: lets any thread find the frames being
// heard at a given moment. One writer (the output's callback), any readers;
// the writer never waits for a reader. No device or clock of its own.
//
// The output hands over `frames` frames at time t; a device that has
// `latency` frames queued ahead of them starts playing them at t + latency.
// Each hand-over gives its own latency: the player can change mid-show (a
// device lost, the silent clock in its place, a device again).
// Between two hand-overs the heard position advances in real time, up to the
// last frame sent, and never goes back: a hand-over after the device ran dry
// (the process was stopped, say) is heard from where the sound stopped. A
// moment ahead of now reads what will be heard then, as far as the frames
// sent reach.
#include <atomic>
#include <cstdint>
#include <memory>

class PlayHistory {
public:
    static constexpr uint64_t kRingFrames = 1u << 15;  // 0.74 s: far more than any reader looks back
    static constexpr uint32_t kMaxChunk = 8192;        // longest hand-over the ring allows for

    PlayHistory();

    // Forgets everything; only while no writer runs.
    void restart();

    // Writer: records the frames handed over at `nowNs` to a player that
    // holds `latencyFrames` frames ahead of them.
    void append(const float* stereo, uint32_t frames, int64_t nowNs, uint32_t latencyFrames);

    // Frames sent in all: the number the next frame sent will have.
    int64_t sent() const { return end_.load(); }

    // The frame heard at `nowNs` (frames before it have been heard).
    int64_t heardFrame(int64_t nowNs) const;

    // Copies the `count` frames (count <= 8192) that end at the frame heard
    // at `nowNs`; frames before the first one sent read as silence.
    void copyHeard(int64_t nowNs, float* stereo, uint32_t count) const;

private:
    struct Stamp {
        int64_t start;  // device frame of the last hand-over's first frame
        int64_t end;    // frames sent in all
        int64_t timeNs; // when it was handed over
        int64_t floor;  // the frame heard then, by the hand-over before it
        int64_t latency;  // frames the player held ahead of it
    };
    Stamp stamp() const;
    int64_t heardAt(const Stamp& s, int64_t nowNs) const;

    // Read while the writer may be coming round onto the same frames (the
    // copy is then taken again): relaxed atomics, as plain as floats.
    std::unique_ptr<std::atomic<float>[]> ring_;
    // A sequence lock over the stamp: odd while the writer updates it.
    std::atomic<uint32_t> seq_{0};
    std::atomic<int64_t> start_{0};
    std::atomic<int64_t> end_{0};
    std::atomic<int64_t> timeNs_{0};
    std::atomic<int64_t> floor_{0};
    std::atomic<int64_t> latency_{0};
};
