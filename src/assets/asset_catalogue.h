#pragma once
// The 44 embedded images and where each one is decoded in the plane bank.
#include <cstdint>

struct AssetEntry {
    const uint8_t* bytes;  // the whole embedded PCX file
    int32_t length;
    int32_t width;         // geometry handed to the decoder
    int32_t height;
    int32_t destination;   // first plane bank entry to fill
};

constexpr int kAssetCount = 44;
extern const AssetEntry assetCatalogue[kAssetCount];

// Decodes every image into its region, fills rowStart and inverts the
// panorama view (898 x 200 entries, so layer 0's first 200 become 255).
void loadAssets();
