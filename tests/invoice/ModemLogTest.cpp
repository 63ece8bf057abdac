/*
 * Checks how the start of a connection is worked out: from the last call in the modem's log if
 * that entry is usable, otherwise from the connection's duration in milliseconds, otherwise from
 * the clock. The fixture sets up a registry with two modems, a log path in a temporary folder and
 * a clock fixed at 5 April 2005, 19:10:00. The modems must be looked up before a log is read, and
 * each log entry that is used is remembered in the settings, so the order of reads within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "FakeClock.h"
#include "TempDir.h"
#include "invoice/ModemLog.h"
#include "platform/RegistryAccess.h"

namespace zelvori {
namespace {

constexpr RegRoot HKLM = RegRoot::HKEY_LOCAL_MACHINE;
const std::string kXpKey =
    "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E96D-E325-11CE-BFC1-08002BE10318}";

// The flag chooses between CurrentControlSet and ControlSet002 on XP. The date samples all stand
// for 3 February 2001, so the place of the 2 and the 3 gives the order away; without a sample the
// order is day first.
TEST(ModemLog, ClassKeyByProductNameAndDateOrder) {
    EXPECT_EQ(modemClassKeyPath("Microsoft Windows 98", true),
              "System\\currentcontrolset\\SERVICES\\class\\modem");
    EXPECT_EQ(modemClassKeyPath("Microsoft Windows XP", true), kXpKey);
    EXPECT_EQ(modemClassKeyPath("Microsoft Windows XP", false),
              "SYSTEM\\ControlSet002\\Control\\Class\\{4D36E96D-E325-11CE-BFC1-08002BE10318}");
    EXPECT_EQ(date_order(), "dmy");
    EXPECT_EQ(date_order("2/3/2001"), "mdy");
    EXPECT_EQ(date_order("2001-02-03"), "ymd");
}

// The order of the members matters: reg is opened after home exists, store and modemLog keep to
// the registry that reg owns, and logFile is built from dir.
class ModemLogTest : public ::testing::Test {
protected:
    test::TempConfigHome home;
    test::TempDir dir;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};
    test::FakeClock clock{LocalDateTime::fromDate(2005, 4, 5, 19, 10, 0)};
    ModemLog modemLog{*reg};
    std::filesystem::path logFile = dir.path() / "ModemLog_Simulated.txt";

    // Only modem 0000 gets a log path. 0001 has just a description, so that a modem without a log
    // still shows up in the list, with an empty path.
    void SetUp() override {
        reg->setValue(HKLM, kXpKey + "\\0000", "LoggingPath", RegValue(logFile.string()));
        reg->setValue(HKLM, kXpKey + "\\0001", "DriverDesc", RegValue(std::string("second")));
        modemLog.find_modem_log(true);
    }

    // Opening the stream truncates the file, so each call replaces the previous log. Binary mode
    // keeps the CR LF exactly as written.
    void writeLog(const std::vector<std::string>& lines) {
        std::ofstream out(logFile, std::ios::binary);
        for (const auto& l : lines) out << l << "\r\n";
    }

    // Dates here are month first, so 04-05-2005 is 5 April. An earlier complete call and an
    // incoming ring come before the dial under test, so picking the first dial, or the first
    // connect, would give 18:00 instead of dialStamp.
    std::vector<std::string> callLog(const std::string& dialStamp) {
        return {"04-05-2005 18:00:00.100 - Send: ATDT###",
                "04-05-2005 18:00:30.000 - Interpreted response: Connect",
                "04-05-2005 19:00:00.000 - Recv: <cr><lf>RING<cr><lf>",
                dialStamp + ".512 - Send: ATDT###",
                "04-05-2005 19:00:20.000 - Recv: <cr><lf>CONNECT 52000<cr><lf>",
                "04-05-2005 19:00:20.010 - Interpreted response: Connect",
                "04-05-2005 19:00:21.000 - Connection established at 52000bps."};
    }
};

TEST_F(ModemLogTest, FindsTheModemsAndSwitchesTheirLogOn) {
    EXPECT_EQ(modemLog.classKeyPath(), kXpKey);
    EXPECT_EQ(modemLog.modemKeys(), (std::vector<std::string>{"0000", "0001"}));
    EXPECT_EQ(modemLog.logPaths(), (std::vector<std::string>{logFile.string(), ""}));
    for (const char* k : {"0000", "0001"}) {
        const auto v = reg->value(HKLM, kXpKey + "\\" + k, "logging");
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(std::get<RegBytes>(*v), RegBytes{0x01});
    }
    // A system named without "XP" looks in the other key, where there is nothing.
    reg->setValue(HKLM, std::string(ModemLog::kProductKey), "ProductName",
                  RegValue(std::string("Windows 98")));
    // The product name is read during the lookup, so a changed name takes effect only after
    // another one.
    modemLog.find_modem_log(true);
    // With no modem under the key the list still holds "0000", so it is the empty list of paths
    // that tells there is no log.
    EXPECT_EQ(modemLog.modemKeys(), (std::vector<std::string>{"0000"}));
    EXPECT_TRUE(modemLog.logPaths().empty());
}

TEST_F(ModemLogTest, TheLastConnectsDialMomentDatesTheSessionOnce) {
    writeLog(callLog("04-05-2005 19:00:02"));
    const ConnectionStart first = modemLog.read_modem_log(store, clock, 600'000);
    EXPECT_EQ(first.source, ConnectionStart::Source::ModemLog);
    // The log's 04-05 comes back as 05-04, day first, and the start is set three seconds after the
    // dial: 19:00:02 becomes 19:00:05.
    EXPECT_EQ(first.dialMoment, "05-04-2005 19:00:02");
    EXPECT_EQ(first.start.dateTimeText(), "05.04.2005 19:00:05");
    EXPECT_FALSE(first.flag());
    // This stored dial moment is what keeps the same entry from dating a second session.
    EXPECT_EQ(store.get("Startup", "lastlogstart"), "05-04-2005 19:00:02");

    // The next session finds the same entry: the statistics date it instead.
    const ConnectionStart again = modemLog.read_modem_log(store, clock, 90'000);
    EXPECT_EQ(again.source, ConnectionStart::Source::Statistics);
    EXPECT_EQ(again.start.dateTimeText(), "05.04.2005 19:08:33");  // now - 89.98 s + 3 s
}

TEST_F(ModemLogTest, ALineThatDatesItsOwnCallsIsNotDatedByTheModemLog) {
    // A simulated call left in the log must not date a NetworkManager
    // connection that began ten minutes later.
    writeLog(callLog("04-05-2005 19:00:02"));
    const ConnectionStart s = modemLog.read_modem_log(store, clock, 30'000, "dmy", false);
    EXPECT_EQ(s.source, ConnectionStart::Source::Statistics);
    EXPECT_EQ(s.start.dateTimeText(), "05.04.2005 19:09:33");  // now - 29.98 s + 3 s
    // The log's entry stays unused for a call it does record.
    EXPECT_EQ(store.get("Startup", "lastlogstart"), "");
    // Same log and settings, but with the log allowed again: the entry is accepted because the
    // refused read did not mark it as used.
    EXPECT_EQ(modemLog.read_modem_log(store, clock, 600'000).source,
              ConnectionStart::Source::ModemLog);
}

TEST_F(ModemLogTest, MonthFirstSystemsKeepTheLogsOrder) {
    writeLog(callLog("04-05-2005 19:00:02"));
    // With no duration to compare against, the log entry is still accepted. The order changes only
    // the text of the dial moment; the start remains 5 April.
    const ConnectionStart s = modemLog.read_modem_log(store, clock, std::nullopt, "mdy");
    EXPECT_EQ(s.dialMoment, "04-05-2005 19:00:02");
    EXPECT_EQ(s.start.dateTimeText(), "05.04.2005 19:00:05");
}

TEST_F(ModemLogTest, UnusableLogsFallThroughToTheStatisticsOrNow) {
    const struct {
        const char* what;
        std::vector<std::string> lines;
    } cases[] = {
        {"no connect", {"04-05-2005 19:00:02.000 - Send: ATDT###"}},
        {"no dial", {"04-05-2005 19:00:20.000 - Interpreted response: Connect"}},
        {"not a date", {"garbage - Send: ATDT###", "x - Interpreted response: Connect"}},
        {"more than five days ahead", callLog("04-20-2005 19:00:02")},
        // Days before this connection began: another call's entry.
        {"older than the connection", callLog("04-01-2005 19:00:02")},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that an entry is refused for its own defect and not because an
        // earlier case had used it.
        store.set("Startup", "lastlogstart", "");
        writeLog(c.lines);
        // 30,020 ms less 20 ms is 30 s, so the start is 19:10:00 - 30 s + 3 s = 19:09:33.
        const ConnectionStart s = modemLog.read_modem_log(store, clock, 30'020);
        EXPECT_EQ(s.source, ConnectionStart::Source::Statistics) << c.what;
        EXPECT_EQ(s.start.dateTimeText(), "05.04.2005 19:09:33") << c.what;
    }
}

TEST_F(ModemLogTest, ALogOfMoreThan10000LinesIsNotUsed) {
    // 11,990 lines of noise and the 7 of the call make 11,997, over the limit.
    std::vector<std::string> lines(11990, "04-05-2005 18:00:00.000 - Recv: noise");
    for (const auto& l : callLog("04-05-2005 19:00:02")) lines.push_back(l);
    writeLog(lines);
    EXPECT_EQ(modemLog.read_modem_log(store, clock, 60'000).source,
              ConnectionStart::Source::Statistics);
    // Cutting from the front keeps the call at the end, so the length is what makes the log usable
    // again.
    lines.erase(lines.begin(), lines.begin() + 2000);  // 9997 lines
    writeLog(lines);
    EXPECT_EQ(modemLog.read_modem_log(store, clock, 600'000).source,
              ConnectionStart::Source::ModemLog);
}

TEST_F(ModemLogTest, NoLogAndNoConnectionStatisticsMeanNow) {
    std::filesystem::remove(logFile);
    const ConnectionStart noStats = modemLog.read_modem_log(store, clock, std::nullopt);
    EXPECT_EQ(noStats.source, ConnectionStart::Source::PresentMoment);
    EXPECT_TRUE(noStats.flag());
    // The present moment is taken as it is, without the three seconds added to the other sources.
    EXPECT_EQ(noStats.start, clock.localNow());
    // A connection statistics read that gives 0: the present moment, found by the statistics.
    const ConnectionStart zero = modemLog.read_modem_log(store, clock, 0);
    // Zero is a reading and nullopt is the lack of one, so the two must not be merged: zero still
    // counts as statistics and gets the three seconds.
    EXPECT_EQ(zero.source, ConnectionStart::Source::Statistics);
    EXPECT_EQ(zero.start.dateTimeText(), "05.04.2005 19:10:03");
}

}  // namespace
}  // namespace zelvori
