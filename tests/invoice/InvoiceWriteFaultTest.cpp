// Invoice lines and totals on disks that fail for real: a small tmpfs that is
// full, a read-only bind mount, a FIFO or a folder where the month file
// belongs, and a settings store that cannot be written. The test runs itself
// again inside `unshare -rm`, where it may mount; where no namespace can be
// made it says so and is skipped.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "FakeClock.h"
#include "OwnNamespace.h"
#include "RecordingInvoiceView.h"
#include "TempDir.h"
#include "TestMounts.h"
#include "invoice/SessionLog.h"
#include "platform/PosixDurableFiles.h"

namespace zelvori {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

using test::fill;
using test::Mount;
using test::readOnly;
using test::tmpfsOn;

class InvoiceWriteFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        set("curentmonth", "Ianuarie");
        set("curyear", "2027");
        set("theday", "1");
        set("lastday", "4");
        set("totaltoday", "0");
        set("totaltimetoday", "00:00:00");
        set("totalsumdol", "0");
        set("totaltime", "0:00:00");
        set("oprit", "true");
    }
    void set(std::string_view key, std::string_view value) { store.set("Startup", key, value); }
    std::string get(std::string_view key) { return store.get("Startup", key); }

    std::unique_ptr<SessionLog> newLog(SettingsStore& s) {
        auto log = std::make_unique<SessionLog>(s, clock, files, folder, view);
        log->loadFromStore();
        return log;
    }

    // The session of the report: 23:25:38 to 23:25:48, ten seconds, one pulse.
    void closeSession(SessionLog& log) {
        log.sessionStarted("04.01.2027 23:25:38");
        log.markSessionOpen();
        SessionClose s;
        s.sum = 0.0139;
        s.sessionTimeText = "00:00:10";
        s.account = "Dialnet";
        s.accountKnown = true;
        s.speed = 52000;
        log.closeSession(s);
    }

    test::TempConfigHome home;
    test::TempDir install;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};
    test::FakeClock clock{LocalDateTime::fromDate(2027, 1, 4, 23, 25, 48)};
    PosixDurableFiles files;
    test::RecordingInvoiceView view;
    fs::path folder = install.path() / "Facturi";
    fs::path month = folder / "Ianuarie 2027";
};

constexpr const char* kLine =
    "04.01.2027 23:25:38-->04.01.2027 23:25:48   |00:00:10 >> 0.0139 eur       folosind Dialnet "
    "%52000\r\n";

enum class Fault { FullDisk, ReadOnlyFolder, Fifo, Folder };

// The month's file before the session: its header and blank lines up to 40
// bytes short of a whole page, so that on a full tmpfs a line fits in part,
// as the torn line of the report did.
std::string monthBefore() {
    std::string text = invoiceHeader("Ianuarie 2027");
    while (text.size() < 4096 - 40 - 5) text += "   \r\n";
    text += std::string(4096 - 40 - text.size() - 2, ' ') + "\r\n";
    return text;
}

