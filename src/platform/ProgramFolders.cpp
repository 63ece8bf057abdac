/*
 * Works out which folders a run reads and writes. programFolders looks for the marker file in the
 * installed folder; without it, or when no home folder is known, that one folder serves for both.
 * Neither it nor perUserFolder creates anything, so makeUserFolder has to succeed before files are
 * written under the user folder.
 */
#include "platform/ProgramFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace zelvori {
namespace fs = std::filesystem;

namespace {

fs::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
    // A session started without HOME (a service, some cron jobs) still has
    // the account's own folder.
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    // getpwuid_r puts the strings of pw into buf, so pw_dir must be copied into a path before buf
    // goes out of scope.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

}  // namespace

fs::path perUserFolder() {
    // Relative values are not allowed by the base directory rules.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
        return fs::path(data) / "Zelvori";
    }
    const fs::path home = homeFolder();
    if (home.empty()) return {};
    return home / ".local" / "share" / "Zelvori";
}

ProgramFolders programFolders(const fs::path& installed) {
    std::error_code ec;
    if (!fs::exists(installed / std::string(kPerUserMarkerFile), ec))
        return ProgramFolders(installed);
    fs::path user = perUserFolder();
    if (user.empty()) return ProgramFolders(installed);
    return {installed, std::move(user)};
}

bool makeUserFolder(const ProgramFolders& folders, std::string& error) {
    for (const char* sub : {"", "Facturi", "Tarife"}) {
        const fs::path folder = *sub ? folders.user / sub : folders.user;
        std::error_code ec;
        fs::create_directories(folder, ec);
        // The result is tested, not the error code, so folders that already exist count as
        // success, while a plain file of that name fails.
        if (!fs::is_directory(folder, ec)) {
            error = "Nu pot crea directorul " + folder.string() + "!";
            return false;
        }
    }
    return true;
}

}  // namespace zelvori
