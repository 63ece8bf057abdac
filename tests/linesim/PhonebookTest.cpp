/*
 * Runs Phonebook against a real file in a temporary folder, checking the codes its calls return, 0
 * for success or a value from err, as well as the entries they leave behind. Where persistence
 * matters, a second Phonebook is loaded from the same path, so what it shows can only have come
 * from disk. The later tests settle when a stored password survives a change and when it goes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "TempDir.h"
#include "linesim/Phonebook.h"

namespace zelvori::linesim {
namespace {
using namespace ras;

// A valid entry to start from. The default password is the one later tests look for after an edit,
// and an empty one stands for "none given". Busy is set so the reload test can see the fail mode
// come back.
EntryProperties entry(const std::string& name, const std::string& password = "s3cret") {
    EntryProperties e;
    e.name = name;
    e.phoneNumber = "0860";
    e.userName = "bob";
    e.password = password;
    e.fail = FailMode::Busy;
    return e;
}

class PhonebookFile : public ::testing::Test {
protected:
    // Declared before file, whose initialiser uses it; members are built in this order.
    test::TempDir dir;
    // The "Halvenic" folder is not made here, so the first successful create has to make it as
    // well as the file.
    std::filesystem::path file = dir.path() / "Halvenic" / "linesim-phonebook";
};

TEST_F(PhonebookFile, SurvivesAReloadAndIsOwnerOnly) {
    Phonebook book(file);
    // The file is made of lines with fields parted by blanks, so this password, with its blank,
    // percent sign and newline, survives only if it is escaped on writing and restored on loading.
    ASSERT_EQ(book.create(entry("Home", "pa ss%\nword")), 0);
    ASSERT_EQ(book.create(entry("Work")), 0);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions. The file holds passwords, so
    // group and others get nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    Phonebook again(file);
    std::string error;
    ASSERT_TRUE(again.load(error)) << error;
    ASSERT_EQ(again.entries().size(), 2u);
    EXPECT_EQ(again.entries()[0].password, "pa ss%\nword");
    EXPECT_EQ(again.entries()[0].fail, FailMode::Busy);
    EXPECT_TRUE(again.entries()[0].passwordStored);
}

TEST_F(PhonebookFile, MissingFileIsEmptyDamagedFileIsRefused) {
    Phonebook book(file);
    std::string error;
    // No file yet counts as an empty book, not as an error.
    EXPECT_TRUE(book.load(error));
    EXPECT_TRUE(book.entries().empty());
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "linesim-phonebook 1\nHome only-two\n";
    EXPECT_FALSE(book.load(error));
    EXPECT_NE(error.find("line 2"), std::string::npos);
}

TEST_F(PhonebookFile, NamesAreValidatedAndUniqueWithoutRegardToCase) {
    Phonebook book(file);
    ASSERT_EQ(book.create(entry("Home")), 0);
    EXPECT_EQ(book.validateName("home"), err::kAlreadyExists);
    EXPECT_EQ(book.create(entry("HOME")), err::kAlreadyExists);
    for (const std::string& bad : {std::string(""), std::string("  "), std::string(".hidden"),
                                   std::string("a\tb"), std::string(257, 'n')}) {
        EXPECT_EQ(book.validateName(bad), err::kInvalidName) << bad;
    }
    // The longest name allowed; 257 characters are refused above.
    EXPECT_EQ(book.validateName(std::string(256, 'n')), 0);
    auto tooLong = entry("Long");
    // A good name is not enough: create also checks other fields and reports a different code for
    // them.
    tooLong.domain = std::string(16, 'd');
    EXPECT_EQ(book.create(tooLong), err::kInvalidParameter);
}

TEST_F(PhonebookFile, RenameEditDeleteAndDialParams) {
    Phonebook book(file);
    ASSERT_EQ(book.create(entry("A")), 0);
    ASSERT_EQ(book.create(entry("B")), 0);
    EXPECT_EQ(book.rename("A", "B"), err::kAlreadyExists);
    // The only entry matching "a" is the one being renamed, so it must not count as a duplicate of
    // itself.
    EXPECT_EQ(book.rename("A", "a"), 0);  // a change of case only
    EXPECT_EQ(book.rename("nope", "C"), err::kCannotFindEntry);

    DialParams p{"a", "999", "", "carol", "", ""};
    ASSERT_EQ(book.setDialParams(p, false), 0);
    EXPECT_EQ(book.find("A")->password, "s3cret");  // an empty password keeps the stored one
    // Same empty password as before, but true drops the stored one instead of keeping it.
    ASSERT_EQ(book.setDialParams(p, true), 0);
    EXPECT_FALSE(book.find("A")->passwordStored);
    EXPECT_EQ(book.find("A")->password, "");

    EXPECT_EQ(book.remove("b"), 0);
    EXPECT_EQ(book.remove("b"), err::kCannotFindEntry);
    // Rename, new user name and removal must all have reached the file, without a separate save
    // call.
    Phonebook again(file);
    std::string error;
    ASSERT_TRUE(again.load(error));
    ASSERT_EQ(again.entries().size(), 1u);
    EXPECT_EQ(again.entries()[0].name, "a");
    EXPECT_EQ(again.entries()[0].userName, "carol");
}

}  // namespace
}  // namespace zelvori::linesim

namespace zelvori::linesim {
namespace {

TEST_F(PhonebookFile, EditKeepsTheStoredPasswordUnlessANewOneIsGivenOrItIsDropped) {
    Phonebook book(file);
    ASSERT_EQ(book.create(entry("A")), 0);
    // An empty password here means "unchanged", so a caller can edit the phone number without
    // knowing the password.
    EntryProperties e = entry("A", "");
    e.phoneNumber = "0861";
    ASSERT_EQ(book.edit(e), 0);
    EXPECT_EQ(book.find("A")->phoneNumber, "0861");
    EXPECT_EQ(book.find("A")->password, "s3cret");
    EXPECT_TRUE(book.find("A")->passwordStored);

    ASSERT_EQ(book.edit(entry("A", "n3w")), 0);
    EXPECT_EQ(book.find("A")->password, "n3w");

    // The password in e is still empty, which kept the old one earlier; clearing storePassword is
    // what removes it now.
    e.storePassword = false;
    ASSERT_EQ(book.edit(e), 0);
    EXPECT_EQ(book.find("A")->password, "");
    EXPECT_FALSE(book.find("A")->passwordStored);
}

TEST_F(PhonebookFile, IsNotWrittenIntoAFolderAnotherUserMade) {
    if (geteuid() != 0) GTEST_SKIP() << "needs to hand a folder to another user";
    const auto folder = file.parent_path();
    std::filesystem::create_directory(folder);
    ASSERT_EQ(chown(folder.c_str(), 12345, 12345), 0);
    // Open to everyone, so the refusal below has to come from who owns the folder, not from
    // missing write permission.
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    Phonebook book(file);
    EXPECT_NE(book.create(entry("Home")), 0);
    // The refusal must come before anything is created, so not even a temporary file is left
    // behind.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
}  // namespace zelvori::linesim
