// The capture's progress line: speed in multiples of real time and the size
// the whole file will have at the rate so far.
#include "progress.h"

#include <gtest/gtest.h>

namespace {

TEST(CaptureProgress, SpeedAndProjectedSize) {
    // 600 frames of 60 fps show in 5 s: 2x real time; 10 MB for a tenth of the frames.
    const std::string line = progressLine(600, 6000, 60, 5.0, 10000000);
    EXPECT_NE(line.find("600/6000 frames  10%"), std::string::npos) << line;
    EXPECT_NE(line.find("2.00x real time"), std::string::npos) << line;
    EXPECT_NE(line.find("0:45 left"), std::string::npos) << line;
    EXPECT_NE(line.find("100.0 MB projected"), std::string::npos) << line;
    // Raw frames: no size; nothing done yet: no projection, no division by zero.
    EXPECT_EQ(progressLine(10, 100, 60, 1.0, -1).find("projected"), std::string::npos);
    EXPECT_EQ(progressLine(0, 100, 60, 0.0, 5000).find("projected"), std::string::npos);

    for (const auto& [bytes, text] : {std::pair{1.54e9, "1.54 GB"}, std::pair{36.96e6, "37.0 MB"}, std::pair{512e3, "512 kB"}})
        EXPECT_EQ(sizeText(bytes), text);
}

}  // namespace
