#pragma once
// The signals a capture used, one record per frame, little-endian:
// int32 elapsed ms; uint32 level word; float spectrum[1024]; uint32 Down
// presses handled in the key drain after this frame.
#include <cstdint>
#include <cstdio>
#include <string>

struct SignalsRecord {
    int32_t elapsed = 0;
    uint32_t levelWord = 0;
    float spectrum[1024] = {};
    uint32_t downs = 0;
};

constexpr size_t kSignalsRecordBytes = 4 + 4 + 4 * 1024 + 4;

void encodeSignalsRecord(const SignalsRecord& r, uint8_t bytes[kSignalsRecordBytes]);
void decodeSignalsRecord(const uint8_t bytes[kSignalsRecordBytes], SignalsRecord& r);

// Reads a signals file one record at a time, so any length costs the same
// memory; a pipe or a device works as well as a file.
class SignalsReader {
public:
    SignalsReader() = default;
    ~SignalsReader();
    SignalsReader(const SignalsReader&) = delete;
    SignalsReader& operator=(const SignalsReader&) = delete;

    // False with a reason if it cannot be read, or if it is a file whose
    // size is not a whole number of records.
    bool open(const std::string& path, std::string& error);
    // The number of records when known in advance (a file), else -1.
    int64_t count() const { return count_; }
    // 1 and the next record; 0 at the end; -1 and a reason when the input
    // fails or ends inside a record.
    int next(SignalsRecord& r, std::string& error);

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    int64_t count_ = -1;
};
