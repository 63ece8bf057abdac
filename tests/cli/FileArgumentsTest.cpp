/*
 * Runs the command line program as a child process against paths that are no ordinary files:
 * pipes, folders, an endless device and oversized files. The fixture's constructor builds them all
 * in a temporary home, with one good invoice among them, and run() starts the program there under
 * a time limit. Files named directly must be refused with exit code 3 and a reason, while listings
 * over many months must skip them and succeed. The last test needs no child process: it passes bad
 * home folders to the CLI in-process and expects code 2.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "../billing/InvoiceFixture.h"
#include "CliInProcess.h"
#include "CliRunner.h"
#include "TempDir.h"
#include "settings/SettingsStore.h"

namespace zelvori {
namespace {

namespace fs = std::filesystem;

// What the real program does with files that are not what they should be:
// each run has a limit, so a command that would hang fails instead.
class FileArgumentsTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so config is already in place when
    // openDefault() is called and home.path() can be used throughout.
    FileArgumentsTest() {
        auto reg = Registry::openDefault().registry;
        SettingsStore store(*reg);
        store.set("Startup", "curyear", "2005");
        store.set("Startup", "theday", "10");
        fs::create_directories(home.path() / "Tarife");
        fs::create_directories(home.path() / "Facturi");
        ::mkfifo((home.path() / "pipe.txt").c_str(), 0600);
        fs::create_directories(home.path() / "folder.txt");
        // Reading /dev/zero never reaches an end. Through the link it has an ordinary name inside
        // the home, so the program has to judge the target and not the name.
        fs::create_symlink("/dev/zero", home.path() / "zero.txt");
        // Sparse: as large as they say, at no cost.
        std::ofstream(home.path() / "big.txt").close();
        // One KiB above the 64 KiB that the tariff test expects as the limit.
        fs::resize_file(home.path() / "big.txt", 65 * 1024);
        ::mkfifo((home.path() / "Facturi" / "Mai 2005").c_str(), 0600);
        std::ofstream(home.path() / "Facturi" / "Iunie 2005").close();
        // One MiB above the 64 MiB limit for an invoice. resize_file() needs an existing file,
        // which is why an empty one is created first.
        fs::resize_file(home.path() / "Facturi" / "Iunie 2005", 65ull * 1024 * 1024);
        fs::create_directories(home.path() / "Facturi" / "Iulie 2005");
        test::writeMonthFile(
            home.path() / "Facturi", "Aprilie 2005",
            {test::sessionLine("20.04.2005 10:00:00", "00:10:00", "0.1", "eur", "Acasa")});
    }
    // The --home option goes in front of the command, so callers pass just the command and its own
    // arguments.
    test::BoundedProcessResult run(std::vector<std::string> args) {
        args.insert(args.begin(), {ZELVORI_CLI, "--home", home.path().string()});
        return test::runProcessWithin(args, 20'000);
    }
    std::string at(const char* name) { return (home.path() / name).string(); }

    test::TempConfigHome config;
    test::TempDir home;
};

// Five files times three commands, fifteen runs in all. A pipe without a writer blocks whoever
// opens it for reading, so the kind of file must be settled before an ordinary open. Nothing may
// reach standard output, not even a partial table.
TEST_F(FileArgumentsTest, ATariffThatIsNoRegularFileOrTooLargeIsRefusedAtOnce) {
    const struct {
        std::string file;
        const char* why;
    } cases[] = {
        {"/dev/zero", "is not a regular file"},    {at("zero.txt"), "is not a regular file"},
        {at("pipe.txt"), "is not a regular file"}, {at("folder.txt"), "is a folder"},
        {at("big.txt"), "is larger than 64 KiB"},
    };
    for (const auto& c : cases) {
        for (const std::vector<std::string>& args : {
                 std::vector<std::string>{"tariff", "show", c.file},
                 std::vector<std::string>{"tariff", "check", c.file},
                 std::vector<std::string>{"price", "--tariff", c.file, "--from",
                                          "02.03.2026 10:00:00", "--to", "02.03.2026 10:05:00"},
             }) {
            const auto r = run(args);
            // ASSERT and not EXPECT: after a timeout the exit code and the output mean nothing,
            // and leaving the test spares the wait for the remaining cases.
            ASSERT_FALSE(r.timedOut) << args[0] << " " << c.file << " never ended";
            EXPECT_EQ(r.exitCode, 3) << args[0] << " " << c.file;
            EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
            EXPECT_TRUE(r.out.empty()) << r.out;
        }
    }
}

// Here the bad file is reached through a month's name in "Facturi", not through a path on the
// command line.
TEST_F(FileArgumentsTest, AnInvoiceThatIsNoRegularFileOrTooLargeIsRefusedAtOnce) {
    const struct {
        const char* month;
        const char* why;
    } cases[] = {
        {"Mai 2005", "is not a regular file"},
        {"Iunie 2005", "is larger than 64 MiB"},
        {"Iulie 2005", "is a folder"},
    };
    for (const auto& c : cases) {
        const auto r = run({"invoice", "show", c.month});
        ASSERT_FALSE(r.timedOut) << c.month << " never ended";
        EXPECT_EQ(r.exitCode, 3) << c.month;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    }
    // The listings over every month pass them by and list the rest.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"invoice", "interval", "01.04", "30.07", "--csv"},
          std::vector<std::string>{"invoice", "stats"},
          std::vector<std::string>{"invoice", "months"}}) {
        const auto r = run(args);
        ASSERT_FALSE(r.timedOut) << args[1] << " never ended";
        EXPECT_EQ(r.exitCode, 0) << args[1] << ": " << r.err;
        // The interval listing prints sessions with their dates, while stats and months print
        // month names, so the trace of the good April invoice differs by command.
        EXPECT_NE(r.out.find(args[1] == "interval" ? "20.04.2005" : "Aprilie"), std::string::npos)
            << r.out;
    }
}

// Three different command groups are tried on each bad home, so the check cannot belong to one of
// them. The message must carry both the reason and the path that was given.
TEST(CliHome, AHomeFolderThatIsNotThereIsSaidAndFails) {
    test::TempDir dir;
    std::ofstream(dir.path() / "file").close();
    const struct {
        fs::path home;
        const char* why;
    } cases[] = {{dir.path() / "nothing", "no such folder"}, {dir.path() / "file", "not a folder"}};
    for (const auto& c : cases) {
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"invoice", "months"},
              std::vector<std::string>{"tariff", "show", "$Romtelecom_ASI.txt"},
              std::vector<std::string>{"settings", "keys"}}) {
            std::vector<std::string> args{"--home", c.home.string()};
            args.insert(args.end(), command.begin(), command.end());
            const test::CliRun r = test::cli(args);
            EXPECT_EQ(r.code, 2) << command[0];
            EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(c.home.string()), std::string::npos) << r.err;
            EXPECT_TRUE(r.out.empty());
        }
    }
}

}  // namespace
}  // namespace zelvori
