#pragma once
// Reads an embedded art file the slow, obvious way, independently of the
// decoder: walks every run-length code of the image data and records where
// width x height entries end and whether any code breaks the stored form.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "assets/asset_catalogue.h"

struct ArtWalk {
    std::vector<uint8_t> bytes;      // every stored byte, bytesPerLine x height
    size_t codesEnd = 0;             // file offset just past the last code
    size_t neededEnd = 0;            // offset just past the code that yields entry width*height - 1
    bool neededOnBoundary = false;   // no run reaches past entry width*height - 1
    int zeroCountRuns = 0;
    int runsCrossingLines = 0;
};

inline uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline int bytesPerLine(const AssetEntry& a) { return le16(a.bytes + 66); }

// Walks codes from byte 128 until bytesPerLine x height bytes are produced.
inline ArtWalk walkArt(const AssetEntry& a) {
    ArtWalk w;
    const size_t bpl = static_cast<size_t>(bytesPerLine(a));
    const size_t total = bpl * static_cast<size_t>(a.height);
    const size_t needed = static_cast<size_t>(a.width) * static_cast<size_t>(a.height);
    size_t at = 128;
    while (w.bytes.size() < total && at < static_cast<size_t>(a.length)) {
        const uint8_t b = a.bytes[at++];
        size_t count = 1;
        uint8_t v = b;
        if (b >= 192) {
            count = b - 192;
            v = a.bytes[at++];
            if (count == 0) ++w.zeroCountRuns;
        }
        const size_t start = w.bytes.size();
        if (count > 0 && start / bpl != (start + count - 1) / bpl) ++w.runsCrossingLines;
        w.bytes.insert(w.bytes.end(), count, v);
        if (start < needed && w.bytes.size() >= needed) {
            w.neededEnd = at;
            w.neededOnBoundary = w.bytes.size() == needed;
        }
    }
    w.codesEnd = at;
    return w;
}

// Pixel (x, y) of the stored picture (x < width).
inline uint8_t pixel(const ArtWalk& w, const AssetEntry& a, int x, int y) {
    return w.bytes[static_cast<size_t>(y) * bytesPerLine(a) + x];
}
