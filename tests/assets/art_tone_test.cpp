// The geometry and tone that the effects rely on, measured on the decoded
// art (values as stored, before the panorama's inversion).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <ostream>
#include <set>
#include <string>

#include "art_file.h"
#include "assets/asset_catalogue.h"
#include "assets/memory_stream.h"
#include "assets/pcx_decoder.h"

namespace {

enum { kPanorama, kGlow, kCard1, kCard2, kCard3, kRibbon, kStrip0 };

std::vector<int32_t> decode(const AssetEntry& a) {
    std::vector<int32_t> out(static_cast<size_t>(a.width) * a.height, -1);
    auto stream = createMemoryStream(a.bytes, a.length);
    PcxDecoder{}.decode(stream.get(), a.width, a.height, out.data());
    return out;
}

// A decoded picture whose rows lie `pitch` entries apart.
struct Picture {
    std::vector<int32_t> v;
    int width, height, pitch;
    int at(int x, int y) const { return v[static_cast<size_t>(y) * pitch + x]; }
    // Mean value of rows y0..y1 (all columns).
    double rowMean(int y0, int y1) const {
        double sum = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = 0; x < width; ++x) sum += at(x, y);
        return sum / (double(y1 - y0 + 1) * width);
    }
};

Picture picture(int index) {
    const AssetEntry& a = assetCatalogue[index];
    return {decode(a), a.width, a.height, a.width};
}

// The panorama's 897 x 200 pixels: the decoder stops at row 199, column 697,
// so the last row's tail comes from the stored file itself.
Picture panorama() {
    const AssetEntry& a = assetCatalogue[kPanorama];
    const ArtWalk w = walkArt(a);
    Picture p{std::vector<int32_t>(w.bytes.begin(), w.bytes.end()), 897, 200, 898};
    return p;
}

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    void add(int x, int y) {
        x0 = std::min(x0, x); y0 = std::min(y0, y);
        x1 = std::max(x1, x); y1 = std::max(y1, y);
    }
};

// Bounding box of the pixels for which keep(value) holds.
template <class F>
Box boxOf(const Picture& p, F keep) {
    Box b;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (keep(p.at(x, y))) b.add(x, y);
    return b;
}

TEST(DecodedArt, DecoderAgreesWithTheStoredBytes) {
    for (int i = 0; i < kAssetCount; ++i) {
        const AssetEntry& a = assetCatalogue[i];
        const auto entries = decode(a);
        const ArtWalk w = walkArt(a);
        ASSERT_GE(w.bytes.size(), entries.size());
        for (size_t k = 0; k < entries.size(); ++k) ASSERT_EQ(entries[k], w.bytes[k]) << "asset " << i << " entry " << k;
    }
}

TEST(Panorama, ToneFigures) {
    const Picture p = panorama();
    std::array<long, 256> hist{};
    double sum = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 897; ++x) {
            ++hist[p.at(x, y)];
            sum += p.at(x, y);
        }
    const double n = 897.0 * 200.0;
    // The paper is a light grey, never white: inverted, the sky keeps a glow
    // (the caption band's letters go out where they meet black sky). It is
    // the lightest value and the commonest, with the pale walls capped to it.
    constexpr int kPaper = 223;
    EXPECT_EQ(std::max_element(hist.begin(), hist.end()) - hist.begin(), kPaper) << "paper is the most common value";
    for (int v = kPaper + 1; v < 256; ++v) EXPECT_EQ(hist[v], 0) << v;
    EXPECT_NEAR(hist[kPaper] / n, 0.457, 0.01);
    EXPECT_NEAR(sum / n, 183.3, 2.0);
    EXPECT_GT(hist[0], 0);
}

TEST(Panorama, DensestInTheMiddleLightestAtTheTop) {
    const Picture p = panorama();
    const double middle = p.rowMean(75, 150);
    EXPECT_LT(middle, p.rowMean(0, 74));
    EXPECT_LT(middle, p.rowMean(151, 199));
    const double top = p.rowMean(0, 24);
    for (int y0 = 25; y0 < 200; y0 += 25) EXPECT_GT(top, p.rowMean(y0, y0 + 24)) << "rows " << y0;
}

