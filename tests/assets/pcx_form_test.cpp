// The stored form of all 44 embedded files: header fields, run-length codes
// and palette, and that the embedded bytes are the committed files.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "art_file.h"
#include "assets/asset_catalogue.h"
#include "render/plane_bank.h"

namespace {

// The order must match assetCatalogue, because forEveryFile pairs name i with entry i. The 6 names
// and 38 strips make 44; a name too few would leave a null pointer at the end.
const char* const kFileNames[kAssetCount] = {
    "panorama", "glow", "card1", "card2", "card3", "ribbon",
    "strip00", "strip01", "strip02", "strip03", "strip04", "strip05", "strip06", "strip07",
    "strip08", "strip09", "strip10", "strip11", "strip12", "strip13", "strip14", "strip15",
    "strip16", "strip17", "strip18", "strip19", "strip20", "strip21", "strip22", "strip23",
    "strip24", "strip25", "strip26", "strip27", "strip28", "strip29", "strip30", "strip31",
    "strip32", "strip33", "strip34", "strip35", "strip36", "strip37",
};

// Runs check(index, asset) on every catalogue file, naming the file in any
// failure; one process for all 44 keeps the sanitizer run short.
template <class F>
void forEveryFile(F check) {
    for (int i = 0; i < kAssetCount; ++i) {
        // The trace lasts for one pass of the loop. A failed ASSERT inside check returns from that
        // lambda only, so the files after it are still checked.
        SCOPED_TRACE(kFileNames[i]);
        check(i, assetCatalogue[i]);
    }
}

TEST(EveryFile, IsTheCommittedFileByteForByte) {
    forEveryFile([](int index, const AssetEntry& a) {
        const std::string path = std::string(KX52_ART_DIR) + "/" + kFileNames[index] + ".pcx";
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The sizes must agree before the bytes are compared: memcmp reads file.size() bytes from
        // the embedded array and would run past its end if the file were longer.
        ASSERT_EQ(static_cast<size_t>(a.length), file.size());
        EXPECT_EQ(0, std::memcmp(a.bytes, file.data(), file.size()));
    });
}

TEST(EveryFile, HeaderFields) {
    forEveryFile([](int index, const AssetEntry& a) {
        const uint8_t* h = a.bytes;
        EXPECT_EQ(h[0], 10);  // manufacturer
        EXPECT_EQ(h[1], 5);   // version
        EXPECT_EQ(h[2], 1);   // run-length
        EXPECT_EQ(h[3], 8);   // bits per pixel
        EXPECT_EQ(le16(h + 4), 0);
        EXPECT_EQ(le16(h + 6), 0);
        // PCX stores the last column and row, not the size, so with an origin of 0,0 a width of
        // 320 is stored as 319.
        EXPECT_EQ(le16(h + 8), a.width - 1);
        EXPECT_EQ(le16(h + 10), a.height - 1);
        const bool panorama = index == 0;
        const int dpi = panorama ? 151 : 72;
        EXPECT_EQ(le16(h + 12), dpi);
        EXPECT_EQ(le16(h + 14), dpi);
        for (int i = 0; i < 48; ++i) {
            // The 48 bytes are 16 colours of three equal bytes, falling from 15 to 0: bytes 0 to 2
            // hold 15 and bytes 45 to 47 hold 0.
            const int want = panorama ? 0 : 15 - i / 3;
            EXPECT_EQ(h[16 + i], want) << "header palette byte " << i;
        }
        EXPECT_EQ(h[64], 0);  // reserved
        EXPECT_EQ(h[65], 1);  // colour planes
        // PCX lines take an even number of bytes, so the 897 pixels of the panorama are padded to
        // 898. The other widths, 320 and 3200, are even already.
        EXPECT_EQ(le16(h + 66), panorama ? 898 : a.width);
        EXPECT_EQ(le16(h + 68), 2);  // grey scale
        EXPECT_EQ(le16(h + 70), 0);
        EXPECT_EQ(le16(h + 72), 0);
        for (int i = 74; i < 128; ++i) EXPECT_EQ(h[i], 0) << "filler byte " << i;
    });
}

TEST(EveryFile, GreyPaletteAfterMarker) {
    forEveryFile([](int, const AssetEntry& a) {
        const uint8_t* end = a.bytes + a.length;
        // The tail is 769 bytes: one marker and 256 colours of three bytes. Entry 255 is therefore
        // the last three bytes of the file.
        EXPECT_EQ(end[-769], 12);
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(end[-768 + 3 * i], i);
            ASSERT_EQ(end[-767 + 3 * i], i);
            ASSERT_EQ(end[-766 + 3 * i], i);
        }
    });
}

