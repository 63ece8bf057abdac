#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace zelvori::ras {

// Where linesim listens: a folder of the user's own, $XDG_RUNTIME_DIR/zelvori
// (or /tmp/zelvori-UID when there is no runtime folder), holding "linesim.sock".
std::filesystem::path lineSimSocketDir();
std::filesystem::path lineSimSocketPath();

// Makes the folder when missing (mode 0700) and checks that it is a real
// folder owned by this user that nobody else may enter; false with the reason
// otherwise. Nothing is ever placed in a folder another user could reach.
bool prepareSocketDir(const std::filesystem::path& dir, std::string& error);

// The user id of the process at the other end of a Unix socket.
std::optional<uid_t> socketPeerUid(int fd);
// Only the user's own processes may talk to linesim, in either direction.
bool peerUidAllowed(uid_t peer, uid_t self);

// A connected, close-on-exec stream socket; -1 when nobody listens there.
int connectUnixSocket(const std::filesystem::path& path);

}  // namespace zelvori::ras
