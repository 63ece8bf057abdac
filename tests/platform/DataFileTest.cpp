#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "TempDir.h"
#include "common/DataFile.h"

namespace zelvori {
namespace {

namespace fs = std::filesystem;

class DataFileTest : public ::testing::Test {
protected:
    DataFileTest() {
        std::ofstream(dir.path() / "small.txt", std::ios::binary) << "|00-23-060  139\r\n";
        fs::create_directories(dir.path() / "folder");
        ::mkfifo((dir.path() / "pipe").c_str(), 0600);
        std::ofstream(dir.path() / "big.txt", std::ios::binary) << std::string(2000, 'x');
        fs::create_symlink("/dev/zero", dir.path() / "zero-link");
        fs::create_symlink(dir.path() / "small.txt", dir.path() / "small-link");
    }
    test::TempDir dir;
};

TEST_F(DataFileTest, OnlyRegularFilesWithinTheLimitAreRead) {
    const struct {
        const char* name;
        FileRefusal refusal;
    } cases[] = {
        {"small.txt", FileRefusal::None},      {"small-link", FileRefusal::None},
        {"missing.txt", FileRefusal::Missing}, {"folder", FileRefusal::Folder},
        {"pipe", FileRefusal::NotRegular},     {"zero-link", FileRefusal::NotRegular},
        {"big.txt", FileRefusal::TooLarge},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkDataFile(dir.path() / c.name, 1000), c.refusal) << c.name;
    }
    EXPECT_EQ(checkDataFile("/dev/zero", 1000), FileRefusal::NotRegular);
    EXPECT_EQ(checkDataFile(dir.path() / "big.txt", 2000), FileRefusal::None);  // the limit is kept
}

// A reader that opened a FIFO would wait for a writer for good. This one is
// given a second; if it is still waiting, a writer comes and goes so that
// the test fails instead of hanging.
FileRefusal readWithoutWaiting(const fs::path& fifo, std::string& text) {
    auto reading = std::async(std::launch::async, [&] { return readDataFile(fifo, 1000, text); });
    if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "reading " << fifo << " waits on the FIFO";
        const int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (w >= 0) ::close(w);
    }
    return reading.get();
}

TEST_F(DataFileTest, ReadingRefusesAPipeADeviceAndAnOversizeFileAtOnce) {
    std::string text = "left over";
    EXPECT_EQ(readWithoutWaiting(dir.path() / "pipe", text), FileRefusal::NotRegular);
    EXPECT_EQ(readDataFile("/dev/zero", 1000, text), FileRefusal::NotRegular);
    EXPECT_EQ(readDataFile(dir.path() / "big.txt", 1000, text), FileRefusal::TooLarge);
    EXPECT_TRUE(text.empty());
    ASSERT_EQ(readDataFile(dir.path() / "small.txt", 1000, text), FileRefusal::None);
    EXPECT_EQ(text, "|00-23-060  139\r\n");
}

TEST_F(DataFileTest, TheReasonsReadAsASentence) {
    EXPECT_EQ(refusalText(FileRefusal::Folder, 1), "is a folder");
    EXPECT_EQ(refusalText(FileRefusal::TooLarge, 64 * 1024),
              "is larger than 64 KiB, more than such a file can hold");
    EXPECT_NE(refusalText(FileRefusal::NotRegular, 1).find("not a regular file"),
              std::string::npos);
    EXPECT_EQ(byteSizeText(64ull * 1024 * 1024), "64 MiB");
    EXPECT_EQ(byteSizeText(1000), "1000 bytes");
}

TEST_F(DataFileTest, AFileIsReplacedWholeOrNotAtAll) {
    const fs::path file = dir.path() / "new" / "prieteni";
    std::string error;
    // The folder is made, the text lands whole, nothing is left beside it.
    ASSERT_TRUE(replaceFileWhole(file, "ana\r\nbob\r\n"));
    std::string text;
    ASSERT_EQ(readDataFile(file, 100, text), FileRefusal::None);
    EXPECT_EQ(text, "ana\r\nbob\r\n");
    EXPECT_FALSE(fs::exists(dir.path() / "new" / "prieteni.tmp"));

    // The file beside cannot be made (a folder holds its name): the old file
    // stays as it was and the reason is given.
    fs::create_directories(dir.path() / "new" / ".prieteni.new");
    EXPECT_FALSE(replaceFileWhole(file, "carol\r\n", dir.path() / "new" / ".prieteni.new", &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    ASSERT_EQ(readDataFile(file, 100, text), FileRefusal::None);
    EXPECT_EQ(text, "ana\r\nbob\r\n");
    EXPECT_TRUE(fs::is_directory(dir.path() / "new" / ".prieteni.new"));

    // The rename cannot be made (a folder stands where the file goes): the
    // file written beside is removed.
    const fs::path blocked = dir.path() / "folder";
    fs::create_directories(blocked / "inside");
    EXPECT_FALSE(replaceFileWhole(blocked, "x", dir.path() / "beside", &error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir.path() / "beside"));
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
}

}  // namespace
}  // namespace zelvori
