// The PCX decoder over the memory stream, with the geometry the file's own
// header gives (as a loader of foreign files would), into a buffer of exactly
// that size so any write past it is caught; then seeks and reads on the
// stream driven by the file's last bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "assets/memory_stream.h"
#include "assets/pcx_decoder.h"

namespace {

int32_t header16(const uint8_t* data, size_t size, size_t at) {
    return at + 1 < size ? int32_t(data[at] | data[at + 1] << 8) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x7fffffff) return 0;
    const int32_t width = header16(data, size, 8) - header16(data, size, 4) + 1;
    const int32_t height = header16(data, size, 10) - header16(data, size, 6) + 1;
    // The decoder's own count: the wrapping 32-bit product (two negative
    // sides make a positive count); nothing is written when it is 0 or less.
    const int32_t product = static_cast<int32_t>(static_cast<uint32_t>(width) * static_cast<uint32_t>(height));
    const int64_t total = product > 0 ? product : 0;
    if (total > (1 << 20)) return 0;  // over five times our largest image: memory, not a fault

    std::unique_ptr<MemoryStream> stream = createMemoryStream(data, int32_t(size));
    std::vector<int32_t> plane(static_cast<size_t>(total));
    PcxDecoder().decode(stream.get(), width, height, plane.data());
    for (int32_t entry : plane) {
        if (entry < 0 || entry > 255) __builtin_trap();  // a decoded entry is one byte
    }
    if (!stream) return 0;

    uint8_t buffer[64];
    for (size_t i = size > 32 ? size - 32 : 0; i + 2 < size; i += 3) {
        const int32_t origin = data[i] % 4;  // 3 is not an origin: read as 0
        const int32_t offset = int32_t(int8_t(data[i + 1])) * int32_t(data[i + 2] + 1);
        stream->seek(offset, origin);
        if (stream->position() < 0 || stream->position() >= int32_t(size)) __builtin_trap();
        const uint32_t itemSize = 1 + data[i + 2] % 8;
        const uint32_t count = sizeof buffer / itemSize;
        const int32_t before = stream->position();
        const uint32_t got = stream->read(buffer, itemSize, count);
        if (got > count || int64_t(before) + int64_t(got) * itemSize > int64_t(size)) __builtin_trap();
    }
    return 0;
}