TEST_F(InvoiceWriteFaultTest, ALineThatCannotBeWrittenLeavesNoTraceIsToldAndWaitsForTheDisk) {
    ZELVORI_RUN_IN_OWN_MOUNT_NAMESPACE();
    const struct {
        Fault fault;
        const char* why;
    } cases[] = {
        {Fault::FullDisk, "No space left on device"},
        {Fault::ReadOnlyFolder, "Read-only file system"},
        {Fault::Fifo, "not a regular file"},
        {Fault::Folder, "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto disk = tmpfsOn(folder, "64k");
        ASSERT_TRUE(disk->ok());
        const std::string before = monthBefore();
        ASSERT_EQ(before.size(), 4096u - 40u);
        std::ofstream(month, std::ios::binary) << before;
        set("totalsumdol", "0");
        view.notices.clear();
        auto log = newLog(store);

        std::unique_ptr<Mount> readOnlyMount;
        switch (c.fault) {
            case Fault::FullDisk:
                fill(folder);
                break;
            case Fault::ReadOnlyFolder:
                readOnlyMount = readOnly(folder);
                break;
            case Fault::Fifo:
                fs::remove(month);
                ASSERT_EQ(::mkfifo(month.c_str(), 0644), 0);
                break;
            case Fault::Folder:
                fs::remove(month);
                fs::create_directory(month);
                break;
        }
        closeSession(*log);

        EXPECT_FALSE(log->lastWriteOk());
        if (c.fault == Fault::FullDisk || c.fault == Fault::ReadOnlyFolder) {
            EXPECT_EQ(readAll(month), before);  // whole or absent: no torn line
        }
        EXPECT_EQ(get("totalsumdol"), "0");
        EXPECT_EQ(get("oprit"), "true");
        EXPECT_EQ(view.notices, (std::vector<std::string>{"Factura nu a putut fi scrisa: " +
                                                          month.string() + ": " + c.why}));

        // The disk allows again: the line is written whole after what was there.
        readOnlyMount.reset();
        fs::remove(folder / "filler");
        if (!fs::is_regular_file(month)) {
            fs::remove(month);
            std::ofstream(month, std::ios::binary) << before;
        }
        log->writePendingLines();
        EXPECT_FALSE(log->hasPendingLines());
        EXPECT_EQ(readAll(month), before + kLine);
        EXPECT_EQ(get("totalsumdol"), "0.0139");
        log.reset();
        disk.reset();
    }
}

// A new month's file that cannot be made whole is not made at all: kept
// half, it would take the next line without its header.
TEST_F(InvoiceWriteFaultTest, ANewMonthFileOnAFullDiskIsNotLeftBehind) {
    ZELVORI_RUN_IN_OWN_MOUNT_NAMESPACE();
    auto disk = tmpfsOn(folder, "64k");
    ASSERT_TRUE(disk->ok());
    fill(folder);
    const auto r = files.appendDurably(month, invoiceHeader("Ianuarie 2027"), kLine);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.why, "No space left on device");
    EXPECT_FALSE(fs::exists(month));
    fs::remove(folder / "filler");
    ASSERT_TRUE(files.appendDurably(month, invoiceHeader("Ianuarie 2027"), kLine));
    EXPECT_EQ(readAll(month), invoiceHeader("Ianuarie 2027") + kLine);
}

enum class StoreFault { Full, ReadOnly };

// The store cannot be written: the line is written all the same, and the
// user is told that the totals were not saved, and where.
TEST_F(InvoiceWriteFaultTest, AStoreThatCannotBeWrittenIsToldAndTheLineIsWrittenFirst) {
    ZELVORI_RUN_IN_OWN_MOUNT_NAMESPACE();
    const struct {
        StoreFault fault;
        const char* why;
    } cases[] = {
        {StoreFault::Full, "database or disk is full"},
        {StoreFault::ReadOnly, "attempt to write a readonly database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const fs::path storeFolder = install.path() / ("store" + std::to_string(int(c.fault)));
        auto storeDisk = tmpfsOn(storeFolder, "256k");
        ASSERT_TRUE(storeDisk->ok());
        const fs::path file = storeFolder / "registry.db";
        auto writer = Registry::open(file).registry;
        ASSERT_TRUE(writer);
        SettingsStore own(*writer);
        for (const auto& [key, value] : store.list("Startup")) own.set("Startup", key, value);
        fs::remove(month);
        view.notices.clear();

        // Read-only: another program (Kestrany) keeps the store open, and a
        // second connection made on the read-only folder can only read.
        std::unique_ptr<Mount> readOnlyMount;
        std::unique_ptr<Registry> reader;
        if (c.fault == StoreFault::Full) fill(storeFolder);
        if (c.fault == StoreFault::ReadOnly) {
            readOnlyMount = readOnly(storeFolder);
            reader = Registry::open(file).registry;
            ASSERT_TRUE(reader);
        }
        SettingsStore failing(reader ? *reader : *writer);
        auto log = newLog(failing);
        closeSession(*log);

        EXPECT_EQ(readAll(month), invoiceHeader("Ianuarie 2027") + kLine);
        EXPECT_EQ(failing.get("Startup", "totalsumdol"), "0");
        ASSERT_FALSE(view.notices.empty());
        EXPECT_EQ(view.notices.back(),
                  "Setarile nu au putut fi salvate: " + file.string() + ": " + c.why);
        log.reset();
        reader.reset();
        readOnlyMount.reset();
        writer.reset();
        storeDisk.reset();
    }
}

}  // namespace
}  // namespace zelvori
