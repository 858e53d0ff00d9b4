#include "video_pipe.h"

#include "scale_filter.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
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
        // 0x00RRGGBB little-endian words are B, G, R, unused bytes.
        "-f", "rawvideo", "-pix_fmt", "bgr0", "-s", "320x200", "-r", std::to_string(job.fps), "-i", "pipe:0",
        "-ss", std::to_string(job.from), "-t", std::to_string(job.duration), "-i", job.music,
        "-map", "0:v", "-map", "1:a",
        "-vf", scaleFilter(320, 200, job.width, job.height) + ",setsar=1",
        "-pix_fmt", "yuv420p", "-t", std::to_string(job.duration)};
    for (const char* a : {"-c:v", "libx264", "-preset", "veryfast", "-crf", "20", "-c:a", "aac", "-b:a", "192k"})
        args.push_back(a);
    // A target that cannot seek gets a movie written front to back.
    if (mp4Family) args.insert(args.end(), {"-movflags", job.output.empty() ? "frag_keyframe+empty_moov+default_base_moof" : "+faststart"});
    args.insert(args.end(), {"-f", job.format, job.output.empty() ? "pipe:1" : job.output});

    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = "cannot create a pipe to ffmpeg";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    if (job.output.empty()) posix_spawn_file_actions_adddup2(&actions, job.outputFd, 1);
    const int rc = posix_spawn(&pipe.pid, job.ffmpeg.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    if (rc != 0) {
        close(fds[1]);
        error = "cannot start ffmpeg (" + job.ffmpeg + ")";
        return false;
    }
    pipe.fd = fds[1];
    return true;
}

bool writeAll(int fd, const void* data, size_t bytes) {
    auto p = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t n = write(fd, p, bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        bytes -= size_t(n);
    }
    return true;
}

bool finishVideo(VideoPipe& pipe) {
    if (pipe.fd >= 0) close(pipe.fd);
    pipe.fd = -1;
    if (pipe.pid < 0) return false;
    int status = 0;
    while (waitpid(pipe.pid, &status, 0) < 0 && errno == EINTR) {
    }
    pipe.pid = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
