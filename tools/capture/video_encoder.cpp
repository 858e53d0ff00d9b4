#include "video_encoder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/buffer.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
}

namespace {

constexpr int kSampleRate = 44100;

// As ffmpeg's own conversion rounds, clipped; silence for a value that is no number.
int16_t toInt16(float x) {
    if (std::isnan(x)) return 0;
    return int16_t(std::lrint(std::clamp(x * 32768.0f, -32768.0f, 32767.0f)));
}

std::string reason(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

const char* const kVideoOutputsNote = "";

const char* containerFormat(const std::string& ext) {
    static const struct {
        const char *ext, *format;
    } kContainers[] = {{"mp4", "mp4"}, {"m4v", "mp4"}, {"mov", "mov"}, {"mkv", "matroska"}, {"ts", "mpegts"}, {"nut", "nut"}};
    for (const auto& c : kContainers)
        if (ext == c.ext) return c.format;
    return nullptr;
}

struct VideoEncoder::State {
    AVFormatContext* mux = nullptr;
    AVCodecContext *video = nullptr, *audio = nullptr;
    AVStream *videoStream = nullptr, *audioStream = nullptr;
    AVFrame *picture = nullptr, *sound = nullptr;
    AVPacket *videoPacket = nullptr, *soundPacket = nullptr;
    AVBufferPool* pool = nullptr;  // frames are scaled straight into the encoder's input
    AVBufferRef* next = nullptr;
    int width = 0, height = 0;
    AVPixelFormat format = AV_PIX_FMT_YUV420P;
    std::atomic<int64_t> written{0};
    int64_t frames = 0, samples = 0;
    std::vector<float> pending;  // interleaved sound not yet a whole encoder frame
    bool dropEmptyPackets = false;  // a container that cannot take new codec parameters at the end
    size_t pendingAt = 0;

    // Three threads share the work: the caller renders, the coder runs x264,
    // and the muxer encodes the sound and writes the file, so x264 never
    // waits for the sound's encoder or the disk. Queued pictures own their
    // buffers; the muxer's queue holds video packets and the sound in the
    // order they came.
    static constexpr size_t kPicturesAhead = 4, kPacketsAhead = 32;
    struct Output {
        AVPacket* packet;  // a video packet, or null for sound
        std::vector<float> sound;
    };
    std::vector<float> nextSound;  // added since the last frame
    std::thread coder, muxer;
    std::mutex lock;
    // Each waiter is woken only when what it waits for may have come: a queue
    // that was empty gets an item, or one that was full gets room. Waking every
    // thread at every step cost more context switches than frames.
    std::condition_variable picturesReady, outputsReady, room;
    std::deque<AVBufferRef*> pictures;
    std::deque<Output> outputs;
    bool picturesEnd = false, outputsEnd = false, abandoned = false, failed = false;
    std::string failure;

    ~State() {
        stopWorkers();
        for (auto& p : pictures) av_buffer_unref(&p);
        for (auto& o : outputs) av_packet_free(&o.packet);
        av_buffer_unref(&next);
        av_buffer_pool_uninit(&pool);
        av_packet_free(&videoPacket);
        av_packet_free(&soundPacket);
        av_frame_free(&picture);
        av_frame_free(&sound);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (mux) avio_closep(&mux->pb);
        avformat_free_context(mux);
    }

    bool write(AVPacket* packet, AVCodecContext* codec, AVStream* stream, std::string& error) {
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        const int rc = av_interleaved_write_frame(mux, packet);
        if (rc < 0) {
            error = "cannot write the video: " + reason(rc);
            return false;
        }
        written = avio_tell(mux->pb);
        return true;
    }

    // Every packet the encoder has ready: the sound's into the file, the
    // picture's to the muxer's queue.
    bool drain(AVCodecContext* codec, std::string& error) {
        AVPacket* const packet = codec == video ? videoPacket : soundPacket;
        for (;;) {
            int rc = avcodec_receive_packet(codec, packet);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) {
                error = "cannot encode: " + reason(rc);
                return false;
            }
            if (codec == video) {
                if (!queueVideo(packet, error)) return false;
                continue;
            }
            // FLAC's last packet is empty, only its stream's final parameters;
            // NUT would store it as a packet that no decoder takes.
            if (packet->size == 0 && dropEmptyPackets) {
                av_packet_unref(packet);
                continue;
            }
            if (!write(packet, audio, audioStream, error)) return false;
        }
    }

    // A video packet, moved to the muxer's queue once it has room.
    bool queueVideo(AVPacket* packet, std::string& error) {
        // A picture lasts one frame (libx264 leaves it unsaid), so the video's
        // length counts its last frame too.
        if (packet->duration == 0) packet->duration = 1;
        AVPacket* queued = av_packet_alloc();
        if (!queued) {
            error = "out of memory";
            return false;
        }
        av_packet_move_ref(queued, packet);
        std::unique_lock<std::mutex> hold(lock);
        room.wait(hold, [&] { return abandoned || failed || outputs.size() < kPacketsAhead; });
        if (abandoned || failed) {
            av_packet_free(&queued);
            error = failure;
            return false;
        }
        const bool wasEmpty = outputs.empty();
        outputs.push_back({queued, {}});
        hold.unlock();
        if (wasEmpty) outputsReady.notify_one();
        return true;
    }

    bool encode(AVCodecContext* codec, const AVFrame* frame, std::string& error) {
        const int rc = avcodec_send_frame(codec, frame);
        if (rc < 0) {
            error = "cannot encode: " + reason(rc);
            return false;
        }
        return drain(codec, error);
    }

    void wakeAll() {
        picturesReady.notify_all();
        outputsReady.notify_all();
        room.notify_all();
    }

    void fail(const std::string& error) {
        {
            std::lock_guard<std::mutex> hold(lock);
            if (!failed) failure = error;
            failed = true;
        }
        wakeAll();
    }

    // Ends both threads: after their queues are done, or at once if abandoned.
    void stopWorkers(bool abandon = true) {
        {
            std::lock_guard<std::mutex> hold(lock);
            abandoned = abandon;
            picturesEnd = true;
        }
        wakeAll();
        if (coder.joinable()) coder.join();
        {
            std::lock_guard<std::mutex> hold(lock);
            outputsEnd = true;
        }
        wakeAll();
        if (muxer.joinable()) muxer.join();
    }

    // The coder: each queued picture into x264, then what x264 still holds.
    void code() {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            picturesReady.wait(hold, [&] { return abandoned || failed || picturesEnd || !pictures.empty(); });
            if (abandoned || failed) return;
            if (pictures.empty()) break;
            const bool wasFull = pictures.size() == kPicturesAhead;
            AVBufferRef* buffer = pictures.front();
            pictures.pop_front();
            hold.unlock();
            if (wasFull) room.notify_all();
            std::string error;
            if (!takePicture(buffer, error)) return fail(error);
            hold.lock();
        }
        hold.unlock();
        std::string error;
        if (!encode(video, nullptr, error)) fail(error);
    }

