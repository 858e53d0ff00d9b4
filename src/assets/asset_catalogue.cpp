#include "assets/asset_catalogue.h"

#include <cstddef>
#include <memory>

#include "assets/memory_stream.h"
#include "assets/pcx_decoder.h"
#include "render/plane_bank.h"

// The 44 committed PCX files as byte arrays (artPanorama, artGlow, ...,
// artStrip37), generated at build time from src/assets/art.
#include "embedded_art.inc"

namespace {

// A catalogue row for one embedded file: its exact length, header and
// palette included, comes from the array itself.
template <size_t N>
constexpr AssetEntry entry(const uint8_t (&file)[N], int32_t width, int32_t height, int32_t destination) {
    return {file, static_cast<int32_t>(N), width, height, destination};
}

}  // namespace

const AssetEntry assetCatalogue[kAssetCount] = {
    entry(artPanorama, 897, 200, bank::kPanorama),  // 898 bytes a line in the file
    entry(artGlow, 320, 200, bank::kGlow),
    entry(artCard1, 320, 200, bank::kCard1),
    entry(artCard2, 320, 200, bank::kCard2),
    entry(artCard3, 320, 200, bank::kCard3),
    entry(artRibbon, 3200, 200, bank::kRibbon),
    entry(artStrip00, 320, 30, bank::strip(0)),
    entry(artStrip01, 320, 30, bank::strip(1)),
    entry(artStrip02, 320, 30, bank::strip(2)),
    entry(artStrip03, 320, 30, bank::strip(3)),
    entry(artStrip04, 320, 30, bank::strip(4)),
    entry(artStrip05, 320, 30, bank::strip(5)),
    entry(artStrip06, 320, 30, bank::strip(6)),
    entry(artStrip07, 320, 30, bank::strip(7)),
    entry(artStrip08, 320, 30, bank::strip(8)),
    entry(artStrip09, 320, 30, bank::strip(9)),
    entry(artStrip10, 320, 30, bank::strip(10)),
    entry(artStrip11, 320, 30, bank::strip(11)),
    entry(artStrip12, 320, 30, bank::strip(12)),
    entry(artStrip13, 320, 30, bank::strip(13)),
    entry(artStrip14, 320, 30, bank::strip(14)),
    entry(artStrip15, 320, 30, bank::strip(15)),
    entry(artStrip16, 320, 30, bank::strip(16)),
    entry(artStrip17, 320, 30, bank::strip(17)),
    entry(artStrip18, 320, 30, bank::strip(18)),
    entry(artStrip19, 320, 30, bank::strip(19)),
    entry(artStrip20, 320, 30, bank::strip(20)),
    entry(artStrip21, 320, 30, bank::strip(21)),
    entry(artStrip22, 320, 30, bank::strip(22)),
    entry(artStrip23, 320, 30, bank::strip(23)),
    entry(artStrip24, 320, 30, bank::strip(24)),
    entry(artStrip25, 320, 30, bank::strip(25)),
    entry(artStrip26, 320, 30, bank::strip(26)),
    entry(artStrip27, 320, 30, bank::strip(27)),
    entry(artStrip28, 320, 30, bank::strip(28)),
    entry(artStrip29, 320, 30, bank::strip(29)),
    entry(artStrip30, 320, 30, bank::strip(30)),
    entry(artStrip31, 320, 30, bank::strip(31)),
    entry(artStrip32, 320, 30, bank::strip(32)),
    entry(artStrip33, 320, 30, bank::strip(33)),
    entry(artStrip34, 320, 30, bank::strip(34)),
    entry(artStrip35, 320, 30, bank::strip(35)),
    entry(artStrip36, 320, 30, bank::strip(36)),
    entry(artStrip37, 320, 30, bank::strip(37)),
};

void loadAssets() {
    PcxDecoder decoder;
    for (const AssetEntry& asset : assetCatalogue) {
        // Handed over unchecked: a null stream (no memory) decodes nothing.
        std::unique_ptr<MemoryStream> stream = createMemoryStream(asset.bytes, asset.length);
        decoder.decode(stream.get(), asset.width, asset.height, planeBank + asset.destination);
    }

    for (int32_t y = 0; y < 200; ++y) rowStart[y] = bank::kPanoramaRow * y;

    // The whole 898 x 200 view, so its last 200 entries (layer 0's first
    // 200, still 0) become 255; the renderer rewrites them before reading.
    int32_t* view = planeBank + bank::kPanorama;
    for (int32_t y = 199; y >= 0; --y) {
        for (int32_t x = bank::kPanoramaRow - 1; x >= 0; --x) {
            view[bank::kPanoramaRow * y + x] = 255 - view[bank::kPanoramaRow * y + x];
        }
    }
}
