#pragma once

#include <filesystem>
#include <string>

namespace zelvori {

// Makes `dir` when missing (mode 0700; its parent must exist) and checks that it
// is a folder of this user that nobody else may enter; a folder of ours open to
// others is closed (0700). False with the reason otherwise: nothing of the
// user's (settings, passwords, sockets) may be put where another user could
// have prepared the place, as anyone can in /tmp.
//
// A symbolic link is refused, unless `followOwnLink` and the link itself is
// ours: then the folder it leads to is checked instead (a user may keep a
// configuration folder elsewhere).
bool preparePrivateFolder(const std::filesystem::path& dir, std::string& error,
                          bool followOwnLink = false);

}  // namespace zelvori
