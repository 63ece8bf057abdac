/*
 * Checks that a SingleInstance holds a named lock file for as long as the object lives, where that
 * file is placed, and that a symbolic link in its place makes the lock fail.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "TempDir.h"
#include "platform/SingleInstance.h"

namespace zelvori {
namespace {

TEST(SingleInstance, OneHolderAtATimeAndTheLockGoesWithIt) {
    test::TempConfigHome home;
    {
        SingleInstance first("Probe");
        ASSERT_TRUE(first.acquired());
        EXPECT_EQ(first.path(), home.path() / "runtime" / "Probe.lock");
        // Both objects live in one process, so the lock must conflict between objects and not just
        // between processes.
        SingleInstance second("Probe");
        EXPECT_FALSE(second.acquired());
        EXPECT_TRUE(second.heldElsewhere());
        SingleInstance other("Other");
        EXPECT_TRUE(other.acquired());
    }
    // The inner scope has destroyed the first holder, so the name is free again.
    SingleInstance again("Probe");
    EXPECT_TRUE(again.acquired());
}

TEST(SingleInstance, WithoutARuntimeFolderAPerUserFileInTheTemporaryFolder) {
    test::TempConfigHome home;
    unsetenv("XDG_RUNTIME_DIR");
    const auto p = SingleInstance::lockPath("Probe");
    // The temporary folder is shared between users; the user id in the name keeps their locks
    // apart.
    EXPECT_NE(p.filename().string().find(std::to_string(getuid())), std::string::npos);
    EXPECT_NE(p.parent_path(), home.path() / "runtime");
}

TEST(SingleInstance, APlantedLinkIsNotFollowed) {
    test::TempConfigHome home;
    const auto target = home.path() / "victim";
    // The link's target does not exist, so opening through the link to create a file would make it
    // appear, which the last check would notice.
    std::filesystem::create_symlink(target, home.path() / "runtime" / "Probe.lock");
    SingleInstance lock("Probe");
    EXPECT_FALSE(lock.acquired());
    EXPECT_FALSE(lock.heldElsewhere());
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace zelvori
