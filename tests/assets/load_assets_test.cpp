// loadAssets over the real plane bank: where every image lands, rowStart,
// and the inverted panorama view.
#include <gtest/gtest.h>

#include "art_file.h"
#include "assets/asset_catalogue.h"
#include "render/plane_bank.h"

namespace {

class Loaded : public ::testing::Test {
protected:
    static void SetUpTestSuite() { loadAssets(); }
    static const int32_t* view() { return planeBank + bank::kPanorama; }
};

TEST_F(Loaded, RowStart) {
    EXPECT_EQ(rowStart[0], 0);
    EXPECT_EQ(rowStart[1], 898);
    EXPECT_EQ(rowStart[199], 178702);
    for (int y = 0; y < 200; ++y) EXPECT_EQ(rowStart[y], 898 * y);
}

TEST_F(Loaded, PanoramaViewIsTheStoredPictureInverted) {
    const AssetEntry& a = assetCatalogue[0];
    const ArtWalk w = walkArt(a);
    for (int i = 0; i < bank::kPanoramaEntries; ++i) ASSERT_EQ(view()[i], 255 - w.bytes[i]) << i;
    // The extra line byte, 252 in the file, reads 3.
    for (int y = 0; y < 199; ++y) EXPECT_EQ(view()[898 * y + 897], 3) << "row " << y;
    // Entry 179399 is row 199, column 697: the last decoded pixel.
    EXPECT_EQ(view()[179399], 255 - pixel(w, a, 697, 199));
}

TEST_F(Loaded, ViewEndsInLayerZero) {
    const int32_t* layer0 = planeBank + bank::layer(0);
    EXPECT_EQ(view() + 179400, layer0);
    EXPECT_EQ(view()[179400], 255);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(layer0[i], 255) << i;
    for (int i = 200; i < bank::kLayerSize; ++i) ASSERT_EQ(layer0[i], 0) << i;
}

TEST_F(Loaded, InvertedToneFigures) {
    long below64 = 0;
    double sum = 0;
    const int n = 898 * 200;
    for (int i = 0; i < n; ++i) {
        below64 += view()[i] < 64;
        sum += view()[i];
    }
    EXPECT_NEAR(double(below64) / n, 0.63, 0.015);
    // The sky is never black: the paper's grey leaves 32 everywhere the
    // drawing is not.
    EXPECT_NEAR(sum / n, 71.8, 2.0);
}

TEST_F(Loaded, EveryOtherImageLandsUnchangedAtItsDestination) {
    for (int i = 1; i < kAssetCount; ++i) {
        const AssetEntry& a = assetCatalogue[i];
        const ArtWalk w = walkArt(a);
        const int32_t* region = planeBank + a.destination;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                ASSERT_EQ(region[a.width * y + x], pixel(w, a, x, y)) << "asset " << i << " at " << x << "," << y;
    }
}

TEST_F(Loaded, StripPixelAddressing) {
    struct Case {
        int k, x, y;
    };
    for (const Case c : {Case{0, 0, 0}, Case{5, 160, 12}, Case{21, 319, 6}, Case{37, 319, 29}, Case{37, 150, 12}}) {
        const AssetEntry& a = assetCatalogue[6 + c.k];
        const ArtWalk w = walkArt(a);
        EXPECT_EQ(planeBank[bank::kStrips + 9600 * c.k + 320 * c.y + c.x], pixel(w, a, c.x, c.y))
            << "strip " << c.k << " at " << c.x << "," << c.y;
    }
    // Strip 37's last entry is the region's last; gap C after it stays zero.
    EXPECT_EQ(planeBank[bank::kGapC - 1], 255);
    EXPECT_EQ(planeBank[bank::kGapC], 0);
}

TEST_F(Loaded, GapsStayZero) {
    struct Gap {
        int32_t first, count;
    };
    for (const Gap g : {Gap{bank::kGapA, 690004}, Gap{bank::kGapB, 64000}, Gap{bank::kGapC, 212},
                        Gap{bank::kGapD, 64000}, Gap{bank::kGapE, 2}}) {
        for (int32_t i = 0; i < g.count; ++i) ASSERT_EQ(planeBank[g.first + i], 0) << "gap at " << g.first << " + " << i;
    }
}

}  // namespace
