/*
 * Answers the web audio layer's browser calls from one global record, whose clocks stand still
 * until the test moves them.
 */
#include "fake_browser.h"

#include <algorithm>

#include "web_audio/browser_audio.h"

FakeBrowser fakeBrowser;

namespace browser {
int openContext() {
    // A refused open leaves the state as it was.
    if (fakeBrowser.openResult == 0) fakeBrowser.state = "suspended";
    return fakeBrowser.openResult;
}
void closeContext() {
    fakeBrowser.state = "closed";
}
void resumeContext() {
    // Takes effect at the next advance, even advance(0), and only from "suspended".
    fakeBrowser.resuming = true;
}
void suspendContext() {
    // Drops a pending resume, which the next advance would otherwise carry out.
    fakeBrowser.resuming = false;
    if (fakeBrowser.state == "running") fakeBrowser.state = "suspended";
}
bool contextRunning() {
    return fakeBrowser.state == "running";
}
double contextNow() {
    return fakeBrowser.contextTime;
}
double contextHeard() {
    // At 0.01 s with 0.02 s latency this gives 0, not -0.01.
    return std::max(0.0, fakeBrowser.contextTime - fakeBrowser.outputLatency);
}
void setGain(float gain) {
    fakeBrowser.gain = gain;
}
void queueChunk(const float*, uint32_t frames, double when) {
    fakeBrowser.queued.push_back({when, frames});
}
double nowMs() {
    return fakeBrowser.pageMs;
}
void attach() {
    fakeBrowser.attached = true;
}
void detach() {
    fakeBrowser.attached = false;
}
}  // namespace browser
