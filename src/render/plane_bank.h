#pragma once
// The plane bank: every image and working layer of the renderer in one static
// array. Stages index past a plane's ends on purpose; what they find in the
// neighbouring region is part of the picture, so each region must sit at
// exactly this entry position, gaps included.
#include <cstdint>

namespace bank {

constexpr int32_t kCard2 = 0;
constexpr int32_t kCard1 = 64000;
constexpr int32_t kCard3 = 128000;
constexpr int32_t kRibbon = 192000;       // 3200 x 200
constexpr int32_t kGapA = 832000;
constexpr int32_t kPanorama = 1522004;    // 897 x 200 decoded, read as 898-entry rows
constexpr int32_t kLayer0 = 1701404;      // layers 0..7, 64,000 entries each, back to back
constexpr int32_t kLayerSize = 64000;
constexpr int32_t kGapB = 2213404;
constexpr int32_t kStrips = 2277404;      // 38 caption strips of 320 x 30
constexpr int32_t kStripSize = 9600;
constexpr int32_t kGapC = 2642204;
constexpr int32_t kGapD = 2642416;
constexpr int32_t kGapE = 2706416;        // two entries read by the glow's turned corners
constexpr int32_t kGlow = 2706418;
constexpr int32_t kSize = 2770418;

constexpr int32_t kPanoramaEntries = 179400;
constexpr int32_t kPanoramaRow = 898;
constexpr int32_t kStripCount = 38;

constexpr int32_t layer(int n) { return kLayer0 + n * kLayerSize; }
constexpr int32_t strip(int k) { return kStrips + k * kStripSize; }

}  // namespace bank

// Zero at start; the assets are written once by loadAssets, the layers by the
// stages every frame.
extern int32_t planeBank[bank::kSize];

// rowStart[y] = 898 * y: first entry of panorama row y. Filled by loadAssets.
extern int32_t rowStart[200];
