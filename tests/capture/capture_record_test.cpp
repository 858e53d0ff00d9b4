// A capture's record of how it was made, as its container's tags: read back
// exactly, and refused with a reason when a tag is missing or out of range
// (the tags of a file given to --verify are outside input).
#include "capture_record.h"

#include <gtest/gtest.h>

namespace {

const std::string kSha(64, 'a');

TEST(CaptureRecord, ReadsBackWhatWasWritten) {
    CaptureRecord music;
    music.fps = 50;
    music.first = 300;
    music.end = 1234;
    music.musicSha256 = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    music.downAt = {0.1, 1.0 / 3.0, 2.5, 2.5, 999999.999};  // repeated presses and times no decimal holds
    CaptureRecord replayed;
    replayed.replayed = true;
    replayed.end = 7;
    for (const CaptureRecord& r : {music, replayed}) {
        CaptureRecord back;
        std::string e;
        ASSERT_TRUE(readCaptureRecord(captureRecordTags(r), back, e)) << e;
        EXPECT_EQ(back.fps, r.fps);
        EXPECT_EQ(back.first, r.first);
        EXPECT_EQ(back.end, r.end);
        EXPECT_EQ(back.replayed, r.replayed);
        EXPECT_EQ(back.musicSha256, r.musicSha256);
        EXPECT_EQ(back.downAt, r.downAt);  // the same doubles, bit for bit
    }

    // Containers may give the names in lower case.
    CaptureRecord back;
    std::string e;
    ASSERT_TRUE(readCaptureRecord({{"kx52_fps", "60"}, {"Kx52_Frames", "0 60"}, {"kx52_signals", "music"},
                                   {"kx52_music_sha256", kSha}, {"kx52_down_at", ""}}, back, e)) << e;
    EXPECT_EQ(back.end, 60);
    EXPECT_TRUE(back.downAt.empty());
}

TEST(CaptureRecord, WrongTagsAreRefusedWithAReason) {
    const std::map<std::string, std::string> good = {{"KX52_FPS", "60"}, {"KX52_FRAMES", "60 180"}, {"KX52_SIGNALS", "music"},
                                                     {"KX52_MUSIC_SHA256", kSha}, {"KX52_DOWN_AT", "1.5 2"}};
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"KX52_FPS", ""},        {"KX52_FPS", "0"},          {"KX52_FPS", "1001"},      {"KX52_FPS", "60x"},
        {"KX52_FPS", "-60"},     {"KX52_FPS", " 60"},        {"KX52_FRAMES", "60"},     {"KX52_FRAMES", "180 60"},
        {"KX52_FRAMES", "60 60"}, {"KX52_FRAMES", "0 1000000001"}, {"KX52_FRAMES", "a b"}, {"KX52_FRAMES", "1 99999999999999999999"},
        {"KX52_SIGNALS", "radio"}, {"KX52_MUSIC_SHA256", "abc"}, {"KX52_MUSIC_SHA256", std::string(64, 'A')},
        {"KX52_MUSIC_SHA256", std::string(63, 'a') + "g"},     {"KX52_DOWN_AT", "1 nan"},  {"KX52_DOWN_AT", "-1"},
        {"KX52_DOWN_AT", "inf"}, {"KX52_DOWN_AT", "1e7"},    {"KX52_DOWN_AT", "2s"},
    };
    CaptureRecord r;
    std::string e;
    ASSERT_TRUE(readCaptureRecord(good, r, e)) << e;
    for (const auto& [key, value] : cases) {
        auto tags = good;
        tags[key] = value;
        e.clear();
        EXPECT_FALSE(readCaptureRecord(tags, r, e)) << key << "=" << value;
        EXPECT_FALSE(e.empty());
    }
    for (const char* missing : {"KX52_FPS", "KX52_FRAMES", "KX52_SIGNALS", "KX52_MUSIC_SHA256", "KX52_DOWN_AT"}) {
        auto tags = good;
        tags.erase(missing);
        e.clear();
        EXPECT_FALSE(readCaptureRecord(tags, r, e)) << "without " << missing;
        EXPECT_FALSE(e.empty());
    }
}

}  // namespace
