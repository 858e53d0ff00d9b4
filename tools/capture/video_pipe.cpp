#include "video_pipe.h"

#include "process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

std::string findOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        std::string candidate = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        candidate += candidate.empty() ? "./" : "/";  // an empty PATH entry means the working directory
        candidate += name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

const char* containerFormat(const std::string& ext) {
    static const struct {
        const char *ext, *format;
    } kContainers[] = {{"mp4", "mp4"}, {"m4v", "mp4"}, {"mov", "mov"}, {"mkv", "matroska"}, {"ts", "mpegts"}, {"nut", "nut"}};
    for (const auto& c : kContainers)
        if (ext == c.ext) return c.format;
    return nullptr;
}

bool startVideo(const VideoJob& job, VideoPipe& pipe, std::string& error) {
    const bool mp4Family = job.format == "mp4" || job.format == "mov";
    std::vector<std::string> args = {
        job.ffmpeg, "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
        // Frames come scaled and converted (frame_scaler.h): ffmpeg only encodes.
        "-probesize", "32768", "-analyzeduration", "0",
        "-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", std::to_string(job.width) + "x" + std::to_string(job.height),
        "-r", std::to_string(job.fps), "-i", "pipe:0",
        // The sound track as the show hears it: 44,100 Hz stereo floats.
        // The formats are given, so ffmpeg need not read far ahead to learn them.
        "-probesize", "32768", "-analyzeduration", "0",
        "-f", "f32le", "-ar", "44100", "-ac", "2", "-i", "pipe:3",
        "-map", "0:v", "-map", "1:a",
        "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", "tv",
        "-t", std::to_string(job.duration)};
    args.insert(args.end(), {"-c:v", "libx264", "-preset", job.preset, "-crf", std::to_string(job.crf),
                             "-c:a", "aac", "-b:a", "192k"});
    // A target that cannot seek gets a movie written front to back.
    if (mp4Family) args.insert(args.end(), {"-movflags", job.output.empty() ? "frag_keyframe+empty_moov+default_base_moof" : "+faststart"});
    args.insert(args.end(), {"-f", job.format, job.output.empty() ? "pipe:1" : job.output});

    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2], sound[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("cannot create a pipe to ffmpeg: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(sound, O_CLOEXEC) != 0) {
        error = std::string("cannot create a pipe to ffmpeg: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_adddup2(&actions, sound[0], 3);
    if (job.output.empty()) posix_spawn_file_actions_adddup2(&actions, job.outputFd, 1);
    const int rc = posix_spawn(&pipe.pid, job.ffmpeg.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    close(sound[0]);
    if (rc != 0) {
        close(fds[1]);
        close(sound[1]);
        error = "cannot start ffmpeg (" + job.ffmpeg + "): " + std::strerror(rc);
        return false;
    }
    pipe.fd = fds[1];
    pipe.audioFd = sound[1];
    fcntl(pipe.fd, F_SETFL, O_NONBLOCK);
    // Room for a few frames, so the renderer runs on while ffmpeg encodes
    // (the default pipe holds a quarter of one); best effort.
    fcntl(pipe.fd, F_SETPIPE_SZ, 1 << 20);
    fcntl(pipe.audioFd, F_SETFL, O_NONBLOCK);
    return true;
}

bool writeAll(int fd, const void* data, size_t bytes) {
    auto p = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t n = write(fd, p, bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd w{fd, POLLOUT, 0};
            poll(&w, 1, -1);
            continue;
        }
        if (n <= 0) return false;
        p += n;
        bytes -= size_t(n);
    }
    return true;
}

// ffmpeg reads its two inputs in its own order (the first one alone while it
// probes), so neither pipe may be waited on alone: the sound is queued, and
// both pipes are fed as they have room until the picture is through.
bool sendFrame(VideoPipe& pipe, const float* sound, size_t soundFrames, const void* picture, size_t bytes) {
    const auto* s = reinterpret_cast<const char*>(sound);
    pipe.pendingSound.insert(pipe.pendingSound.end(), s, s + soundFrames * 2 * sizeof(float));
    auto p = static_cast<const char*>(picture);
    while (bytes > 0) {
        pollfd fds[2] = {{pipe.fd, POLLOUT, 0}, {pipe.audioFd, POLLOUT, 0}};
        const bool sounding = pipe.soundAt < pipe.pendingSound.size();
        if (poll(fds, sounding ? 2 : 1, -1) < 0) {
            if (errno == EINTR && !interruptRequested()) continue;
            return false;
        }
        if (sounding && fds[1].revents) {
            const ssize_t n = write(pipe.audioFd, pipe.pendingSound.data() + pipe.soundAt, pipe.pendingSound.size() - pipe.soundAt);
            if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
            if (n > 0) pipe.soundAt += size_t(n);
            if (pipe.soundAt == pipe.pendingSound.size()) {
                pipe.pendingSound.clear();
                pipe.soundAt = 0;
            }
        }
        if (fds[0].revents) {
            const ssize_t n = write(pipe.fd, p, bytes);
            if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
            if (n > 0) p += n, bytes -= size_t(n);
        }
    }
    return true;
}

bool finishVideo(VideoPipe& pipe) {
    if (pipe.fd >= 0) close(pipe.fd);
    // The last of the sound, which ffmpeg reads now that the picture has ended.
    if (pipe.audioFd >= 0)
        writeAll(pipe.audioFd, pipe.pendingSound.data() + pipe.soundAt, pipe.pendingSound.size() - pipe.soundAt);
    if (pipe.audioFd >= 0) close(pipe.audioFd);
    pipe.fd = pipe.audioFd = -1;
    pipe.pendingSound.clear();
    pipe.soundAt = 0;
    if (pipe.pid < 0) return false;
    int status = 0;
    while (waitpid(pipe.pid, &status, 0) < 0 && errno == EINTR) {
    }
    pipe.pid = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
