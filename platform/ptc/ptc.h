#pragma once
// Our pixel console, with the operations the show shell was written against:
// one console (a window or the full screen) showing one 32-bit surface,
// scaled with square-edged pixels to a 4:3 picture, and a queue of key presses.
// Limits: one console per process; 32-bit 0x00RRGGBB pixels only; no paging,
// no palettes, no mouse, no clipping or areas; keys carry no modifier state.
//
// Every object is released by its destructor. Destructors are defined out of
// line so that the whole layer can be swapped at link time (the shell's tests
// link a recording double in its place).
#include <cstdint>
#include <string>

namespace ptc {

// A failure of the console: no display, no renderer, a lost window.
class DynamicError {
public:
    explicit DynamicError(std::string message);
    ~DynamicError();
    const std::string& message() const { return message_; }
    // Tells the viewer: always on standard error, and in a message box that
    // waits for the viewer when there is a display to show one on.
    void report() const;

private:
    std::string message_;
};

class Format {
public:
    Format(int bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a = 0);
    ~Format();
    int bits() const { return bits_; }
    uint32_t r() const { return r_; }
    uint32_t g() const { return g_; }
    uint32_t b() const { return b_; }
    uint32_t a() const { return a_; }
    bool operator==(const Format&) const = default;

private:
    int bits_;
    uint32_t r_, g_, b_, a_;
};

// One key press taken off the queue; codes are Windows virtual-key codes.
class Key {
public:
    static constexpr int kEscape = 27;
    static constexpr int kDown = 40;

    explicit Key(int code);
    ~Key();
    // One key object per press read, released once.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    int code() const { return code_; }

private:
    int code_;
};

class Console {
public:
    Console();
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // "fullscreen output", "windowed output" or "hide cursor", before open;
    // false for any other text.
    bool option(const std::string& text);
    // The window's icon, before open: size x size words 0xAARRGGBB, top row
    // first, kept by the caller for as long as the console is open.
    void icon(const uint32_t* pixels, int size);
    // Only the 32-bit 0x00RRGGBB format is shown; any other fails. pages is
    // accepted for the caller's sake: presentation is always double-buffered.
    void open(const char* title, int width, int height, const Format& format, int pages = 0);
    void close();

    int width() const;
    int height() const;

    // Takes a whole picture of width() x height() pixels, pitch bytes a row,
    // into the console; shown at the next update.
    void load(const void* pixels, int width, int height, int pitch);
    void update();

    // True (1) while at least one key press is waiting.
    bool key();
    // The next key press, taken off the queue; waits for one if none is.
    Key read();

    struct State;  // the layer's own, behind one pointer

private:
    State* state_;
};

// An off-screen picture in memory, zeroed when created; rows follow one
// another directly (pitch = width * 4). 32-bit 0x00RRGGBB only.
class Surface {
public:
    Surface(int width, int height, const Format& format);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    void* lock();
    void unlock();
    void copy(Console& console);

    int width() const;
    int height() const;
    int pitch() const;

private:
    struct State;
    State* state_;
};

}  // namespace ptc
