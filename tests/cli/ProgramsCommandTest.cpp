/*
 * Runs the `programs` command in process and checks its exit code, its output and error text, and
 * the file that keeps the list. Each test sets up its own temporary configuration home before the
 * first call; later calls see what earlier ones stored there, so their order matters. Refused
 * arguments end with 2, a list that is full or too large to read with 3.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CliInProcess.h"
#include "FileText.h"
#include "TempDir.h"

namespace zelvori {
namespace {
namespace fs = std::filesystem;

using test::cli;

TEST(ProgramsCommand, AddToggleRemoveAndList) {
    test::TempConfigHome home;
    EXPECT_EQ(cli({"programs", "list"}).out, "");
    EXPECT_EQ(cli({"programs", "add", "/opt/mail client/mail", "/usr/bin/irc"}).code, 0);
    // Numbers count from 1 in list order and an added program starts off, so this turns on the
    // second alone. Removing 1 then moves it up to number 1, still on.
    EXPECT_EQ(cli({"programs", "toggle", "2"}).code, 0);
    EXPECT_EQ(cli({"programs", "list"}).out,
              "1\toff\t/opt/mail client/mail\n2\ton\t/usr/bin/irc\n");
    EXPECT_EQ(cli({"programs", "remove", "1"}).code, 0);
    EXPECT_EQ(cli({"programs", "list"}).out, "1\ton\t/usr/bin/irc\n");
    const fs::path file = home.path() / "config" / "Halvenic" / "progs";
    EXPECT_EQ(cli({"programs", "file"}).out, file.string() + "\n");
    EXPECT_EQ(test::fileText(file), "/usr/bin/irc|True\r\n");
}

TEST(ProgramsCommand, BadNumbersAndUnstorablePathsSayWhatIsWrong) {
    test::TempConfigHome home;
    cli({"programs", "add", "/bin/a"});
    // One program is stored, so 0 and 2 lie just outside the range; 1x must be refused whole, not
    // read as 1.
    for (const char* n : {"0", "2", "x", "1x", "-1"}) {
        const auto r = cli({"programs", "toggle", n});
        EXPECT_EQ(r.code, 2) << n;
        EXPECT_NE(r.err.find("no program number"), std::string::npos) << n;
    }
    // The bar divides path from flag in the stored line, so a path cannot contain one.
    const auto bad = cli({"programs", "add", "/bin/a|b"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("cannot hold"), std::string::npos);
    // With /bin/a these six make 7, the most the list takes.
    for (int i = 0; i < 6; ++i) cli({"programs", "add", "/bin/p" + std::to_string(i)});
    const auto full = cli({"programs", "add", "/bin/eighth"});
    EXPECT_EQ(full.code, 3);
    EXPECT_NE(full.err.find("already holds 7"), std::string::npos);
    EXPECT_EQ(cli({"programs", "frob"}).code, 2);
    EXPECT_EQ(cli({"programs"}).code, 2);
}

TEST(ProgramsCommand, AListFileTooLargeToReadIsNoEmptyList) {
    test::TempConfigHome home;
    cli({"programs", "add", "/bin/a"});
    const fs::path file = home.path() / "config" / "Halvenic" / "progs";
    // Toggle and add must fail as well: taking the unread list for an empty one would let them
    // write over it. The size checked at the end shows that none did.
    fs::resize_file(file, 65'000'000);
    for (const char* action : {"list", "launch", "toggle 1", "add /bin/b"}) {
        std::vector<std::string> args{"programs"};
        std::istringstream words(action);
        for (std::string w; words >> w;) args.push_back(w);
        const auto r = cli(args);
        EXPECT_EQ(r.code, 3) << action;
        EXPECT_EQ(r.out, "") << action;
        EXPECT_EQ(r.err, "zelvori-cli programs: " + file.string() +
                             " is larger than 1 MiB, more than such a file can hold\n")
            << action;
    }
    EXPECT_EQ(cli({"programs", "file"}).out, file.string() + "\n");
    EXPECT_EQ(fs::file_size(file), 65'000'000u);
}

}  // namespace
}  // namespace zelvori
