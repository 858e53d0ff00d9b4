#include "signals_file.h"

#include <cstring>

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
        std::memcpy(&bits, &r.spectrum[i], 4);
        put32(buf + 8 + 4 * i, bits);
    }
    put32(buf + 8 + 4096, r.downs);
}

bool readSignalsFile(const std::string& path, std::vector<SignalsRecord>& out, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot read signals file " + path;
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    if (bytes.empty() || bytes.size() % kSignalsRecordBytes != 0) {
        error = "signals file " + path + " is not a whole number of " + std::to_string(kSignalsRecordBytes) + "-byte records";
        return false;
    }
    out.resize(bytes.size() / kSignalsRecordBytes);
    for (size_t k = 0; k < out.size(); ++k) {
        const uint8_t* p = bytes.data() + k * kSignalsRecordBytes;
        out[k].elapsed = int32_t(get32(p));
        out[k].levelWord = get32(p + 4);
        for (int i = 0; i < 1024; ++i) {
            const uint32_t bits = get32(p + 8 + 4 * i);
            std::memcpy(&out[k].spectrum[i], &bits, 4);
        }
        out[k].downs = get32(p + 8 + 4096);
    }
    return true;
}
