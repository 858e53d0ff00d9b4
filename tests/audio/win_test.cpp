// The Windows calls on Linux: message boxes with no display, the clock.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "win/win.h"

namespace {

TEST(MessageBox, WithoutADisplayTheMessageGoesToStderr) {
    // Both variables are removed for the whole process, so tests that run later in it see no
    // display either.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "line one\nline two", "Caption", MB_OK), IDOK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Caption: line one\nline two\n");
}

TEST(ForegroundWindow, IsNull) {
    EXPECT_EQ(GetForegroundWindow(), nullptr);
}

TEST(TimeGetTime, CountsMillisecondsOfTheMonotonicClock) {
    using Clock = std::chrono::steady_clock;
    const auto a = Clock::now();
    const uint32_t t0 = timeGetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    const uint32_t t1 = timeGetTime();
    const auto b = Clock::now();
    const auto spanMs = std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count();
    // Whole-millisecond readings can differ by one more than the time between them: 10.9 and 51.0
    // ms read as 10 and 51, 41 apart for 40.1 elapsed. Hence the + 1 below. The unsigned
    // subtraction stays right if the counter wraps.
    EXPECT_GE(t1 - t0, 40u);
    EXPECT_LE(int64_t(t1 - t0), spanMs + 1);
}

}  // namespace
