#pragma once
// A seekable read-only stream over bytes already in memory. It borrows the
// block: never copies, writes or frees it. Only stream kind the decoder sees.
#include <cstdint>
#include <memory>

class MemoryStream {
public:
    MemoryStream(const uint8_t* data, int32_t length) : data_(data), length_(length) {}
    virtual ~MemoryStream() = default;

    // Clamps: a target before the start lands on 0, one at or past the end on
    // the last byte (length - 1). Origin 0 start, 1 current, 2 end; others as 0.
    virtual void seek(int32_t offset, int32_t origin);
    // Copies up to count whole items of size bytes; gives how many it copied.
    // A partial trailing item is neither copied nor skipped.
    virtual uint32_t read(void* destination, uint32_t size, uint32_t count);
    // Nothing to release for a memory block; always 0.
    virtual int32_t close();

    int32_t position() const { return position_; }

private:
    const uint8_t* data_;
    int32_t length_;
    int32_t position_ = 0;
};

// Null for a null block, a length of 0 or less, or a failed allocation.
std::unique_ptr<MemoryStream> createMemoryStream(const uint8_t* data, int32_t length);