    // The muxer: video packets into the file and the sound through its encoder.
    void muxOut() {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            outputsReady.wait(hold, [&] { return abandoned || failed || outputsEnd || !outputs.empty(); });
            if (abandoned || failed || outputs.empty()) return;
            const bool wasFull = outputs.size() == kPacketsAhead;
            Output o = std::move(outputs.front());
            outputs.pop_front();
            hold.unlock();
            if (wasFull) room.notify_all();
            std::string error;
            const bool ok = o.packet ? write(o.packet, video, videoStream, error)
                                     : takeSound(o.sound.data(), o.sound.size() / 2, error);
            av_packet_free(&o.packet);
            if (!ok) return fail(error);
            hold.lock();
        }
    }

    bool takeSound(const float* stereo, size_t count, std::string& error) {
        if (pendingAt > 0) {
            pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(pendingAt));
            pendingAt = 0;
        }
        pending.insert(pending.end(), stereo, stereo + 2 * count);
        const size_t whole = size_t(audio->frame_size);
        while ((pending.size() - pendingAt) / 2 >= whole)
            if (!encodeSound(int(whole), error)) return false;
        return true;
    }

    bool takePicture(AVBufferRef* buffer, std::string& error) {
        AVFrame* p = picture;
        p->format = format;
        p->width = width;
        p->height = height;
        p->buf[0] = buffer;
        av_image_fill_arrays(p->data, p->linesize, p->buf[0]->data, format, width, height, 1);
        p->pts = frames++;
        const bool ok = encode(video, p, error);
        av_frame_unref(p);  // the buffer goes back to the pool once the encoder is done with it
        return ok;
    }

    // The next n pending sound frames as one encoder frame: planar floats for
    // AAC, interleaved 16-bit for FLAC.
    bool encodeSound(int n, std::string& error) {
        int rc = av_frame_make_writable(sound);
        if (rc < 0) {
            error = "cannot encode the sound: " + reason(rc);
            return false;
        }
        const float* in = pending.data() + pendingAt;
        const int have = int((pending.size() - pendingAt) / 2);
        if (sound->format == AV_SAMPLE_FMT_S16) {
            auto* out = reinterpret_cast<int16_t*>(sound->data[0]);
            for (int i = 0; i < 2 * n; ++i) out[i] = i < 2 * have ? toInt16(in[i]) : 0;
        } else {
            auto* left = reinterpret_cast<float*>(sound->data[0]);
            auto* right = reinterpret_cast<float*>(sound->data[1]);
            for (int i = 0; i < n; ++i) {
                left[i] = i < have ? in[2 * i] : 0.0f;
                right[i] = i < have ? in[2 * i + 1] : 0.0f;
            }
        }
        pendingAt += 2 * size_t(std::min(n, have));
        sound->nb_samples = n;
        sound->pts = samples;
        samples += n;
        return encode(audio, sound, error);
    }
};

