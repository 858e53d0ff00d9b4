#include "assets/pcx_decoder.h"

#include "assets/memory_stream.h"

void PcxDecoder::decode(MemoryStream* stream, int32_t width, int32_t height, int32_t* destination) {
    if (stream == nullptr) return;
    stream->seek(0, 0);
    uint8_t header[128];
    stream->read(header, 1, 128);  // skipped: the caller's geometry always wins

    // width * height as a wrapping signed 32-bit product, like the reader it replaces.
    const int32_t total = static_cast<int32_t>(static_cast<uint32_t>(width) * static_cast<uint32_t>(height));
    int32_t n = 0;
    while (n < total) {
        uint8_t b;
        if (stream->read(&b, 1, 1) == 0) break;
        if (b < 192) {
            destination[n++] = b;
            continue;
        }
        const int32_t count = b - 192;
        uint8_t v;
        if (stream->read(&v, 1, 1) == 0) break;
        const int32_t end = count < total - n ? n + count : total;  // a run never passes total
        while (n < end) destination[n++] = v;
    }
    stream->close();
}
