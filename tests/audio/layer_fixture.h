#pragma once
// Shared set-up for tests of the live audio layer: a temporary directory for
// fixtures, the SDL audio driver chosen per test, and the layer freed after.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "bass/bass.h"
#include "ogg_fixture.h"

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir();
        useDriver("dummy");
        unsetenv("DISPLAY");  // message boxes go to stderr only
        unsetenv("WAYLAND_DISPLAY");
    }
    void TearDown() override {
        BASS_Free();
        std::filesystem::remove_all(dir);
    }
    static void useDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
    std::string file(const std::string& name) const { return dir + "/" + name; }

    static void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    std::string dir;
};
