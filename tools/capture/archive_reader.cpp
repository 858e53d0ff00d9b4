/*
 * Opens a video file, accepts it only if its chosen stream is H.264 in 320x200 planar RGB, and
 * hands out its frames as packed words. open() must succeed before next() is called, since it
 * creates the decoder, packet and frame that next() works with. next() alternates between taking a
 * frame from the decoder and feeding it a packet from the demuxer. When the input ends it drains
 * the decoder, and cutShort() then tells whether the reading ended in an error.
 */
#include "archive_reader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
}

namespace {

constexpr int kWidth = 320, kHeight = 200;

std::string reason(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

struct ArchiveReader::State {
    AVFormatContext* demux = nullptr;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    bool flushed = false, readFailed = false;
    std::map<std::string, std::string> tags;

    // These calls accept pointers that are still null, so a State that open() left half filled is
    // released the same way.
    ~State() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        avformat_close_input(&demux);
    }
};

ArchiveReader::ArchiveReader() : s_(std::make_unique<State>()) {}
// Defined here because destroying the unique_ptr needs the complete State, which the header only
// declares.
ArchiveReader::~ArchiveReader() = default;

bool ArchiveReader::open(const std::string& path, std::string& error) {
    av_log_set_level(AV_LOG_QUIET);  // damage is reported by the frame it spoils
    State& s = *s_;
    // A name is only ever a file's name, never another protocol.
    int rc = avformat_open_input(&s.demux, ("file:" + path).c_str(), nullptr, nullptr);
    if (rc < 0) {
        error = "cannot read " + path + " as a video: " + reason(rc);
        return false;
    }
    // Some containers describe their streams only in the packets, so this reads ahead to fill in
    // the codecpar that the checks below rely on.
    rc = avformat_find_stream_info(s.demux, nullptr);
    if (rc < 0) {
        error = "cannot read " + path + " as a video: " + reason(rc);
        return false;
    }
    rc = av_find_best_stream(s.demux, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (rc < 0) {
        error = path + " holds no video";
        return false;
    }
    s.stream = rc;
    const AVCodecParameters* par = s.demux->streams[rc]->codecpar;
    // The layout comes from the first frame that decodes.
    if (par->codec_id == AV_CODEC_ID_H264 && par->format == AV_PIX_FMT_NONE) {
        error = path + " holds no whole frame: it is cut short or damaged";
        return false;
    }
    // What --lossless writes: H.264 in RGB (planar GBR) at the picture's size.
    if (par->codec_id != AV_CODEC_ID_H264 || par->format != AV_PIX_FMT_GBRP || par->width != kWidth || par->height != kHeight) {
        // The name is null for a format the library does not know, hence the "?" below.
        const char* format = av_get_pix_fmt_name(AVPixelFormat(par->format));
        error = path + " is not a lossless capture (" + avcodec_get_name(par->codec_id) + " " + (format ? format : "?") +
                " " + std::to_string(par->width) + "x" + std::to_string(par->height) +
                "); only a capture made with --lossless can be checked";
        return false;
    }
    // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, and passing the previous entry
    // moves on to the next.
    for (const AVDictionaryEntry* e = nullptr; (e = av_dict_get(s.demux->metadata, "", e, AV_DICT_IGNORE_SUFFIX));)
        s.tags[e->key] = e->value;

    const AVCodec* h264 = avcodec_find_decoder(AV_CODEC_ID_H264);
    s.decoder = h264 ? avcodec_alloc_context3(h264) : nullptr;
    s.packet = av_packet_alloc();
    s.frame = av_frame_alloc();
    if (!s.decoder || !s.packet || !s.frame) {
        error = h264 ? "out of memory" : "this ffmpeg has no H.264 decoder";
        return false;
    }
    avcodec_parameters_to_context(s.decoder, par);
    s.decoder->thread_count = 2;  // decoding goes on while the check renders
    rc = avcodec_open2(s.decoder, h264, nullptr);
    if (rc < 0) {
        error = "cannot decode " + path + ": " + reason(rc);
        return false;
    }
    return true;
}

const std::map<std::string, std::string>& ArchiveReader::tags() const { return s_->tags; }

bool ArchiveReader::cutShort() const { return s_->readFailed; }

int ArchiveReader::next(uint32_t* picture, std::string& error) {
    State& s = *s_;
    for (;;) {
        int rc = avcodec_receive_frame(s.decoder, s.frame);
        if (rc == AVERROR_EOF) return 0;
        // EAGAIN is no failure: the decoder needs more input, so control falls through to the
        // packet reading below.
        if (rc < 0 && rc != AVERROR(EAGAIN)) {
            error = "it cannot be decoded: " + reason(rc);
            return -1;
        }
        if (rc == 0) {
            const AVFrame& f = *s.frame;
            // Checked again for each frame, as a stream can change size or format midway; the copy
            // below relies on three planes of 320x200.
            const bool picture_ = f.format == AV_PIX_FMT_GBRP && f.width == kWidth && f.height == kHeight;
            if (!picture_ || f.decode_error_flags || (f.flags & AV_FRAME_FLAG_CORRUPT)) {
                av_frame_unref(s.frame);
                error = picture_ ? "it is damaged" : "it is not a 320x200 RGB picture";
                return -1;
            }
            for (int y = 0; y < kHeight; ++y) {
                // GBRP keeps green, blue and red in planes 0, 1 and 2. Rows are linesize bytes
                // apart, which can be more than the width. Red 0x12, green 0x34 and blue 0x56
                // become 0x00123456.
                const uint8_t* g = f.data[0] + y * f.linesize[0];
                const uint8_t* b = f.data[1] + y * f.linesize[1];
                const uint8_t* r = f.data[2] + y * f.linesize[2];
                uint32_t* out = picture + y * kWidth;
                for (int x = 0; x < kWidth; ++x) out[x] = uint32_t(r[x]) << 16 | uint32_t(g[x]) << 8 | b[x];
            }
            av_frame_unref(s.frame);
            return 1;
        }
        // Nothing may be sent after the null packet, so a decoder that still asks for input ends
        // the video here.
        if (s.flushed) return 0;
        // The decoder wants more: the next packet of the video.
        rc = av_read_frame(s.demux, s.packet);
        if (rc < 0) {
            // A read error ends the input just as the end of the file does, but is remembered for
            // cutShort(). The null packet makes the decoder give out the frames it still holds.
            s.readFailed = rc != AVERROR_EOF;
            s.flushed = true;
            avcodec_send_packet(s.decoder, nullptr);
            continue;
        }
        // The decoder has just answered EAGAIN, so it can take this packet. Packets of other
        // streams, such as sound, are dropped.
        if (s.packet->stream_index == s.stream) rc = avcodec_send_packet(s.decoder, s.packet);
        else rc = 0;
        // Read before av_packet_unref, which resets the flags.
        const bool corrupt = s.packet->flags & AV_PKT_FLAG_CORRUPT;
        av_packet_unref(s.packet);
        if (rc < 0 || corrupt) {
            error = rc < 0 ? "it cannot be decoded: " + reason(rc) : "it is damaged";
            return -1;
        }
    }
}
