/*
 * Reads a file to its end through POSIX calls and turns each outcome into a result with a short
 * reason. The kind is checked on the open descriptor, not the path, so the file checked is the
 * file read. On failure the text is left empty.
 */
#include "platform/util/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

const char* KindName(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISFIFO(mode)) return "is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
    if (S_ISSOCK(mode)) return "is a socket";
    return "is not a regular file";
}

// Closes the descriptor on every return path; a copy would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

FileRead ReadWholeFile(const std::filesystem::path& file, FileKinds kinds, std::string& text) {
    text.clear();
    // Without O_NONBLOCK the open of a FIFO waits for a writer; with it, it returns at once and the
    // kind check below refuses it.
    int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY;
    // Left off for AlsoStreams, so opening a pipe waits for its writer and reads wait for data.
    if (kinds == FileKinds::RegularOnly) flags |= O_NONBLOCK;
    Descriptor fd(::open(file.c_str(), flags));
    if (fd.Get() < 0) {
        const int error = errno;
        // ENOTDIR means a parent in the path is not a directory, as in "a.txt/b".
        if (error == ENOENT || error == ENOTDIR) return {FileRead::Result::Missing, "does not exist"};
        // A socket cannot be opened at all.
        if (error == ENXIO) return {FileRead::Result::NotAFile, "is a socket"};
        return {FileRead::Result::Failed, std::string("cannot be opened: ") + std::strerror(error)};
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0)
        return {FileRead::Result::Failed, std::string("cannot be read: ") + std::strerror(errno)};
    // Block devices are not streams here, so both kinds of reader refuse them.
    const bool stream = S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode);
    if (!S_ISREG(info.st_mode) && !(kinds == FileKinds::AlsoStreams && stream))
        return {FileRead::Result::NotAFile, KindName(info.st_mode)};
    // The size only saves reallocations; the loop reads until read returns 0, even if the file has
    // grown.
    if (S_ISREG(info.st_mode) && info.st_size > 0) text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the call before any data arrived, so it is repeated.
            if (errno == EINTR) continue;
            const int error = errno;
            text.clear();
            return {FileRead::Result::Failed, std::string("cannot be read: ") + std::strerror(error)};
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return {};
}

}  // namespace platform
