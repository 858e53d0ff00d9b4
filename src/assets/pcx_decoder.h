#pragma once
// Decodes the run-length image data of an 8-bit PCX file into plane entries.
// Takes geometry from the caller only: header, palette and the file's own
// line length are never looked at, so rows land as far apart as the file's
// bytes per line. Does not support: other bit depths, planes or encodings.
#include <cstdint>

class MemoryStream;

class PcxDecoder {
public:
    // Writes exactly width * height entries (0..255) from destination[0], or
    // fewer if the stream runs dry first (the rest stay untouched). A null
    // stream decodes nothing.
    void decode(MemoryStream* stream, int32_t width, int32_t height, int32_t* destination);
};
