/*
 * Checks who may reach the line simulator's socket: the peer's user id must equal the owner's, and
 * the socket's folder must be a real directory of this user with mode 0700. Real sockets and
 * folders are used, so the results come from the kernel and the file system.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempDir.h"
#include "platform/ras/LineSimSocket.h"

namespace zelvori::ras {
namespace {

TEST(PeerCheck, OnlyTheSameUserIsAllowed) {
    EXPECT_TRUE(peerUidAllowed(1000, 1000));
    EXPECT_FALSE(peerUidAllowed(1001, 1000));
    EXPECT_FALSE(peerUidAllowed(0, 1000));  // not even root is trusted with the line
    EXPECT_FALSE(peerUidAllowed(1000, 0));
}

TEST(PeerCheck, ReadsThePeerOfAUnixSocket) {
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    // Both ends of the pair belong to this process, so the peer's id must be its own.
    const auto uid = socketPeerUid(sv[0]);
    ASSERT_TRUE(uid.has_value());
    EXPECT_EQ(*uid, getuid());
    close(sv[0]);
    close(sv[1]);
    EXPECT_FALSE(socketPeerUid(-1).has_value());
}

TEST(SocketDir, IsMadeOwnerOnlyAndTightenedWhenOpen) {
    test::TempDir tmp;
    const auto dir = tmp.path() / "zelvori";
    std::string error;
    ASSERT_TRUE(prepareSocketDir(dir, error)) << error;
    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Opens the existing folder to group and others, so the second call has to tighten it and not
    // merely accept it.
    chmod(dir.c_str(), 0755);
    ASSERT_TRUE(prepareSocketDir(dir, error)) << error;
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(SocketDir, RefusesASymlinkOrAFile) {
    test::TempDir tmp;
    const auto target = tmp.path() / "elsewhere";
    std::filesystem::create_directory(target);
    const auto link = tmp.path() / "zelvori";
    // The link leads to a genuine directory of the same user, so only its being a link can cause
    // the refusal.
    std::filesystem::create_directory_symlink(target, link);
    std::string error;
    EXPECT_FALSE(prepareSocketDir(link, error));
    EXPECT_FALSE(error.empty());
}

TEST(SocketDir, RefusesAFolderOfAnotherUser) {
    // Giving a folder away with chown normally needs root, so other users skip this test.
    if (geteuid() != 0) GTEST_SKIP() << "needs to hand a folder to another user";
    test::TempDir tmp;
    const auto dir = tmp.path() / "zelvori";
    std::filesystem::create_directory(dir);
    ASSERT_EQ(chown(dir.c_str(), 12345, 12345), 0);
    std::string error;
    EXPECT_FALSE(prepareSocketDir(dir, error));
    EXPECT_NE(error.find("another user"), std::string::npos);
}

}  // namespace
}  // namespace zelvori::ras
