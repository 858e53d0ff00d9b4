// OutputFile on Windows (output_file.h): the same promises with the C
// runtime's descriptors and the Win32 rename. Standard output is switched to
// binary, or every 0x0A byte of a frame would gain a 0x0D before it.
#include "output_file.h"
#include "partial_name.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

// What one output holds between calls. fd is -1 when nothing is open, and temp is empty when there
// is no temporary file to delete. closed is set only by a close that succeeded on a temporary
// file, and commit depends on it.
struct OutputFile::State {
    std::string target, temp, writing;
    int fd = -1;
    bool inPlace = false;
    bool ownsFd = true;
    bool closed = false;
};

namespace {

std::string reason(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// For Win32 calls, which report through GetLastError and not errno. The system's text ends in a
// full stop and a line break, which are cut to keep the reason on one line. If there is no text
// for the code, the message ends after the colon.
std::string systemReason(const std::string& what, const std::string& path) {
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0, text,
                   sizeof text, nullptr);
    std::string s = text;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == '.')) s.pop_back();
    return what + " " + path + ": " + s;
}

// Windows takes both separators, so the last of either kind ends the folder part.
size_t lastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

bool processExists(unsigned long pid) {
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!h) return GetLastError() == ERROR_ACCESS_DENIED;  // someone else's: leave its file alone
    DWORD code = 0;
    // A process that has ended can still be opened while someone holds a handle to it, so the exit
    // code decides. One that ended with STILL_ACTIVE's own value, 259, passes for running, which
    // only leaves its file in place.
    const bool running = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return running;
}

// Leftovers of runs killed before they could clean up: only regular files,
// and only when no process of that number runs any more.
void removeStalePartials(const std::string& dir) {
    WIN32_FIND_DATAA found;
    // The pattern is a first filter; partialPid decides whether a name really is a partial one.
    HANDLE h = FindFirstFileA((dir + ".*.partial-*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        unsigned long pid = 0;
        // In a do-while loop, continue jumps to the condition, so FindNextFileA still moves on to
        // the next entry.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (!partialPid(found.cFileName, pid) || pid == GetCurrentProcessId() || processExists(pid)) continue;
        // The search gives bare names, so the folder is put back in front. The result is ignored:
        // a leftover that cannot be deleted does not stop the run.
        DeleteFileA((dir + found.cFileName).c_str());
    } while (FindNextFileA(h, &found));
    FindClose(h);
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
        s.fd = _fileno(stdout);
        s.writing = "standard output";
        _setmode(s.fd, _O_BINARY);
        return true;
    }
    // Any failure here counts as a missing file; a folder that does not exist shows up only when
    // the temporary file is opened.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // No C runtime call has failed at this point, so errno is set by hand for reason() to
        // read.
        errno = EISDIR;
        error = reason("cannot write", path);
        return false;
    }
    // A device (NUL, CON, a pipe by its name) is written as it is.
    struct _stat64 st;
    if (exists && _stat64(path.c_str(), &st) == 0 && !(st.st_mode & _S_IFREG)) {
        s.inPlace = true;
        s.writing = path;
        s.fd = _open(path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
        if (s.fd < 0) {
            error = reason("cannot write", path);
            return false;
        }
        return true;
    }
    const auto sep = lastSeparator(path);
    const std::string dir = sep == std::string::npos ? "" : path.substr(0, sep + 1);
    const std::string base = sep == std::string::npos ? path : path.substr(sep + 1);
    if (base.empty()) {
        errno = EISDIR;
        error = reason("cannot write", path);
        return false;
    }
    removeStalePartials(dir);
    s.temp = dir + partialName(base, GetCurrentProcessId());
    // _O_EXCL refuses a name that already exists, and _O_BINARY keeps newline bytes from being
    // translated.
    s.fd = _open(s.temp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (s.fd < 0) {
        error = reason("cannot write", path);
        // The file was not created here, so abandon must not delete it.
        s.temp.clear();
        return false;
    }
    s.writing = s.temp;
    return true;
}

bool OutputFile::write(const void* data, size_t bytes, std::string& error) {
    auto p = static_cast<const char*>(data);
    while (bytes > 0) {
        // _write returns an int, so one call must not be asked for more than an int can count. A
        // block of 2.5 GiB goes out as 1, 1 and 0.5 GiB.
        const unsigned chunk = bytes > (1u << 30) ? (1u << 30) : unsigned(bytes);
        const int n = _write(s_->fd, p, chunk);
        if (n <= 0) {
            if (n == 0) errno = EIO;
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
    // Cleared first, so that abandon does not close the descriptor a second time.
    s.fd = -1;
    if (s.inPlace) {
        if (s.ownsFd && fd >= 0 && _close(fd) != 0) {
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
    // Flushes the file to the disk before commit can rename it. _close runs even if that failed
    // and may overwrite errno, so the flush's value is kept for the message.
    const bool synced = _commit(fd) == 0;
    const int syncErrno = errno;
    if (_close(fd) != 0 || !synced) {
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
    if (!s.closed || s.temp.empty()) {
        errno = EBADF;
        error = reason("cannot write", s.target);
        abandon();
        return false;
    }
    // Replaces the old file in one step, written through to the disk.
    if (!MoveFileExA(s.temp.c_str(), s.target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // The message is built before abandon, whose own Win32 calls could replace the last error.
        error = systemReason("cannot rename the finished output onto", s.target);
        abandon();
        return false;
    }
    s.temp.clear();
    return true;
}

void OutputFile::abandon() {
    State& s = *s_;
    // The descriptor has to be closed before the delete, because Windows does not delete a file
    // that the C runtime still holds open.
    if (s.fd >= 0 && s.ownsFd) _close(s.fd);
    s.fd = -1;
    if (!s.temp.empty()) DeleteFileA(s.temp.c_str());
    s.temp.clear();
}