VideoEncoder::VideoEncoder() : s_(std::make_unique<State>()) {}
VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::start(const VideoJob& job, std::string& error) {
    av_log_set_level(AV_LOG_ERROR);
    State& s = *s_;
    s.width = job.width;
    s.height = job.height;
    // A file is named with its protocol, so no name can pick another one; a
    // target written in place is reached through its descriptor.
    const std::string url = job.output.empty() ? "pipe:" + std::to_string(job.outputFd) : "file:" + job.output;
    int rc = avformat_alloc_output_context2(&s.mux, nullptr, job.format.c_str(), url.c_str());
    if (rc < 0) {
        error = "cannot make a " + job.format + " file: " + reason(rc);
        return false;
    }
    const bool globalHeader = s.mux->oformat->flags & AVFMT_GLOBALHEADER;

    const char* const codecName = job.lossless ? "libx264rgb" : "libx264";
    const AVCodec* x264 = avcodec_find_encoder_by_name(codecName);
    if (!x264) {
        error = std::string("this ffmpeg has no ") + codecName + " encoder";
        return false;
    }
    s.format = job.lossless ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_YUV420P;  // BGR0: 0x00RRGGBB words, little-endian
    s.video = avcodec_alloc_context3(x264);
    s.video->width = job.width;
    s.video->height = job.height;
    s.video->pix_fmt = s.format;
    s.video->time_base = AVRational{1, job.fps};
    s.video->framerate = AVRational{job.fps, 1};
    AVDictionary* x264Options = nullptr;
    if (job.lossless) {
        // The picture's own pixels, shown 4:3 as the show shows them.
        s.video->sample_aspect_ratio = av_mul_q(AVRational{4, 3}, AVRational{job.height, job.width});
        s.video->color_range = AVCOL_RANGE_JPEG;
        s.video->color_primaries = AVCOL_PRI_BT709;
        s.video->color_trc = AVCOL_TRC_IEC61966_2_1;
        s.video->colorspace = AVCOL_SPC_RGB;
        av_dict_set(&x264Options, "preset", "ultrafast", 0);
        av_dict_set(&x264Options, "qp", "0", 0);
    } else {
        s.video->sample_aspect_ratio = AVRational{1, 1};
        // The colours FrameScaler makes.
        s.video->color_range = AVCOL_RANGE_MPEG;
        s.video->color_primaries = AVCOL_PRI_BT709;
        s.video->color_trc = AVCOL_TRC_BT709;
        s.video->colorspace = AVCOL_SPC_BT709;
        av_dict_set(&x264Options, "preset", job.preset.c_str(), 0);
        av_dict_set(&x264Options, "crf", std::to_string(job.crf).c_str(), 0);
    }
    if (globalHeader) s.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // x264's own choice is 1.5 threads a core; with the renderer sharing the
    // cores, two keep them busier (idle time over 40 s of show: 2.2 core-s
    // with 3 threads on 2 cores, 1.3 with 4).
    s.video->thread_count = int(2 * std::max(1u, std::thread::hardware_concurrency()));
    // A key frame every ten seconds, as x264's default of 250 frames gives at
    // 25 fps; at 60 fps it would make one every four seconds. The archive has
    // only key frames: on the show's grain, exact prediction from the frame
    // before saves 0.2 % of the size and costs 7 % of x264's time, and a key
    // frame is found at once and spoils no other when damaged.
    s.video->gop_size = job.lossless ? 1 : 10 * job.fps;
    rc = avcodec_open2(s.video, x264, &x264Options);
    av_dict_free(&x264Options);
    if (rc < 0) {
        error = "cannot start the H.264 encoder: " + reason(rc);
        return false;
    }

    // The archive's sound is exact too, as 16-bit FLAC: the whole show's in
    // 0.6 CPU-s against AAC's 5.7, at 1 % of the archive's size.
    const AVCodecID soundCodec = job.lossless ? AV_CODEC_ID_FLAC : AV_CODEC_ID_AAC;
    const char* const soundName = job.lossless ? "FLAC" : "AAC";
    const AVCodec* soundEncoder = avcodec_find_encoder(soundCodec);
    if (!soundEncoder) {
        error = std::string("this ffmpeg has no ") + soundName + " encoder";
        return false;
    }
    s.audio = avcodec_alloc_context3(soundEncoder);
    s.audio->sample_fmt = job.lossless ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
    s.audio->sample_rate = kSampleRate;
    av_channel_layout_default(&s.audio->ch_layout, 2);
    if (!job.lossless) s.audio->bit_rate = 192000;
    s.audio->time_base = AVRational{1, kSampleRate};
    if (globalHeader) s.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    rc = avcodec_open2(s.audio, soundEncoder, nullptr);
    if (rc < 0) {
        error = std::string("cannot start the ") + soundName + " encoder: " + reason(rc);
        return false;
    }
    s.dropEmptyPackets = job.format == "nut";

    s.videoStream = avformat_new_stream(s.mux, nullptr);
    s.audioStream = avformat_new_stream(s.mux, nullptr);
    if (!s.videoStream || !s.audioStream) {
        error = "out of memory";
        return false;
    }
    avcodec_parameters_from_context(s.videoStream->codecpar, s.video);
    s.videoStream->time_base = s.video->time_base;
    s.videoStream->sample_aspect_ratio = s.video->sample_aspect_ratio;
    for (const auto& [key, value] : job.tags) av_dict_set(&s.mux->metadata, key.c_str(), value.c_str(), 0);
    avcodec_parameters_from_context(s.audioStream->codecpar, s.audio);
    s.audioStream->time_base = s.audio->time_base;

    rc = avio_open(&s.mux->pb, url.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0) {
        error = "cannot write " + (job.output.empty() ? std::string("the output") : job.output) + ": " + reason(rc);
        return false;
    }
    AVDictionary* muxOptions = nullptr;
    // A target that cannot seek gets a movie written front to back.
    if (job.format == "mp4" || job.format == "mov")
        av_dict_set(&muxOptions, "movflags", job.output.empty() ? "frag_keyframe+empty_moov+default_base_moof" : "+faststart", 0);
    // An archive is checked by --verify, frame by frame, and FLAC checks its
    // own frames; Matroska's checksums over the same bytes cost 2 CPU-s of
    // the whole show, and no player reads them.
    if (job.lossless && job.format == "matroska") av_dict_set(&muxOptions, "write_crc32", "0", 0);
    rc = avformat_write_header(s.mux, &muxOptions);
    av_dict_free(&muxOptions);
    if (rc < 0) {
        error = "cannot write the video's header: " + reason(rc);
        return false;
    }

    s.videoPacket = av_packet_alloc();
    s.soundPacket = av_packet_alloc();
    s.picture = av_frame_alloc();
    s.sound = av_frame_alloc();
    // Planes packed one after another, as FrameScaler writes them.
    s.pool = av_buffer_pool_init(size_t(av_image_get_buffer_size(s.format, job.width, job.height, 1)), nullptr);
    if (!s.videoPacket || !s.soundPacket || !s.picture || !s.sound || !s.pool) {
        error = "out of memory";
        return false;
    }
    s.sound->format = s.audio->sample_fmt;
    s.sound->nb_samples = s.audio->frame_size;
    av_channel_layout_copy(&s.sound->ch_layout, &s.audio->ch_layout);
    s.sound->sample_rate = kSampleRate;
    rc = av_frame_get_buffer(s.sound, 0);
    if (rc < 0) {
        error = "cannot encode the sound: " + reason(rc);
        return false;
    }
    s.coder = std::thread([&s] { s.code(); });
    s.muxer = std::thread([&s] { s.muxOut(); });
    return true;
}

