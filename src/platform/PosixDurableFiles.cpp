#include "platform/PosixDurableFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

bool writeAll(int fd, std::string_view text) {
    // One write(2) for a regular file writes everything unless the disk is
    // full or a signal interrupts it; the loop only finishes such a short write.
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool endsWithLineBreak(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return true;
    if (st.st_size == 0) return true;
    char last = '\n';
    if (::pread(fd, &last, 1, st.st_size - 1) != 1) return true;
    return last == '\n';
}

void syncFolder(const std::filesystem::path& folder) {
    Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.ok()) ::fsync(dir.get());
}

}  // namespace

bool PosixDurableFiles::appendDurably(const std::filesystem::path& file,
                                      std::string_view prefixIfNew, std::string_view bytes) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

    // O_EXCL tells a new file from an existing one without a race, so the
    // header is written exactly once.
    bool created = true;
    int raw = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (raw < 0 && errno == EEXIST) {
        created = false;
        raw = ::open(file.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    }
    Fd fd(raw);
    if (!fd.ok()) return false;

    std::string text;
    if (created) {
        text.reserve(prefixIfNew.size() + bytes.size());
        text.append(prefixIfNew);
    } else if (!endsWithLineBreak(fd.get())) {
        text.append("\r\n");
    }
    text.append(bytes);

    bool ok = writeAll(fd.get(), text);
    ok = (::fsync(fd.get()) == 0) && ok;
    ok = fd.close() && ok;
    if (created) syncFolder(file.parent_path());
    return ok;
}

}  // namespace zelvori
