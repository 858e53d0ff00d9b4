#pragma once
// Reads a lossless capture back with ffmpeg's libraries: its tags, and its
// frames one by one as 320 x 200 words 0x00RRGGBB. The file is outside
// input: whatever it holds gives a reason, never a crash, and a frame whose
// size or layout is not the picture's is a damaged frame.
// Does not do: lossy videos (they are refused on open), seeking.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class ArchiveReader {
public:
    ArchiveReader();
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // False and a one-line reason when the file cannot be read or holds no
    // lossless capture.
    bool open(const std::string& path, std::string& error);
    const std::map<std::string, std::string>& tags() const;

    // The next frame into `picture` (320 x 200 words): 1; 0 when the file
    // has no more; -1 and a reason when the frame cannot be decoded.
    int next(uint32_t* picture, std::string& error);
    // Whether the file ended before its container said it would (a file cut
    // short), known once next() has given 0 or -1.
    bool cutShort() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};
