#include "platform/PosixDurableFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace zelvori {
namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // close(2) can report a late write error; the caller must know.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// One write(2) for a regular file writes everything unless the disk is full
// or a signal interrupts it; the loop only finishes such a short write.
// Returns 0 or the errno of the failure.
int writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

bool endsWithLineBreak(int fd, off_t size) {
    if (size == 0) return true;
    char last = '\n';
    if (::pread(fd, &last, 1, size - 1) != 1) return true;
    return last == '\n';
}

void syncFolder(const std::filesystem::path& folder) {
    Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.ok()) ::fsync(dir.get());
}

DurableFiles::Result failed(int error) {
    return {false, std::strerror(error)};
}

}  // namespace

DurableFiles::Result PosixDurableFiles::appendDurably(const std::filesystem::path& file,
                                                      std::string_view prefixIfNew,
                                                      std::string_view bytes) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

    // O_EXCL tells a new file from an existing one without a race, so the
    // header is written exactly once. O_NONBLOCK: a FIFO put where the file
    // belongs must not hold the program until someone reads it.
    bool created = true;
    int raw = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (raw < 0 && errno == EEXIST) {
        created = false;
        raw = ::open(file.c_str(), O_RDWR | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    }
    if (raw < 0) return failed(errno);
    Fd fd(raw);

    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return failed(errno);
    if (!S_ISREG(st.st_mode)) return {false, "not a regular file"};

    std::string text;
    if (created) {
        text.reserve(prefixIfNew.size() + bytes.size());
        text.append(prefixIfNew);
    } else if (!endsWithLineBreak(fd.get(), st.st_size)) {
        text.append("\r\n");
    }
    text.append(bytes);

    int error = writeAll(fd.get(), text);
    if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
    if (error != 0) {
        // Whole or not at all: a line cut short by a full disk would stay in
        // the invoice as a session worth nothing, and the next line would be
        // read after it. What was written goes again, and a file made for
        // this text goes with it (kept, it would later get no header).
        if (created) {
            fd.close();
            ::unlink(file.c_str());
            syncFolder(file.parent_path());
        } else if (::ftruncate(fd.get(), st.st_size) == 0) {
            ::fsync(fd.get());
        }
        return failed(error);
    }
    if (!fd.close()) return failed(errno);
    if (created) syncFolder(file.parent_path());
    return {true, {}};
}

}  // namespace zelvori
