/*
 * Hashes a file in 64 KiB pieces, so its size does not affect the memory used. The unique_ptrs
 * close the file and free the hash state on every return, and hex is changed only on success.
 */
#include "file_digest.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/sha.h>
}

bool fileSha256(const std::string& path, std::string& hex, std::string& error) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    std::unique_ptr<AVSHA, void (*)(void*)> sha(av_sha_alloc(), av_free);
    if (!file) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!sha || av_sha_init(sha.get(), 256) < 0) {
        error = "out of memory";
        return false;
    }
    unsigned char chunk[1 << 16];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) av_sha_update(sha.get(), chunk, n);
    // fread gives 0 both at the end and on an error; without this check a partial read would yield
    // a plausible digest.
    if (std::ferror(file.get())) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    uint8_t digest[32];
    av_sha_final(sha.get(), digest);
    static const char kDigits[] = "0123456789abcdef";
    hex.clear();
    // High half first: 0xAF gives "af".
    for (uint8_t b : digest) hex += {kDigits[b >> 4], kDigits[b & 15]};
    return true;
}
