#pragma once
// The signals a capture used, one record per frame, little-endian:
// int32 elapsed ms; uint32 level word; float spectrum[1024]; uint32 Down
// presses handled in the key drain after this frame.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct SignalsRecord {
    int32_t elapsed = 0;
    uint32_t levelWord = 0;
    float spectrum[1024] = {};
    uint32_t downs = 0;
};

constexpr size_t kSignalsRecordBytes = 4 + 4 + 4 * 1024 + 4;

void encodeSignalsRecord(const SignalsRecord& r, uint8_t bytes[kSignalsRecordBytes]);
// Reads a whole file; false with a reason if it is unreadable or its size is
// not a whole number of records.
bool readSignalsFile(const std::string& path, std::vector<SignalsRecord>& out, std::string& error);
