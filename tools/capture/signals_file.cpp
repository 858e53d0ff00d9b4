/*
 * Converts signal records to and from a fixed byte layout, and reads them one by one from a file
 * or a pipe. Values are assembled byte by byte, so the layout does not depend on the processor's
 * byte order. A reader must be opened successfully before next() is called, since next() uses the
 * stream without checking it.
 */
#include "signals_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

void encodeSignalsRecord(const SignalsRecord& r, uint8_t buf[kSignalsRecordBytes]) {
    put32(buf, uint32_t(r.elapsed));
    put32(buf + 4, r.levelWord);
    for (int i = 0; i < 1024; ++i) {
        uint32_t bits;
        // The float's bits are copied unchanged, so a decoded spectrum value is exactly the one
        // that was encoded.
        std::memcpy(&bits, &r.spectrum[i], 4);
        put32(buf + 8 + 4 * i, bits);
    }
    put32(buf + 8 + 4096, r.downs);
}

void decodeSignalsRecord(const uint8_t p[kSignalsRecordBytes], SignalsRecord& r) {
    r.elapsed = int32_t(get32(p));
    r.levelWord = get32(p + 4);
    for (int i = 0; i < 1024; ++i) {
        const uint32_t bits = get32(p + 8 + 4 * i);
        std::memcpy(&r.spectrum[i], &bits, 4);
    }
    r.downs = get32(p + 8 + 4096);
}

SignalsReader::~SignalsReader() {
    if (file_) std::fclose(file_);
}

bool SignalsReader::open(const std::string& path, std::string& error) {
    path_ = path;
    std::error_code ec;
    // A file's size says at once whether it holds whole records; a pipe or a
    // device can only tell as it is read.
    if (std::filesystem::is_regular_file(path, ec)) {
        const auto size = std::filesystem::file_size(path, ec);
        // A record is 4 + 4 + 4096 + 4 = 4108 bytes, so 8216 bytes pass as two records and 8217
        // are refused. If the size cannot be read, count_ stays -1 and opening goes on.
        if (!ec && (size == 0 || size % kSignalsRecordBytes != 0)) {
            error = "signals file " + path + " is not a whole number of " + std::to_string(kSignalsRecordBytes) +
                    "-byte records";
            return false;
        }
        if (!ec) count_ = int64_t(size / kSignalsRecordBytes);
    }
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) {
        error = "cannot read signals file " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

int SignalsReader::next(SignalsRecord& r, std::string& error) {
    uint8_t bytes[kSignalsRecordBytes];
    // fread keeps reading until the record is full, the input ends or an error occurs, so a pipe
    // that delivers small pieces is not mistaken for a short record.
    const size_t got = std::fread(bytes, 1, sizeof bytes, file_);
    if (got == sizeof bytes) {
        decodeSignalsRecord(bytes, r);
        return 1;
    }
    if (std::ferror(file_)) {
        error = "cannot read signals file " + path_ + ": " + std::strerror(errno);
        return -1;
    }
    if (got != 0) {
        error = "signals file " + path_ + " ends in the middle of a record";
        return -1;
    }
    return 0;
}