TEST(EveryFile, RunLengthCodesKeepTheStoredForm) {
    forEveryFile([](int, const AssetEntry& a) {
        const ArtWalk w = walkArt(a);
        const size_t stored = static_cast<size_t>(bytesPerLine(a)) * a.height;
        EXPECT_EQ(w.bytes.size(), stored);
        // Offsets count from the start of the file, so length - 769 is the position of the palette
        // marker.
        EXPECT_EQ(w.codesEnd, static_cast<size_t>(a.length - 769)) << "image data must end at the palette marker";
        EXPECT_EQ(w.zeroCountRuns, 0);
        EXPECT_EQ(w.runsCrossingLines, 0);
    });
}

TEST(EveryFile, DecodeEndsOnACodeBoundary) {
    forEveryFile([](int index, const AssetEntry& a) {
        // The panorama needs 897 x 200 = 179400 bytes but stores 898 x 200 = 179600, so decoding
        // stops inside its last line.
        const ArtWalk w = walkArt(a);
        EXPECT_TRUE(w.neededOnBoundary) << "a run reaches past width x height";
        if (index == 0) {
            // Its last line's 200 extra bytes (columns 698..897) stay unread.
            EXPECT_LT(w.neededEnd, static_cast<size_t>(a.length - 769));
        } else {
            // Here a line has no padding, so the bytes needed are all the bytes stored.
            EXPECT_EQ(w.neededEnd, static_cast<size_t>(a.length - 769));
        }
    });
}

TEST(Catalogue, DecodeOrderGeometryAndDestinations) {
    struct Row {
        int32_t width, height, destination;
    };
    const Row fixed[6] = {
        {897, 200, bank::kPanorama}, {320, 200, bank::kGlow},  {320, 200, bank::kCard1},
        {320, 200, bank::kCard2},    {320, 200, bank::kCard3}, {3200, 200, bank::kRibbon},
    };
    for (int i = 0; i < kAssetCount; ++i) {
        // A strip fills 320 x 30 = 9600 bytes and the strips lie end to end: entry 6 is at
        // kStrips, entry 7 at kStrips + 9600.
        const Row want = i < 6 ? fixed[i] : Row{320, 30, bank::kStrips + 9600 * (i - 6)};
        EXPECT_EQ(assetCatalogue[i].width, want.width) << i;
        EXPECT_EQ(assetCatalogue[i].height, want.height) << i;
        EXPECT_EQ(assetCatalogue[i].destination, want.destination) << i;
        EXPECT_NE(assetCatalogue[i].bytes, nullptr) << i;
    }
    // Strip 37 ends exactly where gap C begins.
    EXPECT_EQ(assetCatalogue[43].destination + 9600, bank::kGapC);
}

TEST(Catalogue, PanoramaExtraLineByteIs252InEveryRow) {
    const AssetEntry& a = assetCatalogue[0];
    const ArtWalk w = walkArt(a);
    ASSERT_EQ(w.bytes.size(), 898u * 200u);
    // Pixels take columns 0 to 896, so column 897 is the padding byte. The size check above keeps
    // the last index, 179599, inside the data.
    for (int y = 0; y < 200; ++y) EXPECT_EQ(w.bytes[898 * y + 897], 252) << "row " << y;
}

}  // namespace
