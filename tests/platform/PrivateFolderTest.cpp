/*
 * Checks that preparePrivateFolder ends with a folder of the current user in mode 0700, or refuses
 * with a reason. Each test builds its starting state in a temporary folder, calls it and then
 * reads the mode or the error text. The last test goes through Registry::open, to show that the
 * store keeps the same rule. Tests that give files to another user need root and are skipped
 * otherwise.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "TempDir.h"
#include "platform/PrivateFolder.h"
#include "platform/Registry.h"

namespace zelvori {
namespace {

namespace fs = std::filesystem;
// A bare number is enough: chown by root does not need an account with this id.
constexpr uid_t kSomeoneElse = 12345;

// A failed stat gives 0xFFFF, which no mode masked with 0777 can equal, so a missing folder cannot
// match an expected mode. Links are followed.
unsigned modeOf(const fs::path& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0xFFFFu;
}

// Another user's folder open to all, as anyone may make /tmp/Halvenic first.
void makeFolderOfSomeoneElse(const fs::path& dir) {
    // The umask cuts the mode a new folder gets, so 0777 is set by chmod afterwards.
    fs::create_directory(dir);
    ASSERT_EQ(chown(dir.c_str(), kSomeoneElse, kSomeoneElse), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
}

TEST(PrivateFolder, IsMadeOwnerOnlyAndOneOfOursOpenToOthersIsClosed) {
    test::TempDir tmp;
    const fs::path dir = tmp.path() / "Halvenic";
    std::string error;
    ASSERT_TRUE(preparePrivateFolder(dir, error)) << error;
    EXPECT_EQ(modeOf(dir), 0700u);
    chmod(dir.c_str(), 0777);
    ASSERT_TRUE(preparePrivateFolder(dir, error)) << error;
    EXPECT_EQ(modeOf(dir), 0700u);
}

TEST(PrivateFolder, ALinkOfOursIsFollowedOnlyWhenAskedAndItsFolderChecked) {
    test::TempDir tmp;
    const fs::path target = tmp.path() / "kept-elsewhere";
    fs::create_directory(target);
    // Starts at 0755, so the 0700 found at the end must come from the call that followed the link.
    chmod(target.c_str(), 0755);
    const fs::path link = tmp.path() / "Halvenic";
    fs::create_directory_symlink(target, link);
    std::string error;
    EXPECT_FALSE(preparePrivateFolder(link, error));
    EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
    ASSERT_TRUE(preparePrivateFolder(link, error, true)) << error;
    EXPECT_EQ(modeOf(target), 0700u);
}

TEST(PrivateFolder, RefusesWhatAnotherUserCouldHavePrepared) {
    if (geteuid() != 0) GTEST_SKIP() << "needs to hand files to another user";
    struct Case {
        const char* what;
        std::function<void(const fs::path& tmp, const fs::path& dir)> make;
        const char* reason;
    };
    // All four cases are tried with links allowed, so the two links are refused for whose link or
    // whose folder it is, not for being links.
    const Case cases[] = {
        {"a folder of another user, open to all",
         [](const fs::path&, const fs::path& dir) { makeFolderOfSomeoneElse(dir); },
         "another user"},
        {"a file", [](const fs::path&, const fs::path& dir) { std::ofstream(dir) << "x"; },
         "not a folder"},
        {"another user's link to a folder of ours",
         [](const fs::path& tmp, const fs::path& dir) {
             fs::create_directory(tmp / "ours");
             fs::create_directory_symlink(tmp / "ours", dir);
             // lchown changes the link itself; chown would follow it and give away the folder,
             // which is the case below.
             ASSERT_EQ(lchown(dir.c_str(), kSomeoneElse, kSomeoneElse), 0);
         },
         "not a folder"},
        {"our link to another user's folder",
         [](const fs::path& tmp, const fs::path& dir) {
             makeFolderOfSomeoneElse(tmp / "theirs");
             fs::create_directory_symlink(tmp / "theirs", dir);
         },
         "another user"},
    };
    for (const auto& c : cases) {
        test::TempDir tmp;
        const fs::path dir = tmp.path() / "Halvenic";
        c.make(tmp.path(), dir);
        std::string error;
        EXPECT_FALSE(preparePrivateFolder(dir, error, true)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(PrivateFolder, TheStoreIsNotOpenedInAFolderAnotherUserMade) {
    if (geteuid() != 0) GTEST_SKIP() << "needs to hand a folder to another user";
    test::TempDir tmp;
    const fs::path dir = tmp.path() / "Halvenic";
    makeFolderOfSomeoneElse(dir);
    const auto opened = Registry::open(dir / "registry.db");
    EXPECT_EQ(opened.registry, nullptr);
    EXPECT_NE(opened.error.find("belongs to another user"), std::string::npos) << opened.error;
    // The refusal comes before anything is written: no database file appears, and the other user's
    // folder keeps its mode.
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(modeOf(dir), 0777u);
}

}  // namespace
}  // namespace zelvori
