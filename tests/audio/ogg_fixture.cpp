/*
 * Builds test music in memory as interleaved stereo floats at 44,100 Hz and encodes it to Ogg
 * Vorbis files. A test starts from silence, adds sines over chosen stretches and writes the
 * result, usually into a fresh temporary directory. A failed file operation or encoder set-up
 * aborts the test program, so no test runs on a broken fixture.
 */
#include "ogg_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

#include <vorbis/vorbisenc.h>

StereoSamples silence(double seconds) {
    return StereoSamples(size_t(std::lround(seconds * 44100.0)) * 2, 0.0f);
}

// The pitch is given in bins of a 2048-frame spectrum: bin 93 is 93 * 44100 / 2048, about 2003 Hz.
// Samples are added to what is there, so sines can overlap. The start time must not be negative;
// an end past the buffer is cut to its length.
void addSine(StereoSamples& s, double bin, float amplitude, double fromSeconds, double toSeconds) {
    const size_t frames = s.size() / 2;
    const size_t from = size_t(std::lround(fromSeconds * 44100.0));
    size_t to = size_t(std::lround(toSeconds * 44100.0));
    if (to > frames) to = frames;
    for (size_t i = from; i < to; ++i) {
        const float v = amplitude * float(std::sin(2.0 * M_PI * bin * double(i) / 2048.0));
        s[2 * i] += v;
        s[2 * i + 1] += v;
    }
}

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "ogg fixture: %s failed\n", what);
        std::abort();
    }
}

void writePage(std::FILE* f, const ogg_page& page) {
    check(std::fwrite(page.header, 1, size_t(page.header_len), f) == size_t(page.header_len), "write");
    check(std::fwrite(page.body, 1, size_t(page.body_len), f) == size_t(page.body_len), "write");
}

}  // namespace

// `channels` must be 1 or 2, since input frames are two samples wide; with 1 only the left side is
// written. Samples are not resampled, so another `rate` changes pitch and duration.
void writeOggVorbis(const std::string& path, const StereoSamples& s, int channels, long rate) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    check(f != nullptr, "fopen");
    vorbis_info vi;
    vorbis_info_init(&vi);
    check(vorbis_encode_init_vbr(&vi, channels, rate, 0.8f) == 0, "vorbis_encode_init_vbr");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // Every file gets the same serial number, so two of them cannot be joined into a chain, whose
    // links need different ones.
    ogg_stream_init(&os, 52);

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    // The three header packets go first and are flushed to pages of their own, as Vorbis requires
    // audio to begin on a new page.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) writePage(f, page);

    const size_t frames = s.size() / 2;
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        // 0.6 s is 26460 frames: 25 blocks of 1024, one of 860, then a pass with zero that ends
        // the input.
        const size_t n = frames - done < 1024 ? frames - done : 1024;
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);  // end of input
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i) {
                for (int c = 0; c < channels; ++c) buffer[c][i] = s[2 * (done + i) + size_t(c)];
            }
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    writePage(f, page);
                    // The loop ends on the page that carries the end mark, not when the samples
                    // run out, because the encoder still holds blocks then.
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // Buffered data may reach the disk only here, so a late write error shows up in this result.
    check(std::fclose(f) == 0, "fclose");
}

std::string makeTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kx52-audio-XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern becomes the directory's path. Removing it
    // is left to the caller.
    check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    return pattern;
}
