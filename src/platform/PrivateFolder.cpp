#include "platform/PrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zelvori {

bool preparePrivateFolder(const std::filesystem::path& dir, std::string& error,
                          bool followOwnLink) {
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create " + dir.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0) {
        error = "cannot inspect " + dir.string() + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISLNK(st.st_mode) && followOwnLink && st.st_uid == getuid()) {
        if (stat(dir.c_str(), &st) != 0) {
            error = "cannot inspect " + dir.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    if (!S_ISDIR(st.st_mode)) {
        error = dir.string() + " is not a folder";
        return false;
    }
    if (st.st_uid != getuid()) {
        error = dir.string() + " belongs to another user";
        return false;
    }
    if ((st.st_mode & 077) != 0) {
        // Ours but open to others: close it rather than trust it.
        if (chmod(dir.c_str(), 0700) != 0) {
            error = dir.string() + " is open to other users";
            return false;
        }
    }
    return true;
}

}  // namespace zelvori
