/*
 * Feeds short command lines to parseCaptureOptions and checks either the CaptureOptions it fills
 * or that it refuses them with a reason. The parse helper turns a list of arguments into the argc
 * and argv form the parser takes. Accepted lines are read into fresh option objects, so an
 * expected value comes from that line or from a default. Refused lines sit in one table, where the
 * test asks for a false return and some error text but does not compare the wording.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// Takes the vector by value, so inserting the program name leaves the caller's list alone. That
// name fills argv[0], and the arguments under test start at index 1 as in main. No null pointer
// follows the last entry, so the count passed is the only bound.
bool parse(std::vector<const char*> args, CaptureOptions& o, std::string& error) {
    args.insert(args.begin(), "kx52-capture");
    return parseCaptureOptions(int(args.size()), const_cast<char**>(args.data()), o, error);
}

TEST(CaptureOptions, DefaultsAndValues) {
    CaptureOptions o;
    std::string e;
    ASSERT_TRUE(parse({"show.mp4"}, o, e)) << e;
    EXPECT_EQ(o.output, "show.mp4");
    EXPECT_EQ(o.music, "kx52.ogg");
    EXPECT_EQ(o.fps, 60);
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 960);
    EXPECT_EQ(o.to, 334.0);
    EXPECT_EQ(o.preset, "ultrafast");
    EXPECT_EQ(o.crf, 28);

    CaptureOptions p;
    // Two --down-at options add up in the order given instead of the last one winning. "--raw-out
    // -" stands in for OUTPUT, which is why output stays empty. The fractions 1.5 and 3.25 are
    // exact in binary, so comparing with == works.
    ASSERT_TRUE(parse({"--fps", "30", "--size", "640x480", "--from", "1.5", "--to", "9", "--down-at", "2",
                       "--down-at", "3.25", "--music", "m.ogg", "--raw-out", "-", "--preset", "slow", "--crf", "0"}, p, e)) << e;
    EXPECT_EQ(p.preset, "slow");
    EXPECT_EQ(p.crf, 0);
    EXPECT_EQ(p.fps, 30);
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 480);
    EXPECT_EQ(p.from, 1.5);
    EXPECT_EQ(p.to, 9.0);
    EXPECT_EQ(p.downAt, (std::vector<double>{2.0, 3.25}));
    EXPECT_EQ(p.rawOut, "-");
    EXPECT_TRUE(p.output.empty());

    CaptureOptions l;
    ASSERT_TRUE(parse({"--lossless", "--to", "2", "a.mkv"}, l, e)) << e;
    EXPECT_TRUE(l.lossless);
    EXPECT_EQ(l.output, "a.mkv");
    CaptureOptions v;
    // With --verify the file name lands in verify and is not also taken as OUTPUT.
    ASSERT_TRUE(parse({"--music", "m.ogg", "--signals-in", "s.sig", "--verify", "a.mkv"}, v, e)) << e;
    EXPECT_EQ(v.verify, "a.mkv");
    EXPECT_TRUE(v.output.empty());

    // The sizes sharing sites show a 4:3 picture at, by name or by number.
    for (const auto& [name, w, h] : {std::tuple{"1080p", 1440, 1080}, std::tuple{"720p", 960, 720},
                                     std::tuple{"1440x1080", 1440, 1080}}) {
        // A new object each round keeps the size of the previous name from passing for this one.
        // 1080p gives 1080 * 4 / 3 = 1440 wide, 720p gives 960.
        CaptureOptions z;
        ASSERT_TRUE(parse({"--size", name, "a.mp4"}, z, e)) << e;
        EXPECT_EQ(z.width, w) << name;
        EXPECT_EQ(z.height, h) << name;
    }

    CaptureOptions q;  // after "--" a name that looks like an option is OUTPUT
    ASSERT_TRUE(parse({"--to", "2", "--", "--to.mp4"}, q, e)) << e;
    EXPECT_EQ(q.output, "--to.mp4");
    EXPECT_EQ(q.to, 2.0);
}

TEST(CaptureOptions, NonsenseIsRefusedWithAReason) {
    // Several rows sit just past a limit: --crf 52 and -1 lie on either side of the range, --from
    // 5 --to 5 leaves an empty span, and 641 is an odd width. "1080" fails although "1080p" is a
    // known name, and a second name after "--" still counts as a second OUTPUT.
    const std::vector<std::vector<const char*>> cases = {
        {},                          // no OUTPUT
        {"a.mp4", "b.mp4"},          // two
        {"--fps", "0", "a.mp4"},     {"--fps", "12.5", "a.mp4"}, {"--fps", "x", "a.mp4"},
        {"--size", "1280", "a.mp4"}, {"--size", "0x10", "a.mp4"}, {"--size", "641x480", "a.mp4"},
        {"--from", "-1", "a.mp4"},   {"--to", "nan", "a.mp4"},    {"--from", "5", "--to", "5", "a.mp4"},
        {"--down-at"},               {"--wat", "a.mp4"},          {"--raw-out", "-", "a.mp4"},
        {"--crf", "52", "a.mp4"},    {"--crf", "-1", "a.mp4"},    {"--preset", "quick", "a.mp4"},
        {"--preset"},                {"a.mp4", "--", "b.mp4"},    {"--size", "1080", "a.mp4"},
        // --lossless keeps the picture as it is; --verify takes how from the file.
        {"--lossless", "--size", "640x480", "a.mkv"}, {"--lossless", "--crf", "0", "a.mkv"},
        {"--lossless", "--preset", "slow", "a.mkv"},  {"--lossless", "--raw-out", "-"},
        {"--verify"},                {"--verify", "a.mkv", "b.mkv"}, {"--verify", "a.mkv", "--from", "1"},
        {"--verify", "a.mkv", "--down-at", "1"}, {"--verify", "a.mkv", "--lossless"}, {"--verify", "a.mkv", "--raw-out", "-"},
    };
    for (const auto& c : cases) {
        CaptureOptions o;
        // Declared inside the loop so that a message from an earlier row cannot satisfy the check
        // for a reason.
        std::string e;
        EXPECT_FALSE(parse(c, o, e)) << (c.empty() ? "(none)" : c[0]);
        EXPECT_FALSE(e.empty());
    }
}

}  // namespace
