// The console, in memory: keys arrive as the script says, operations throw
// where it says, and every creation, release and presentation is written down.
#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "ptc/ptc.h"
#include "show_record.h"

namespace ptc {

namespace {

// Far more updates than the tests ask for, so reaching it means that the loop has missed its end.
constexpr int kMostUpdates = 1000;

// Counts the call and throws if the script chose this one.
void enter(const std::string& operation) {
    // A new operation starts from zero in the map, so the first call is number 1. The methods call
    // enter before they write their own line, so a call that throws is counted here but is missing
    // from record.calls.
    const int call = ++record.consoleCalls[operation];
    if (script.throwAt == operation && call == script.throwOnCall) {
        throw DynamicError("scripted failure in " + operation);
    }
}

// No prefix and no leading zeros: the green mask 0x00ff00 is written as "ff00". Eight digits and
// the final null fit easily into 16 characters.
std::string hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", v);
    return text;
}

}  // namespace

DynamicError::DynamicError(std::string message) : message_(std::move(message)) {}
// Writes a line for each error object destroyed, so the lists show that the report came before the
// release, and an extra copy would show up as a second release.
DynamicError::~DynamicError() { record.calls.push_back("release error"); }
void DynamicError::report() const { record.calls.push_back("report error: " + message_); }

Format::Format(int bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) : bits_(bits), r_(r), g_(g), b_(b), a_(a) {
    record.calls.push_back("create format " + std::to_string(bits) + " " + hex(r) + " " + hex(g) + " " + hex(b) +
                           " " + hex(a));
}
// An extra copy of the format would add a second release line and fail the comparison of the
// lists.
Format::~Format() { record.calls.push_back("release format"); }

Key::Key(int code) : code_(code) {}
// The code is part of the line, so a test can tell which key was let go and whether that happened
// before the next one was read.
Key::~Key() { record.calls.push_back("release key " + std::to_string(code_)); }

struct Console::State {
    std::deque<int> keys;
    int width = 0;
    int height = 0;
};

namespace {

// Moment 0 is the opening and moment n the n-th update. New keys go behind those still waiting,
// and a moment missing from the script adds nothing.
void arrive(Console::State& s, int moment) {
    const auto found = script.keysAt.find(moment);
    if (found != script.keysAt.end()) s.keys.insert(s.keys.end(), found->second.begin(), found->second.end());
}

}  // namespace

Console::Console() : state_(nullptr) {
    // Comes before the allocation: if it throws, there is no state to free, and as the constructor
    // did not finish, the destructor does not run and no "release console" is written.
    enter("create console");
    state_ = new State;
    record.calls.push_back("create console");
}

Console::~Console() {
    delete state_;
    record.calls.push_back("release console");
}

bool Console::option(const std::string& text) {
    enter("option");
    record.calls.push_back("option " + text);
    return true;
}

void Console::icon(const uint32_t*, int size) { record.calls.push_back("icon " + std::to_string(size)); }

void Console::open(const char* title, int width, int height, const Format&, int pages) {
    enter("open");
    record.calls.push_back(std::string("open ") + title + " " + std::to_string(width) + "x" + std::to_string(height) +
                           " pages " + std::to_string(pages));
    state_->width = width;
    state_->height = height;
    arrive(*state_, 0);
}

// Just writes the call down. The state lives on until the destructor, so width and height still
// answer after a close.
void Console::close() { record.calls.push_back("close console"); }
int Console::width() const { return state_->width; }
int Console::height() const { return state_->height; }

// Counted and written as "copy" because Surface::copy arrives here; throwAt = "copy" therefore
// fails inside the console, after the surface was unlocked.
void Console::load(const void*, int, int, int) {
    enter("copy");
    record.calls.push_back("copy");
}

void Console::update() {
    enter("update");
    record.calls.push_back("update");
    // A shell that misses its end would loop for ever; stop it loudly instead.
    if (++record.updates > kMostUpdates) throw DynamicError("the show did not end");
    // Runs after the count went up, so keysAt[1] reaches the queue with the first update, once the
    // first frame has been drawn. If the update throws, its keys do not arrive.
    arrive(*state_, record.updates);
}

bool Console::key() {
    // Counted so that a script can make it throw, but not added to record.calls; the expected
    // lists would otherwise need a line for each look at the queue.
    enter("key");
    return !state_->keys.empty();
}

Key Console::read() {
    enter("read key");
    if (state_->keys.empty()) throw DynamicError("the double has no key to give");  // a shell fault: it must ask first
    const int code = state_->keys.front();
    state_->keys.pop_front();
    record.calls.push_back("read key " + std::to_string(code));
    // The key is built straight into the caller's object, so one read leads to one release line.
    return Key(code);
}

struct Surface::State {
    int width;
    int height;
    std::vector<uint32_t> pixels;
};

Surface::Surface(int width, int height, const Format&) : state_(nullptr) {
    enter("create surface");
    // The vector sets its pixels to zero. The width is widened to size_t before the
    // multiplication, so the product is not worked out in int.
    state_ = new State{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    record.calls.push_back("create surface " + std::to_string(width) + "x" + std::to_string(height));
}

Surface::~Surface() {
    delete state_;
    record.calls.push_back("release surface");
}

void* Surface::lock() {
    enter("lock");
    record.calls.push_back("lock");
    // Kept so that a test can check that renderFrame was handed this same memory.
    record.lockedPixels = state_->pixels.data();
    return state_->pixels.data();
}

// Does not go through enter, so a script cannot make it throw.
void Surface::unlock() { record.calls.push_back("unlock"); }

// Writes no line of its own: load records the copy, and one copy gives one entry.
void Surface::copy(Console& console) { console.load(state_->pixels.data(), state_->width, state_->height, pitch()); }

int Surface::width() const { return state_->width; }
int Surface::height() const { return state_->height; }
// Four bytes a pixel and no padding: 320 pixels give 1280.
int Surface::pitch() const { return state_->width * 4; }

}  // namespace ptc