TEST(Panorama, FillsTheWholeFrame) {
    // Every 50-column slice of the city has drawing in it, so no scroll
    // position shows an empty window.
    const Picture p = panorama();
    for (int x0 = 0; x0 + 50 <= 897; x0 += 50) {
        int dark = 0;
        for (int y = 75; y <= 150; ++y)
            for (int x = x0; x < x0 + 50; ++x) dark += p.at(x, y) < 128;
        EXPECT_GT(dark, 100) << "columns from " << x0;
    }
}

TEST(Glow, BlackButForARingOfStreaks) {
    const Picture g = picture(kGlow);
    long zeros = 0;
    int peak = 0;
    for (int32_t v : g.v) {
        zeros += v == 0;
        peak = std::max(peak, v);
    }
    EXPECT_NEAR(zeros / 64000.0, 0.986, 0.002);
    EXPECT_EQ(peak, 217);
    const Box b = boxOf(g, [](int v) { return v != 0; });
    EXPECT_GE(b.x0, 103);
    EXPECT_LE(b.x1, 232);
    EXPECT_GE(b.y0, 42);
    EXPECT_LE(b.y1, 136);
    // A ring: nothing near its centre.
    for (int y = 75; y <= 103; ++y)
        for (int x = 135; x <= 200; ++x) ASSERT_EQ(g.at(x, y), 0) << x << "," << y;
}

TEST(Glow, BrightestTowardsTheUpperLeft) {
    const Picture g = picture(kGlow);
    const int cx = (103 + 232) / 2, cy = (42 + 136) / 2;
    double quarter[2][2] = {};
    int peakX = 0, peakY = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            quarter[y >= cy][x >= cx] += g.at(x, y);
            if (g.at(x, y) > g.at(peakX, peakY)) peakX = x, peakY = y;
        }
    EXPECT_GT(quarter[0][0], quarter[0][1]);
    EXPECT_GT(quarter[0][0], quarter[1][0]);
    EXPECT_GT(quarter[0][0], 2 * quarter[1][1]);
    EXPECT_LT(peakX, cx);
    EXPECT_LT(peakY, cy);
}

struct CardCase {
    int index;
    int right;          // last column the text may reach
    int lastRowMin, lastRowMax;
    int lightestMark;   // marks outside the text block are at least this light
};

void PrintTo(const CardCase& c, std::ostream* os) { *os << "card " << c.index - 1; }

class Cards : public ::testing::TestWithParam<CardCase> {};

