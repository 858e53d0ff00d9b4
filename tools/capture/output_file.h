#pragma once
// Where the capture writes an output. A regular file, or a name that does not
// exist yet, is written under ".NAME.partial-PID" in the same folder and only
// renamed over NAME once all of it is written and synced, so a failed run
// leaves nothing under NAME. Anything else (a device, a FIFO, a socket,
// /dev/fd/N, "-" for standard output) is opened and written in place and
// never replaced. Every failure comes with the system's reason.
// The POSIX calls live in output_file_posix.cpp; a Windows build supplies
// its own counterpart.
#include <cstddef>
#include <memory>
#include <string>

class OutputFile {
public:
    OutputFile();
    ~OutputFile();  // a temporary file that was not finished is removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens `path` for writing; false and a one-line reason if it cannot.
    // Before that, leftovers of killed runs in the same folder are removed.
    bool open(const std::string& path, std::string& error);

    // True when the target is written in place (no temporary name).
    bool inPlace() const;
    // The descriptor being written: the temporary file's, or the target's.
    int fd() const;
    // The name being written: the temporary file's, or the target's.
    const std::string& writingPath() const;

    // Writes all of it; false and a reason on any failure.
    bool write(const void* data, size_t bytes, std::string& error);

    // Syncs and closes (in-place targets: closes). False and a reason on
    // any failure.
    bool close(std::string& error);
    // Renames the closed temporary file over the target; nothing to do for
    // an in-place target. False and a reason on failure.
    bool commit(std::string& error);
    // Both; on any failure nothing is left under the target's name.
    bool finish(std::string& error) { return close(error) && commit(error); }

    // Gives up: closes and removes the temporary file.
    void abandon();

private:
    struct State;
    std::unique_ptr<State> s_;
};
