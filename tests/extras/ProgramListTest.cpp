#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "FileText.h"
#include "TempDir.h"
#include "extras/ProgramList.h"

namespace zelvori {
namespace {
namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    return test::fileText(p);
}
void writeAll(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

class ProgramListTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // The Halvenic folder is not made here: a first add has to create it, and tests that write the
    // file themselves must create it before.
    fs::path file = dir.path() / "Halvenic" / "progs";
    ProgramList list{file};

    // Reads through a fresh ProgramList, so the result comes from the disk and not from what the
    // tested list keeps in memory.
    std::vector<ProgramEntry> loaded() {
        ProgramList other(file);
        other.load();
        return {other.entries().begin(), other.entries().end()};
    }
};

TEST_F(ProgramListTest, LivesBesideTheSettingsStore) {
    test::TempConfigHome home;
    EXPECT_EQ(ProgramList::defaultFile(), home.path() / "config" / "Halvenic" / "progs");
}

TEST_F(ProgramListTest, AddingToAnEmptyListCreatesTheFileWithOneDisabledLine) {
    EXPECT_EQ(list.add("/usr/local/bin/mail"), ProgramList::AddResult::Added);
    EXPECT_EQ(readAll(file), "/usr/local/bin/mail|False\r\n");
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.entries()[0], (ProgramEntry{"/usr/local/bin/mail", false}));
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST_F(ProgramListTest, TogglingTwiceRewritesTheLineAndBack) {
    list.add("/usr/local/bin/mail");
    ASSERT_TRUE(list.toggle(0));
    EXPECT_EQ(readAll(file), "/usr/local/bin/mail|True\r\n");
    EXPECT_TRUE(list.entries()[0].enabled);
    ASSERT_TRUE(list.toggle(0));
    EXPECT_EQ(readAll(file), "/usr/local/bin/mail|False\r\n");
    EXPECT_FALSE(list.entries()[0].enabled);
}

TEST_F(ProgramListTest, ToggleTouchesOnlyItsOwnPlaceEvenWithTheSamePathTwice) {
    fs::create_directories(file.parent_path());
    writeAll(file, "/bin/a|False\r\n/bin/a|False\r\n");
    list.load();
    // With equal paths in both rows, a search by path would have changed row 0 instead.
    ASSERT_TRUE(list.toggle(1));
    EXPECT_EQ(readAll(file), "/bin/a|False\r\n/bin/a|True\r\n");
    EXPECT_EQ(loaded(), (std::vector<ProgramEntry>{{"/bin/a", false}, {"/bin/a", true}}));
}

TEST_F(ProgramListTest, ToggleAndRemoveDoNothingWithoutAFileOrAPath) {
    EXPECT_FALSE(list.toggle(0));
    EXPECT_FALSE(list.remove(0));
    EXPECT_FALSE(fs::exists(file));
    fs::create_directories(file.parent_path());
    writeAll(file, "\r\n/bin/b|False\r\n");
    list.load();
    ASSERT_EQ(list.count(), 2);
    EXPECT_FALSE(list.toggle(0));  // an empty path
    EXPECT_FALSE(list.toggle(5));  // no such place
    EXPECT_FALSE(list.toggle(-1));
    EXPECT_EQ(readAll(file), "\r\n/bin/b|False\r\n");
}

TEST_F(ProgramListTest, RemovingTheSecondOfThreeKeepsTheOthersInOrder) {
    for (const char* p : {"/bin/one", "/bin/two", "/bin/three"}) list.add(p);
    list.toggle(2);
    ASSERT_TRUE(list.remove(1));
    EXPECT_EQ(readAll(file), "/bin/one|False\r\n/bin/three|True\r\n");
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.entries()[0].path, "/bin/one");
    EXPECT_EQ(list.entries()[1], (ProgramEntry{"/bin/three", true}));
    // No row selected leaves every entry in place.
    ASSERT_TRUE(list.remove(-1));
    EXPECT_EQ(list.count(), 2);
}

TEST_F(ProgramListTest, NineLinesLoadSevenAndAddIsRefusedWhenFull) {
    fs::create_directories(file.parent_path());
    std::string text;
    for (int i = 0; i < 9; ++i) text += "/bin/p" + std::to_string(i) + "|True\r\n";
    writeAll(file, text);
    list.load();
    EXPECT_EQ(list.count(), 7);
    EXPECT_EQ(list.lastIndex(), 6);
    EXPECT_EQ(list.entries()[6].path, "/bin/p6");
    EXPECT_EQ(list.add("/bin/more"), ProgramList::AddResult::Full);
    EXPECT_EQ(readAll(file), text);
    // A toggle keeps the lines beyond the seventh.
    ASSERT_TRUE(list.toggle(0));
    // The ninth line was not loaded, so a rewrite built from entries() alone would lose it; the
    // file's own text has to be carried over.
    EXPECT_NE(readAll(file).find("/bin/p8|True"), std::string::npos);
}

TEST_F(ProgramListTest, PathsWithCommasAndQuotesSurviveEveryRewrite) {
    const std::string odd[] = {"/opt/a,b/prog", "/opt/say \"hi\"/prog", " /lead/blank"};
    for (const auto& p : odd) ASSERT_EQ(list.add(p), ProgramList::AddResult::Added) << p;
    ASSERT_TRUE(list.toggle(1));
    ASSERT_TRUE(list.toggle(0));
    ASSERT_TRUE(list.remove(2));
    EXPECT_EQ(loaded(), (std::vector<ProgramEntry>{{odd[0], true}, {odd[1], true}}));
    // A bar would split the path when read back. Neither this refusal nor the next takes a place,
    // so the count stays 2.
    EXPECT_EQ(list.add("/bad|bar"), ProgramList::AddResult::Unstorable);
    EXPECT_EQ(list.add(""), ProgramList::AddResult::EmptyPath);
    EXPECT_EQ(list.count(), 2);
}

