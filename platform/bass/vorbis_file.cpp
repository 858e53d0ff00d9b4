#include "bass/vorbis_file.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <ogg/ogg.h>

#include "bass/analysis.h"
#include "bass/bass_errors.h"

namespace {

// A whole Ogg page is at most this long; the last complete page lies in the tail.
constexpr long kMaxPageBytes = 65307;

// A file cut short ends without a complete page carrying the end-of-stream
// mark: vorbisfile would play it as a shorter piece, so we refuse it instead.
bool endsWithEndOfStream(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    const long size = std::ftell(file);
    if (size <= 0) return false;
    const long start = size > kMaxPageBytes ? size - kMaxPageBytes : 0;
    std::vector<char> tail(static_cast<size_t>(size - start));
    if (std::fseek(file, start, SEEK_SET) != 0 ||
        std::fread(tail.data(), 1, tail.size(), file) != tail.size()) {
        return false;
    }
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(tail.size()));
    std::copy(tail.begin(), tail.end(), buffer);
    ogg_sync_wrote(&sync, static_cast<long>(tail.size()));
    bool eos = false;
    ogg_page page;
    int got;
    while ((got = ogg_sync_pageout(&sync, &page)) != 0) {
        if (got > 0) eos = ogg_page_eos(&page) != 0;  // got < 0: skipped a part page
    }
    // Bytes left in the sync buffer after the last page mean a page cut short.
    const bool clean = sync.fill == sync.returned;
    ogg_sync_clear(&sync);
    return eos && clean;
}

}  // namespace

bool playableLink(OggVorbis_File& vf, int link) {
    // The resampler converts by ratios of at most 256 either way.
    constexpr long kMinRate = (kSampleRate + 255) / 256, kMaxRate = 256L * kSampleRate;
    const vorbis_info* info = ov_info(&vf, link);
    return info && info->rate >= kMinRate && info->rate <= kMaxRate && info->channels >= 1;
}

int openVorbisFile(const char* path, OggVorbis_File& vf) {
    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) return kBassErrorFileOpen;
    if (!endsWithEndOfStream(file) || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return kBassErrorFileForm;
    }
    // From here vorbisfile owns the file and closes it in ov_clear.
    if (ov_open_callbacks(file, &vf, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
        std::fclose(file);
        return kBassErrorFileForm;
    }
    if (!playableLink(vf, 0)) {
        ov_clear(&vf);
        return kBassErrorFormat;
    }
    // After scanning a chain's links, vorbisfile 1.3.7 may be left at a later
    // link (a short first link is skipped): start at the first sample.
    if (ov_seekable(&vf) && ov_pcm_seek(&vf, 0) != 0) {
        ov_clear(&vf);
        return kBassErrorFileForm;
    }
    return kBassOk;
}
