#pragma once
// A minimal PNG writer for looking at frames: 8-bit RGB, stored (not
// compressed) deflate blocks. Not for anything that ships.
#include <cstdint>
#include <string>
#include <vector>

// rgb holds width * height * 3 bytes, row 0 at the top. False on a write error.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);
