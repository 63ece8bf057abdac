#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <limits>

#include "../billing/InvoiceFixture.h"
#include "TempDir.h"
#include "invoice/InvoiceFiles.h"

namespace zelvori {
namespace {

namespace fs = std::filesystem;

// Lines read, or -1 when forEachLine gave false. A reader stuck on a FIFO is
// released after a while by a writer that comes and goes, and the test fails.
long linesOf(const fs::path& file, std::uintmax_t maxBytes = kInvoiceFileMaxBytes) {
    auto reading = std::async(std::launch::async, [&] {
        long n = 0;
        return forEachLine(
                   file, [&](std::string_view) { ++n; }, maxBytes)
                   ? n
                   : -1L;
    });
    if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "reading " << file << " waits";
        const int w = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (w >= 0) ::close(w);
    }
    return reading.get();
}

TEST(InvoiceFiles, OnlyRegularFilesOfBoundedSizeAreRead) {
    test::TempDir dir;
    ::mkfifo((dir.path() / "Mai 2005").c_str(), 0600);
    fs::create_symlink("/dev/zero", dir.path() / "Iunie 2005");
    fs::create_directories(dir.path() / "Iulie 2005");
    test::writeMonthFile(dir.path(), "August 2005",
                         {test::sessionLine("02.08.2005 10:00:00", "00:10:00", "0.1", "eur")});
    EXPECT_EQ(linesOf(dir.path() / "Mai 2005"), -1);
    EXPECT_EQ(linesOf(dir.path() / "Iunie 2005"), -1);
    EXPECT_EQ(linesOf(dir.path() / "Iulie 2005"), -1);
    EXPECT_EQ(linesOf(dir.path() / "August 2005"), 4);
    EXPECT_EQ(linesOf(dir.path() / "August 2005", 20), -1);  // beyond the limit given
}

TEST(InvoiceFiles, TheLimitLeavesRoomForTheBenchmarkedMonth) {
    test::TempDir dir;
    const std::string line =
        test::sessionLine("02.08.2005 10:00:00", "00:10:00", "0.0278", "eur", "Acasa") + "\r\n";
    {
        std::ofstream out(dir.path() / "Mare", std::ios::binary);
        for (int i = 0; i < 100'000; ++i) out << line;
    }
    EXPECT_EQ(linesOf(dir.path() / "Mare"), 100'000);
    // Several times the benchmark's size fits as well.
    EXPECT_GT(kInvoiceFileMaxBytes, 5 * 100'000 * line.size());
}

// What may still be written is what keeps the file within what the readers
// take, the line break a torn last line gets counted in.
TEST(InvoiceFiles, RoomIsWhatKeepsTheMonthReadable) {
    test::TempDir dir;
    const fs::path month = dir.path() / "Mai 2005";
    constexpr std::uintmax_t max = kInvoiceFileMaxBytes;
    const struct {
        std::uintmax_t size;  // 0: no file yet
        std::uintmax_t bytes;
        bool room;
    } cases[] = {
        {0, 100, true},         {0, max - 2, true},
        {0, max - 1, false},    {0, std::numeric_limits<std::uintmax_t>::max(), false},
        {max - 102, 100, true}, {max - 101, 100, false},
        {max, 0, false},        {max + 5, 1, false},
    };
    for (const auto& c : cases) {
        fs::remove(month);
        if (c.size != 0) {
            std::ofstream(month, std::ios::binary).put('x');
            fs::resize_file(month, c.size);
        }
        EXPECT_EQ(invoiceHasRoomFor(month, c.bytes), c.room) << c.size << " + " << c.bytes;
    }
}

}  // namespace
}  // namespace zelvori