TEST_P(Cards, WhiteGroundDarkTextOnTheRight) {
    const CardCase c = GetParam();
    // Card 1's top 30 rows are the caption band's (below): the card's own
    // picture is the rest, on white.
    Picture p = picture(c.index);
    if (c.index == kCard1) std::fill(p.v.begin(), p.v.begin() + 320 * 30, 255);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(p.at(x, y), 255) << x << "," << y;
    std::array<long, 256> hist{};
    for (int32_t v : p.v) ++hist[v];
    EXPECT_GT(hist[255], 64000 * 8 / 10) << "white ground";
    EXPECT_GT(hist[0], 0) << "text down to 0";

    const Box text = boxOf(p, [](int v) { return v < 128; });
    EXPECT_EQ(text.x0, 136);
    EXPECT_LE(text.x1, c.right);
    EXPECT_GE(text.y1, c.lastRowMin);
    EXPECT_LE(text.y1, c.lastRowMax);
    bool row48 = false;
    for (int x = 136; x <= c.right; ++x) row48 |= p.at(x, 48) < 255;
    EXPECT_TRUE(row48) << "the text starts at row 48";

    for (int y = 48; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // The block's dark core plus the letters' anti-aliased fringe.
            const bool inBlock = x >= 135 && x <= c.right + 1 && y <= text.y1 + 2;
            if (!inBlock) {
                ASSERT_GE(p.at(x, y), c.lightestMark) << x << "," << y;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Art, Cards,
                         ::testing::Values(CardCase{kCard1, 300, 140, 160, 230},   // near-white specks
                                           CardCase{kCard2, 298, 100, 160, 255},
                                           CardCase{kCard3, 298, 118, 128, 200}),  // faint grey marks
                         [](const auto& info) { return "card" + std::to_string(info.param.index - 1); });

// Only the caption band reads card 1's top 30 rows, as a mask on its whole
// picture: one even dark grey dims the band so the caption, eleven times
// brighter, stays under the colour's wrap at 255 and can be read.
TEST(Card1, TopThirtyRowsAreOneDarkGreyForTheCaptionBand) {
    const Picture p = picture(kCard1);
    const int32_t grey = p.v[0];
    EXPECT_GE(grey, 8);
    EXPECT_LE(grey, 32);
    for (int i = 0; i < 320 * 30; ++i) ASSERT_EQ(p.v[i], grey) << i;
}

TEST(Ribbon, OneLineOfTextAlongTheBottom) {
    const Picture r = picture(kRibbon);
    EXPECT_EQ(r.v[0], 255);
    EXPECT_EQ(r.v[2048], 255);
    for (int y = 0; y < 200; ++y) {
        if (y >= 183 && y <= 198) continue;
        for (int x = 0; x < 3200; ++x) ASSERT_EQ(r.at(x, y), 255) << x << "," << y;
    }
    const Box ink = boxOf(r, [](int v) { return v < 255; });
    EXPECT_EQ(ink.y0, 183);
    EXPECT_EQ(ink.y1, 198);
    EXPECT_EQ(ink.x0, 6);
    EXPECT_EQ(ink.x1, 3199) << "the line runs off the right end";
    int darkest = 255;
    for (int32_t v : r.v) darkest = std::min(darkest, v);
    EXPECT_EQ(darkest, 0);
}

TEST(Ribbon, BothShownWindowsCarryText) {
    // The show lays columns b..b+319 over the picture, b = 0 or 2048.
    const Picture r = picture(kRibbon);
    for (int b : {0, 2048}) {
        int dark = 0;
        for (int y = 183; y <= 198; ++y)
            for (int x = b; x < b + 320; ++x) dark += r.at(x, y) < 128;
        EXPECT_GT(dark, 600) << "window at " << b;
    }
}

TEST(Strips, GreyTextCentredOnAWhiteGround) {
    for (int k = 0; k < 38; ++k) {
        SCOPED_TRACE("strip " + std::to_string(k));
        const Picture s = picture(kStrip0 + k);
        std::set<int> values(s.v.begin(), s.v.end());
        EXPECT_EQ(values.size(), 16u);
        EXPECT_EQ(*values.rbegin(), 255);
        std::array<long, 256> hist{};
        for (int32_t v : s.v) ++hist[v];
        EXPECT_EQ(std::max_element(hist.begin(), hist.end()) - hist.begin(), 255) << "ground";

        const Box ink = boxOf(s, [](int v) { return v < 255; });
        if (k < 37) {
            EXPECT_GE(*values.begin(), 117);
            EXPECT_LE(*std::next(values.rbegin()), 246);
            EXPECT_GE(ink.y0, 6);
            EXPECT_LE(ink.y1, 21);
            EXPECT_LE(std::abs(ink.x0 - (319 - ink.x1)), 1) << "centred";
        } else {
            // The last strip is only a short mark.
            EXPECT_GE(*values.begin(), 135);
            EXPECT_LE(*std::next(values.rbegin()), 227);
            EXPECT_GE(ink.y0, 8);
            EXPECT_LE(ink.y1, 16);
            EXPECT_GE(ink.x0, 149);
            EXPECT_LE(ink.x1, 174);
        }
    }
}

}  // namespace
