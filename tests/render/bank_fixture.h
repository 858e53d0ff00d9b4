#pragma once
// Helpers for stage tests: every test starts from an all-zero bank, as the
// program does, and fills only what it needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "audio/frame_signals.h"
#include "render/plane_bank.h"

struct BankTest : ::testing::Test {
    void SetUp() override {
        std::fill(planeBank, planeBank + bank::kSize, 0);
        for (int y = 0; y < 200; ++y) rowStart[y] = 898 * y;
    }
    static int32_t* at(int32_t region) { return planeBank + region; }
    static int32_t* layer(int n) { return planeBank + bank::layer(n); }
    template <class F>
    static void fill(int32_t region, int32_t count, F f) {
        for (int32_t i = 0; i < count; ++i) planeBank[region + i] = f(i);
    }
};
