/*
 * Writes an output either straight into its target or into a temporary file that takes the
 * target's name at the end. open chooses the way, and close and commit branch on it. For a
 * temporary file the order is open, write as often as needed, close, commit; commit refuses a file
 * that close has not synced. The temporary name in the shared state marks what is still to be
 * removed: commit clears it after the rename, and abandon, which the destructor also runs, unlinks
 * what is left.
 */
#include "output_file.h"
#include "partial_name.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

struct OutputFile::State {
    std::string target, temp, writing;
    int fd = -1;
    bool inPlace = false;
    bool ownsFd = true;
    bool closed = false;  // false for standard output, which is never closed here
};

namespace {

// Reads errno, so it has to run before any cleanup that could change it.
std::string reason(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Leftovers of runs killed before they could clean up: only our own regular
// files, and only when no process of that number exists any more.
void removeStalePartials(const std::string& dir) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return;
    while (const dirent* e = readdir(d)) {
        unsigned long pid = 0;
        // This run's own number is skipped so that its other outputs survive. The INT_MAX limit
        // keeps the cast to pid_t from turning negative, which kill would take as a process group.
        if (!partialPid(e->d_name, pid) || pid == (unsigned long)getpid() || pid > (unsigned long)INT_MAX) continue;
        // Signal 0 only tests whether the process exists. EPERM means it does, under another user,
        // so only ESRCH lets the file go.
        if (kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
        const std::string path = dir + e->d_name;
        struct stat st;
        // lstat does not follow links, so a symbolic link with a matching name is left alone.
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()) unlink(path.c_str());
    }
    closedir(d);
}

int connectSocket(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The comparison leaves room for the terminating zero: where sun_path has 108 bytes, as on
    // Linux, the longest path is 107.
    if (path.size() >= sizeof addr.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        // close may change errno, and the caller builds its message from the reason connect gave.
        const int e = errno;
        close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

}  // namespace

OutputFile::OutputFile() : s_(std::make_unique<State>()) {}
OutputFile::~OutputFile() { abandon(); }

bool OutputFile::inPlace() const { return s_->inPlace; }
int OutputFile::fd() const { return s_->fd; }
const std::string& OutputFile::writingPath() const { return s_->writing; }

bool OutputFile::open(const std::string& path, std::string& error) {
    State& s = *s_;
    s.target = path;
    if (path == "-") {
        s.inPlace = true;
        s.ownsFd = false;
        s.fd = STDOUT_FILENO;
        s.writing = "/dev/stdout";
        return true;
    }
    struct stat st;
    const bool exists = stat(path.c_str(), &st) == 0;
    // A missing file is no error, since it will be created. A dangling link counts as missing too,
    // and the rename then replaces the link itself.
    if (!exists && errno != ENOENT) {
        error = reason("cannot write", path);
        return false;
    }
    // Descriptors the caller passed by name are written as they are, whatever
    // they point at: a file under /dev/fd cannot be renamed into.
    if (startsWith(path, "/dev/fd/") || startsWith(path, "/proc/self/fd/") || (exists && !S_ISREG(st.st_mode))) {
        s.inPlace = true;
        s.writing = path;
        // A socket cannot be opened by its name, only connected to. O_NOCTTY keeps a terminal from
        // becoming the controlling one.
        s.fd = exists && S_ISSOCK(st.st_mode) ? connectSocket(path)
                                              : ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (s.fd < 0) {
            error = reason("cannot write", path);
            return false;
        }
        return true;
    }

    // A link to a regular file: the file is replaced, the link stays.
    std::string real = path;
    struct stat lst;
    if (exists && lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        if (char* r = realpath(path.c_str(), nullptr)) {
            real = r;
            std::free(r);
        }
    }
    const auto slash = real.rfind('/');
    // The folder keeps its slash so names can be appended directly: "out/a.mp4" gives "out/" and
    // "a.mp4", and a bare name gives an empty folder.
    const std::string dir = slash == std::string::npos ? "" : real.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? real : real.substr(slash + 1);
    if (base.empty()) {
        errno = EISDIR;
        error = reason("cannot write", path);
        return false;
    }
    removeStalePartials(dir);
    s.target = real;
    s.temp = dir + partialName(base, (unsigned long)getpid());
    // O_EXCL fails on a name that already exists instead of writing into it. Staying in the
    // target's folder keeps the later rename within one file system.
    s.fd = ::open(s.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (s.fd < 0) {
        error = reason("cannot write", path);
        // Cleared so that abandon does not unlink a file this object did not create.
        s.temp.clear();
        return false;
    }
    if (exists) fchmod(s.fd, st.st_mode & 07777);  // the replacement keeps the old file's permissions
    s.writing = s.temp;
    return true;
}

bool OutputFile::write(const void* data, size_t bytes, std::string& error) {
    auto p = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t n = ::write(s_->fd, p, bytes);
        // A signal before the first byte only means trying again; a short write goes on from where
        // it stopped.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;  // never for a disk; a device that takes nothing
            error = reason("cannot write", s_->target);
            return false;
        }
        p += n;
        bytes -= size_t(n);
    }
    return true;
}

bool OutputFile::close(std::string& error) {
    State& s = *s_;
    const int fd = s.fd;
    // Forgotten before closing, so abandon cannot close the same number twice, when it may already
    // belong to another file.
    s.fd = -1;
    if (s.inPlace) {
        if (s.ownsFd && fd >= 0 && ::close(fd) != 0) {
            error = reason("cannot write", s.target);
            return false;
        }
        return true;
    }
    if (fd < 0 || s.temp.empty()) {
        errno = EBADF;
        error = reason("cannot write", s.target);
        abandon();
        return false;
    }
    // The data has to reach the disk before the rename, or a crash could leave the target's name
    // on incomplete content. The descriptor is closed even if the sync fails, and the sync's errno
    // is then the one reported.
    const bool synced = fsync(fd) == 0;
    const int syncErrno = errno;
    if (::close(fd) != 0 || !synced) {
        if (!synced) errno = syncErrno;
        error = reason("cannot write", s.target);
        abandon();
        return false;
    }
    s.closed = true;
    return true;
}

bool OutputFile::commit(std::string& error) {
    State& s = *s_;
    if (s.inPlace) return true;
    // A second commit ends here as well, since the first has cleared the temporary name.
    if (!s.closed || s.temp.empty()) {
        errno = EBADF;
        error = reason("cannot write", s.target);
        abandon();
        return false;
    }
    if (std::rename(s.temp.c_str(), s.target.c_str()) != 0) {
        error = reason("cannot rename the finished output onto", s.target);
        abandon();
        return false;
    }
    s.temp.clear();
    // The rename itself survives a crash only once the folder is synced.
    const auto slash = s.target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : s.target.substr(0, slash + 1);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure here is not reported, as the output already stands complete under its name.
    if (dfd >= 0) {
        fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// Works in any state and may be repeated, since each step resets what it released. In-place
// targets have no temporary name and so are never removed.
void OutputFile::abandon() {
    State& s = *s_;
    if (s.fd >= 0 && s.ownsFd) ::close(s.fd);
    s.fd = -1;
    if (!s.temp.empty()) unlink(s.temp.c_str());
    s.temp.clear();
}