TEST_F(ProgramListTest, AddAfterALastLineWithoutItsLineEndKeepsBothLines) {
    fs::create_directories(file.parent_path());
    writeAll(file, "/bin/old|True");
    list.load();
    // Appending straight after the old text would give /bin/old|True/bin/new|False, one field
    // whose flag is no longer exactly True: the old entry would be disabled and the new one lost.
    list.add("/bin/new");
    EXPECT_EQ(readAll(file), "/bin/old|True\r\n/bin/new|False\r\n");
}

TEST_F(ProgramListTest, AFailedWriteChangesNeitherMemoryNorFile) {
    list.add("/bin/a");
    // A folder where the temporary file should go makes every rewrite fail.
    fs::create_directory(file.string() + ".tmp");
    // A change has to reach the disk before it is kept in memory; otherwise the list would show a
    // state that the next load takes back.
    EXPECT_EQ(list.add("/bin/b"), ProgramList::AddResult::WriteFailed);
    EXPECT_FALSE(list.toggle(0));
    EXPECT_FALSE(list.remove(0));
    EXPECT_EQ(list.count(), 1);
    EXPECT_FALSE(list.entries()[0].enabled);
    EXPECT_EQ(readAll(file), "/bin/a|False\r\n");
}

TEST_F(ProgramListTest, DroppedFilesAreTakenOnlyWhenTheyArePrograms) {
    const fs::path prog = dir.path() / "tool";
    const fs::path doc = dir.path() / "notes.txt";
    writeAll(prog, "#!/bin/sh\n");
    writeAll(doc, "text");
    // The owner's execute bit is what sets the tool apart from notes.txt. A folder normally has
    // that bit too and is still refused, so the bit alone is not enough.
    fs::permissions(prog, fs::perms::owner_exec, fs::perm_options::add);
    EXPECT_EQ(list.addDropped({doc.string(), prog.string(), dir.path().string(),
                               (dir.path() / "missing").string()}),
              1);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.entries()[0].path, prog.string());
}

TEST_F(ProgramListTest, GarbageNeverCrashesTheReader) {
    fs::create_directories(file.parent_path());
    // The fixed seed gives the same 300 texts in each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    const char chars[] = "ab|,\"\r\n \tTrueFalse/\xff";
    // sizeof counts the closing NUL, which is one of the characters wanted.
    const std::string alphabet(chars, sizeof chars);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int len = static_cast<int>(rng() % 200);
        for (int i = 0; i < len; ++i) text += alphabet[rng() % alphabet.size()];
        writeAll(file, text);
        list.load();
        EXPECT_LE(list.count(), ProgramList::kPlaces);
        if (list.count() > 0 && !list.entries()[0].path.empty()) list.toggle(0);
        // Rows 0 to 3 are tried even when fewer were loaded, so removal meets missing rows as
        // well.
        list.remove(static_cast<int>(rng() % 4));
        EXPECT_LE(list.count(), ProgramList::kPlaces);
    }
}

TEST_F(ProgramListTest, AnOversizedFileIsNeitherReadNorRewritten) {
    fs::create_directories(file.parent_path());
    const std::string big(ProgramList::kMaxFileBytes + 1, 'x');
    writeAll(file, "/bin/a|True\r\n" + big);
    list.load();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.add("/bin/b"), ProgramList::AddResult::WriteFailed);
    EXPECT_FALSE(list.remove(0));
    // The first line takes 13 bytes: 6 for the path, 1 for the bar, 4 for True and 2 for CR LF.
    // The sum shows that neither refused change touched the file's size.
    EXPECT_EQ(fs::file_size(file), 13 + big.size());
}

// An empty list and a list file that cannot be read are told apart.
TEST_F(ProgramListTest, AListFileThatCannotBeReadSaysWhy) {
    fs::create_directories(file.parent_path());
    const struct {
        const char* what;
        std::function<void()> make;
        FileRefusal refusal;
        const char* message;
    } cases[] = {
        {"missing", [] {}, FileRefusal::None, ""},
        {"empty", [&] { writeAll(file, ""); }, FileRefusal::None, ""},
        {"65 MB",
         [&] {
             writeAll(file, "/bin/a|True\r\n");
             fs::resize_file(file, 65'000'000);
         },
         FileRefusal::TooLarge, "Lista e prea mare (peste 1 MiB)"},
        {"a folder", [&] { fs::create_directory(file); }, FileRefusal::Folder,
         "Lista nu e un fisier obisnuit"},
    };
    for (const auto& c : cases) {
        fs::remove_all(file);
        c.make();
        list.load();
        EXPECT_EQ(list.count(), 0) << c.what;
        EXPECT_EQ(list.refusal(), c.refusal) << c.what;
        EXPECT_EQ(list.refusalMessage(), c.message) << c.what;
    }
    // A list read again after the file was mended says nothing more.
    fs::remove_all(file);
    writeAll(file, "/bin/a|True\r\n");
    list.load();
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.refusal(), FileRefusal::None);
}

}  // namespace
}  // namespace zelvori
