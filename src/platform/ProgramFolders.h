#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zelvori {

// The two folders a run works with. `installed` holds the programs and what
// they are delivered with (the tariff files, the sounds, the tariff how-to,
// the manual); the program only reads it. `user` is where the program writes
// the user's files: the invoices ("Facturi"), the tariff files the user adds
// or downloads ("Tarife"), the friends file. Run from the build folder they
// are one and the same folder.
struct ProgramFolders {
    ProgramFolders() = default;
    // One folder for both, as in the build folder.
    ProgramFolders(std::filesystem::path folder) : installed(folder), user(std::move(folder)) {}
    ProgramFolders(std::filesystem::path installedFolder, std::filesystem::path userFolder)
        : installed(std::move(installedFolder)), user(std::move(userFolder)) {}

    bool shared() const { return installed == user; }

    std::filesystem::path installed;
    std::filesystem::path user;
};

// Installed beside the programs by `cmake --install` and the package: its
// presence sends the user's files to the per-user folder. A build folder
// has none, so everything stays beside the programs there.
constexpr std::string_view kPerUserMarkerFile = "zelvori-per-user";

// The per-user folder: $XDG_DATA_HOME/Zelvori, ~/.local/share/Zelvori when
// unset; empty when no home folder is known.
std::filesystem::path perUserFolder();

// The folders for programs that run from `installed`.
ProgramFolders programFolders(const std::filesystem::path& installed);

// Makes the user's folder and its "Facturi" and "Tarife" folders when
// missing (the first start of each user). False, with the reason, when the
// folder cannot be made.
bool makeUserFolder(const ProgramFolders& folders, std::string& error);

}  // namespace zelvori
