#include "assets/memory_stream.h"

#include <cstring>
#include <new>

void MemoryStream::seek(int32_t offset, int32_t origin) {
    // 64-bit target so that position + offset cannot overflow before clamping.
    int64_t target = offset;
    if (origin == 1) target += position_;
    else if (origin == 2) target += length_;
    if (target < 0) position_ = 0;
    else if (target >= length_) position_ = length_ - 1;
    else position_ = static_cast<int32_t>(target);
}

uint32_t MemoryStream::read(void* destination, uint32_t size, uint32_t count) {
    if (size == 0) return 0;  // would divide by zero below; nothing to copy anyway
    const uint32_t available = static_cast<uint32_t>(length_ - position_);
    const uint32_t wanted = size * count;  // unsigned product, wraps like the format's reader
    const uint32_t bytes = wanted <= available ? wanted : available;
    const uint32_t items = bytes / size;
    const uint32_t copied = items * size;
    if (copied > 0) std::memcpy(destination, data_ + position_, copied);
    position_ += static_cast<int32_t>(copied);
    return items;
}

int32_t MemoryStream::close() { return 0; }

std::unique_ptr<MemoryStream> createMemoryStream(const uint8_t* data, int32_t length) {
    if (data == nullptr || length <= 0) return nullptr;
    return std::unique_ptr<MemoryStream>(new (std::nothrow) MemoryStream(data, length));
}
