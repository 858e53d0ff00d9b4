// A capture's frames are the renderer's frames: replaying the signals a
// capture recorded through the signal logic and renderFrame in this process
// gives the very frames the tool wrote, 0x00RRGGBB.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/asset_catalogue.h"
#include "audio/signals.h"
#include "render/render_frame.h"
#include "signals_file.h"

namespace {

// Returns an empty vector when the file cannot be opened; the caller's size check then fails the
// test.
std::vector<uint8_t> readAll(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
        std::fclose(f);
    }
    return bytes;
}

// Runs the capture tool for one second of output, then replays its recorded signals from frame 0
// and compares the pictures byte for byte.
TEST(CaptureFrames, EqualRenderFrameOnTheRecordedSignals) {
    const std::string dir = ::testing::TempDir();
    const std::string raw = dir + "kx52-frames.raw", sig = dir + "kx52-frames.sig";
    // Two presses share the time 60.3, so the tool has to keep both rather than merge them; the
    // count of 3 at the end checks this.
    const std::string cmd = std::string(KX52_CAPTURE) + " --music " + KX52_MUSIC +
                            " --from 60 --to 61 --down-at 60.3 --down-at 60.3 --down-at 60.6 --raw-out " + raw +
                            " --signals-out " + sig;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    std::vector<SignalsRecord> records;
    std::string error;
    SignalsReader reader;
    ASSERT_TRUE(reader.open(sig, error)) << error;
    // The loop ends both at the end of the file and on a failure, so the error string is what
    // tells them apart.
    for (SignalsRecord r; reader.next(r, error) == 1;) records.push_back(r);
    ASSERT_TRUE(error.empty()) << error;
    const auto frames = readAll(raw);
    ASSERT_EQ(records.size(), 61u * 60u) << "every frame from 0 is recorded, written or not";
    // 60 frames of 64,000 pixels at 4 bytes each.
    ASSERT_EQ(frames.size(), 60u * 256000u);

    loadAssets();
    std::vector<uint32_t> surface(64000, 0);
    // The signals, the generator and the surface live across the whole loop. Starting the replay
    // at frame 3600 would miss the earlier draws and selector changes that later frames build on.
    FrameSignals s;
    SignalRandom random;
    int loud = 0, downs = 0;
    for (size_t k = 0; k < records.size(); ++k) {
        const SignalsRecord& r = records[k];
        std::memcpy(s.spectrum, r.spectrum, sizeof s.spectrum);
        cleanSpectrum(s.spectrum, 4096);
        const int32_t level = levelFromWord(r.levelWord);
        deriveSignals(s, r.elapsed, level, random);
        loud += level > 35;
        renderFrame(surface.data(), s);
        // Writing began at 60 s, so record 3600 matches the first picture in the raw file.
        if (k >= 60 * 60) {
            // The picture is 0x00RRGGBB; the top byte of a rendered word is the renderer's own.
            std::vector<uint32_t> picture(surface);
            for (uint32_t& p : picture) p &= 0xFFFFFFu;
            ASSERT_EQ(std::memcmp(picture.data(), frames.data() + (k - 60 * 60) * 256000, 256000), 0) << "frame " << k;
        }
        // Presses are applied after the frame is drawn, so they first show in the next one.
        // Stepping before renderFrame would change the picture one frame early.
        for (uint32_t d = 0; d < r.downs; ++d, ++downs) stepCardSelector(s);
        ASSERT_EQ(r.elapsed, int32_t(k * 1000 / 60)) << "the clock steps exactly 1000 / fps ms";
    }
    EXPECT_GT(loud, 0) << "the span should hold loud frames, so the random captions are exercised";
    EXPECT_EQ(downs, 3);
}

}  // namespace
