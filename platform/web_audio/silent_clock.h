#pragma once
// The layer's clock when the page has no sound: seconds of a millisecond
// clock that is given, standing still while paused, so that the music is
// still queued and analysed at the pace it would be heard.
class SilentClock {
public:
    void restart(double nowMs) { base_ = 0.0, since_ = nowMs, running_ = true; }
    void pause(double nowMs) {
        base_ = seconds(nowMs);
        running_ = false;
    }
    void resume(double nowMs) {
        if (!running_) since_ = nowMs, running_ = true;
    }
    bool running() const { return running_; }
    double seconds(double nowMs) const { return running_ ? base_ + (nowMs - since_) / 1000.0 : base_; }

private:
    double base_ = 0.0;   // seconds counted before since_
    double since_ = 0.0;  // when it last started running
    bool running_ = false;
};
