#pragma once
// The SHA-256 of a file's bytes, as 64 lowercase hex digits, with libavutil.
#include <string>

bool fileSha256(const std::string& path, std::string& hex, std::string& error);