uint8_t* VideoEncoder::frame() {
    State& s = *s_;
    if (!s.next) s.next = av_buffer_pool_get(s.pool);
    return s.next ? s.next->data : nullptr;
}

void VideoEncoder::addSound(const float* stereo, size_t frames) {
    s_->nextSound.insert(s_->nextSound.end(), stereo, stereo + 2 * frames);
}

bool VideoEncoder::addFrame(std::string& error) {
    State& s = *s_;
    if (!frame()) {
        error = "out of memory";
        return false;
    }
    std::unique_lock<std::mutex> hold(s.lock);
    s.room.wait(hold, [&] {
        return s.failed || (s.pictures.size() < State::kPicturesAhead && s.outputs.size() < State::kPacketsAhead);
    });
    if (s.failed) {
        error = s.failure;
        return false;
    }
    const bool noPictures = s.pictures.empty(), noOutputs = s.outputs.empty();
    s.pictures.push_back(s.next);
    s.next = nullptr;
    s.outputs.push_back({nullptr, std::move(s.nextSound)});
    s.nextSound.clear();
    hold.unlock();
    if (noPictures) s.picturesReady.notify_one();
    if (noOutputs) s.outputsReady.notify_one();
    return true;
}

bool VideoEncoder::finish(std::string& error) {
    State& s = *s_;
    s.stopWorkers(false);  // they encode and write what is queued first
    if (s.failed) {
        error = s.failure;
        return false;
    }
    if (!s.takeSound(s.nextSound.data(), s.nextSound.size() / 2, error)) return false;
    // The last, short sound frame; an encoder that takes only whole ones gets silence after it.
    const int left = int((s.pending.size() - s.pendingAt) / 2);
    if (left > 0 && !s.encodeSound((s.audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) ? left : s.audio->frame_size, error))
        return false;
    if (!s.encode(s.audio, nullptr, error)) return false;
    int rc = av_write_trailer(s.mux);
    if (rc >= 0 && s.mux->pb->error < 0) rc = s.mux->pb->error;
    const int closed = avio_closep(&s.mux->pb);
    if (rc >= 0) rc = closed;
    if (rc < 0) {
        error = "cannot write the video: " + reason(rc);
        return false;
    }
    return true;
}

int64_t VideoEncoder::bytesWritten() const { return s_->written; }
