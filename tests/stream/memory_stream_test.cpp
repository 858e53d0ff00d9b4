/*
 * Checks the stream that createMemoryStream makes over a caller's block: creation, seeking,
 * reading and closing. Most tests read a 200-byte block in which each byte equals its index, so a
 * copied value tells which offset it came from. Reads move the position that later reads start
 * from, so the order of calls within a test matters.
 */
#include "assets/memory_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <vector>

namespace {

std::array<uint8_t, 200> block200() {
    std::array<uint8_t, 200> b;
    // 200 values fit in uint8_t without wrapping, and none reaches 0xEE (238), the filler that
    // marks untouched bytes below.
    std::iota(b.begin(), b.end(), uint8_t{0});
    return b;
}

TEST(MemoryStream, CreationRefusesNullAndEmptyBlocks) {
    const uint8_t one = 7;
    EXPECT_EQ(createMemoryStream(nullptr, 10), nullptr);
    EXPECT_EQ(createMemoryStream(&one, 0), nullptr);
    EXPECT_EQ(createMemoryStream(&one, -1), nullptr);
    auto s = createMemoryStream(&one, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->position(), 0);
}

TEST(MemoryStream, SeekClampsToFirstAndLastByte) {
    const auto data = block200();
    struct Case { int32_t from, offset, origin, expected; };
    // Origin 2 counts from 200, one past the last byte: offset -1 gives 199, and offset 0 gives
    // 200, clamped to 199. With INT32_MAX the sum exceeds 32 bits and must still clamp high, not
    // wrap negative.
    const Case cases[] = {
        {0, -5, 0, 0},   {0, 500, 0, 199}, {0, 0, 2, 199},  {0, -1, 2, 199},
        {0, -300, 2, 0}, {0, 3, 7, 3},     {4, -10, 1, 0},  {4, 10, 1, 14},
        {0, 199, 0, 199}, {0, 200, 0, 199}, {50, 0, 1, 50}, {0, INT32_MAX, 2, 199},
    };
    for (const auto& c : cases) {
        auto s = createMemoryStream(data.data(), 200);
        s->seek(c.from, 0);
        s->seek(c.offset, c.origin);
        EXPECT_EQ(s->position(), c.expected) << "from " << c.from << " seek(" << c.offset << ", " << c.origin << ")";
    }
}

TEST(MemoryStream, ReadCopiesWholeItemsUpToTheEnd) {
    const auto data = block200();
    auto s = createMemoryStream(data.data(), 200);
    std::vector<uint8_t> buf(128, 0xEE);
    EXPECT_EQ(s->read(buf.data(), 1, 128), 128u);
    for (int i = 0; i < 128; ++i) ASSERT_EQ(buf[i], i);
    EXPECT_EQ(s->position(), 128);

    std::fill(buf.begin(), buf.end(), 0xEE);
    EXPECT_EQ(s->read(buf.data(), 1, 128), 72u);
    EXPECT_EQ(buf[0], 128);
    EXPECT_EQ(buf[71], 199);
    EXPECT_EQ(buf[72], 0xEE) << "bytes beyond those copied stay as they were";
    // Reading may leave the position at 200, one further than seek allows.
    EXPECT_EQ(s->position(), 200);

    std::fill(buf.begin(), buf.end(), 0xEE);
    EXPECT_EQ(s->read(buf.data(), 1, 128), 0u);
    EXPECT_EQ(buf[0], 0xEE);
    EXPECT_EQ(s->position(), 200);
}

TEST(MemoryStream, PartialTrailingItemIsNeitherCopiedNorSkipped) {
    const auto data = block200();
    auto s = createMemoryStream(data.data(), 200);
    s->seek(190, 0);
    std::array<uint8_t, 12> buf;
    buf.fill(0xEE);
    // From 190 only 10 bytes remain: two items of 4 fit, ending at 198, and the last 2 bytes stay
    // unread.
    EXPECT_EQ(s->read(buf.data(), 4, 3), 2u);
    EXPECT_EQ(buf[7], 197);
    EXPECT_EQ(buf[8], 0xEE);
    EXPECT_EQ(s->position(), 198);
}

TEST(MemoryStream, EmptyReadsAndCloseChangeNothing) {
    const auto data = block200();
    auto s = createMemoryStream(data.data(), 200);
    // A nonzero start would expose a close or empty read that rewinds.
    s->seek(17, 0);
    uint8_t b = 0xEE;
    EXPECT_EQ(s->read(&b, 1, 0), 0u);
    EXPECT_EQ(s->read(&b, 0, 5), 0u) << "item size 0 copies nothing instead of dividing by zero";
    EXPECT_EQ(b, 0xEE);
    EXPECT_EQ(s->close(), 0);
    EXPECT_EQ(s->position(), 17);
}

TEST(MemoryStream, HugeItemCountWrapsLikeAnUnsignedProduct) {
    const auto data = block200();
    auto s = createMemoryStream(data.data(), 200);
    uint8_t buf[200];
    // 2 * 0x80000001 wraps to 2: one item copied, not the whole block.
    EXPECT_EQ(s->read(buf, 2, 0x80000001u), 1u);
    EXPECT_EQ(s->position(), 2);
}

}  // namespace
