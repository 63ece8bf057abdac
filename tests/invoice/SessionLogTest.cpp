/*
 * Drives a SessionLog over a real settings store and a temporary invoice folder, and checks three
 * results: the exact bytes of the month files, the "Startup" keys, and what the view was asked to
 * do. Tests mostly set keys, call restart() so that a new log loads them, and then close sessions,
 * check the month or recover a record that a dead run left open. Time comes from a fake clock.
 * Appends pass through a fake that records them and can refuse them, so a full disk or a death
 * between two steps can be staged. The last test works on PosixDurableFiles directly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "FakeClock.h"
#include "FakeDurableFiles.h"
#include "RecordingInvoiceView.h"
#include "TempDir.h"
#include "common/DataFile.h"
#include "invoice/InvoiceFiles.h"
#include "invoice/SessionLog.h"
#include "platform/PosixDurableFiles.h"

namespace zelvori {
namespace {

// Binary mode keeps each CR LF as it is on disk, which the byte comparisons below need. A file
// that does not exist reads as empty text, so tests that care about the difference ask
// std::filesystem::exists().
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed at the
// end of its statement and the code under test sees the full text.
void writeAll(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Members are built in the order they are declared and destroyed in reverse. The store is made
// from the registry, and the log from the store, clock, files, folder and view, so the log has to
// stay behind all of them.
class SessionLogTest : public ::testing::Test {
protected:
    test::TempConfigHome home;
    test::TempDir install;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};
    // The expected lines depend on this moment: it is 9 minutes 29 seconds after the 19:00:02
    // start most tests use, which matches the default "00:09:29", and its day is the "5" kept in
    // "lastday".
    test::FakeClock clock{LocalDateTime::fromDate(2005, 4, 5, 19, 9, 31)};
    PosixDurableFiles realFiles;
    // Wraps the real implementation: while "fail" is off the appends reach the disk, where file()
    // reads them back.
    test::FakeDurableFiles files{&realFiles};
    test::RecordingInvoiceView view;
    std::filesystem::path folder = install.path() / "Facturi";
    std::unique_ptr<SessionLog> log;

    void SetUp() override {
        set("curentmonth", "Aprilie");
        set("curyear", "2005");
        set("theday", "1");
        set("lastday", "5");
        set("totaltoday", "0");
        set("totaltimetoday", "00:00:00");
        set("totalsum", "0");
        set("totalsumdol", "0");
        set("totaltime", "0:00:00");
        set("dolar", "36000");
        set("runed", "7");
        // Has to come last, because the log takes its values from the store when it loads.
        restart();
    }

    // A new program run over the same store and files.
    void restart() {
        // Nothing held in the old log's memory passes to the new one, so whatever a test finds
        // after this came through the store or the files. Keys a test sets by hand need this call
        // before a log relies on its loaded copy.
        log = std::make_unique<SessionLog>(store, clock, files, folder, view);
        log->loadFromStore();
    }
    void set(std::string_view key, std::string_view value) { store.set("Startup", key, value); }
    std::string get(std::string_view key) { return store.get("Startup", key); }
    std::string file(const std::string& name) { return readAll(folder / name); }

    // The sum and the time text are independent of the clock: the log prints the time it is given
    // and does not derive it from the start and end stamps.
    SessionClose euroSession(double sum = 0.139, std::string time = "00:09:29") {
        SessionClose s;
        s.sum = sum;
        s.sessionTimeText = std::move(time);
        s.euroTariff = true;
        s.account = "Dialnet";
        s.accountKnown = true;
        s.speed = 52000;
        return s;
    }
};

// The line euroSession() gives for a start at 19:00:02: the end stamp is the fake clock's time,
// the number after the percent sign is the speed, and CR LF belongs to the line.
constexpr const char* kLine =
    "05.04.2005 19:00:02-->05.04.2005 19:09:31   |00:09:29 >> 0.139 eur       folosind Dialnet "
    "%52000\r\n";

TEST_F(SessionLogTest, FirstSessionOfTheMonthCreatesTheFileWithItsHeader) {
    log->sessionStarted("05.04.2005 19:00:02");
    log->closeSession(euroSession());
    EXPECT_TRUE(log->lastWriteOk());
    EXPECT_EQ(file("Aprilie 2005"), invoiceHeader("Aprilie 2005") + kLine);

    log->sessionStarted("05.04.2005 20:00:00");
    // An hour in milliseconds, which moves the clock from 19:09:31 to the 20:09:31 expected as the
    // second line's end.
    clock.advance(3600'000);
    SessionClose lei = euroSession(500, "00:01:00");
    lei.euroTariff = false;
    lei.ending = SessionEnding::Program;
    log->closeSession(lei);
    // The header is written once, when the file is created. An ending of SessionEnding::Program
    // puts its remark between the account and the speed.
    EXPECT_EQ(file("Aprilie 2005"),
              invoiceHeader("Aprilie 2005") + kLine +
                  "05.04.2005 20:00:00-->05.04.2005 20:09:31   |00:01:00 >> 500 lei       folosind "
                  "Dialnet (deconectarea automata) %52000\r\n");
}

// Euro amounts go to "totalsumdol" and lei to "totalsum", while both currencies share "totaltime".
// "oprit" is "false" from markSessionOpen() until closeSession() sets it back, which is how a
// later start can tell that a session was left open.
TEST_F(SessionLogTest, SessionEndUpdatesTheDayAndTheMonthOfItsCurrency) {
    set("oprit", "true");
    set("totalsum", "100");
    set("totaltime", "1:00:00");
    restart();
    log->sessionStarted("05.04.2005 19:00:02");
    log->markSessionOpen();
    EXPECT_EQ(get("oprit"), "false");
    log->closeSession(euroSession());
    EXPECT_EQ(get("oprit"), "true");
    EXPECT_EQ(get("totalsumdol"), "0.139");
    EXPECT_EQ(get("totalsum"), "100");
    EXPECT_EQ(get("totaltime"), "1:09:29");
    EXPECT_EQ(get("totaltoday"), "0.139");
    EXPECT_EQ(get("totaltimetoday"), "0:09:29");
    EXPECT_EQ(view.totalRefreshes, 1);

    log->sessionStarted("05.04.2005 20:00:00");
    // The 31 seconds make the time carry twice: 1:09:29 + 0:00:31 = 1:10:00.
    SessionClose lei = euroSession(250.5, "00:00:31");
    lei.euroTariff = false;
    log->closeSession(lei);
    EXPECT_EQ(get("totalsumdol"), "0.139");
    EXPECT_EQ(get("totalsum"), "350.5");
    EXPECT_EQ(get("totaltime"), "1:10:00");
}

// The day's and the month's sums are kept as text that every reader takes
// back; after many sessions it reads as the amounts add up, with no noise of
// the additions.
TEST_F(SessionLogTest, MonthSumsOfManySessionsAreKeptWithoutNoise) {
    // 41 × 0.0139 = 0.5699, but 0.0139 has no exact binary form, so plain repeated addition may
    // drift in the last digits. The clock stands still and all 41 lines are identical, yet each
    // session counts, because sessionStarted() begins a new one.
    for (int i = 0; i < 41; ++i) {
        log->sessionStarted("05.04.2005 19:00:02");
        log->closeSession(euroSession(0.0139, "00:01:00"));
    }
    EXPECT_EQ(get("totalsumdol"), "0.5699");
    EXPECT_EQ(get("totaltoday"), "0.5699");
}

TEST_F(SessionLogTest, ASessionIsWrittenOnceAndAnUnknownStartTakesNowAndOnePulse) {
    log->sessionStarted("");
    SessionClose s = euroSession(0.5);
    s.accountKnown = false;
    s.currentSlotPrice = 0.0139;
    // With no start known, the given sum of 0.5 is set aside for currentSlotPrice, and the price
    // actually charged is returned. The start stamp becomes the present time, so both stamps in
    // the line are equal.
    EXPECT_EQ(log->writeSessionLine(s), 0.0139);
    // A second call for the same session adds nothing to the file, so an end reported twice costs
    // one line.
    log->writeSessionLine(s);
    const std::string text = file("Aprilie 2005");
    EXPECT_EQ(count(text, "-->"), 1);
    // With accountKnown false the line stops after the currency: neither the account nor the speed
    // is printed.
    EXPECT_NE(text.find("05.04.2005 19:09:31-->05.04.2005 19:09:31   |00:09:29 >> 0.0139 eur\r\n"),
              std::string::npos)
        << text;
}

constexpr const char* kLeiLine =
    "05.04.2005 20:00:00-->05.04.2005 20:09:31   |00:01:00 >> 500 lei       folosind Dialnet "
    "%52000\r\n";

// A line that cannot be written is kept, counted nowhere, and goes to the
// file before the next session's, which is counted with it.
TEST_F(SessionLogTest, ALineThatCannotBeWrittenWaitsAndIsCountedOnceWritten) {
    set("oprit", "true");
    restart();
    files.fail = true;
    log->sessionStarted("05.04.2005 19:00:02");
    log->markSessionOpen();
    log->closeSession(euroSession());
    EXPECT_FALSE(log->lastWriteOk());
    EXPECT_TRUE(log->hasPendingLines());
    // The header does not reach the disk either, so a refused first line leaves no file behind
    // that holds only a header.
    EXPECT_FALSE(std::filesystem::exists(folder / "Aprilie 2005"));
    EXPECT_EQ(get("totalsumdol"), "0");
    EXPECT_EQ(get("totaltoday"), "0");
    EXPECT_EQ(get("totaltime"), "0:00:00");
    // The kept line holds the session now, not the record.
    EXPECT_EQ(get("oprit"), "true");
    // Kept lines are stored under the name of their month, as the exact text to append and without
    // the header, which is added if the file has to be created.
    EXPECT_EQ(store.get(SessionLog::kPendingSection, "Aprilie 2005"), kLine);
    EXPECT_EQ(view.notices, (std::vector<std::string>{"Factura nu a putut fi scrisa: " +
                                                      (folder / "Aprilie 2005").string() +
                                                      ": No space left on device"}));

    files.fail = false;
    clock.advance(3600'000);
    log->sessionStarted("05.04.2005 20:00:00");
    log->markSessionOpen();
    SessionClose lei = euroSession(500, "00:01:00");
    lei.euroTariff = false;
    log->closeSession(lei);
    EXPECT_TRUE(log->lastWriteOk());
    EXPECT_FALSE(log->hasPendingLines());
    // The kept line goes first, so the file stays in the order in which the sessions ran.
    EXPECT_EQ(file("Aprilie 2005"), invoiceHeader("Aprilie 2005") + kLine + kLeiLine);
    EXPECT_EQ(get("totalsumdol"), "0.139");
    EXPECT_EQ(get("totalsum"), "500");
    EXPECT_EQ(get("totaltime"), "0:10:29");
    // The day's sum adds both currencies as bare numbers: 0.139 eur and 500 lei give 500.139. The
    // month keeps them apart.
    EXPECT_EQ(get("totaltoday"), "500.139");
    EXPECT_EQ(get("oprit"), "true");
    EXPECT_FALSE(store.has(SessionLog::kPendingSection, "Aprilie 2005"));
    EXPECT_EQ(view.notices.back(), "Factura a fost scrisa: " + (folder / "Aprilie 2005").string());
}

// Kept lines outlive the program and are written at the next start, once:
// a run that died after writing them and before counting them has its
// lines counted, not written again.
TEST_F(SessionLogTest, KeptLinesAreWrittenAtTheNextStartOnlyOnce) {
    for (const bool diedAfterTheWrite : {false, true}) {
        SCOPED_TRACE(diedAfterTheWrite);
        // The folder and the store outlive a pass of the loop, so the file, the kept line and the
        // totals of the first pass have to be cleared before the second.
        std::filesystem::remove_all(folder);
        store.removeSection(SessionLog::kPendingSection);
        set("totalsumdol", "0");
        set("totaltoday", "0");
        set("totaltime", "0:00:00");
        restart();
        files.fail = true;
        log->sessionStarted("05.04.2005 19:00:02");
        log->closeSession(euroSession());
        files.fail = false;
        if (diedAfterTheWrite) {
            // Puts the line on disk while the store still keeps it as pending and uncounted, which
            // is the state left by a death between the two steps.
            writeAll(folder / "Aprilie 2005", invoiceHeader("Aprilie 2005") + kLine);
        }

        restart();
        EXPECT_TRUE(log->hasPendingLines());
        // In the second pass the line is found whole in the file, so it is only counted. Both
        // passes must end with the same file and the same totals.
        log->writePendingLines();
        EXPECT_FALSE(log->hasPendingLines());
        EXPECT_EQ(file("Aprilie 2005"), invoiceHeader("Aprilie 2005") + kLine);
        EXPECT_EQ(get("totalsumdol"), "0.139");
        EXPECT_EQ(get("totaltoday"), "0.139");
        EXPECT_EQ(get("totaltime"), "0:09:29");

        // One more start shows that the kept line has also left the store; otherwise its 0.139
        // would be added again.
        restart();
        EXPECT_FALSE(log->hasPendingLines());
        log->writePendingLines();
        EXPECT_EQ(get("totalsumdol"), "0.139");
    }
}

// The store refused to save the kept line and "oprit" at the session end,
// and the line is written later in the same run: the record is closed with
// it, or the next start would count the session a second time from it.
TEST_F(SessionLogTest, ARecordLeftOpenBesideAKeptLineIsClosedWhenTheLineIsWritten) {
    store.set("CurentConexion", "starttime", "05.04.2005 19:00:02");
    files.fail = true;
    log->sessionStarted("05.04.2005 19:00:02");
    log->markSessionOpen();
    log->closeSession(euroSession());
    // As if neither had reached the store.
    set("oprit", "false");
    // Only the store forgets the line; the running log still holds it in memory, and
    // writePendingLines() below has to work from there.
    store.removeSection(SessionLog::kPendingSection);

    files.fail = false;
    log->writePendingLines();
    EXPECT_EQ(get("oprit"), "true");
    EXPECT_EQ(get("totalsumdol"), "0.139");
    restart();
    EXPECT_EQ(get("oprit"), "true");
    EXPECT_EQ(count(file("Aprilie 2005"), "-->"), 1);
}

// "lastday" holds a bare day number that is compared with the clock's day, here 5. When they
// differ, the day's sum and time are reset and the new day is stored.
TEST_F(SessionLogTest, DayChangeComparesOnlyTheDayOfTheMonth) {
    set("totaltoday", "3.5");
    set("totaltimetoday", "2:00:00");
    restart();
    EXPECT_FALSE(log->dayChange());
    EXPECT_EQ(log->todaySum(), 3.5);
    set("lastday", "4");
    // No restart() is needed here: dayChange() reads "lastday" from the store at the call.
    EXPECT_TRUE(log->dayChange());
    EXPECT_EQ(get("lastday"), "5");
    EXPECT_EQ(get("totaltoday"), "0");
    EXPECT_EQ(get("totaltimetoday"), "00:00:00");
    EXPECT_EQ(log->todayTime(), "00:00:00");
}

// A late start day moves the month's name forward: with 25, 26 March already bills as Aprilie and
// 24 March still as Martie. With 10, 15 May stays Mai although the start day has passed. At the
// end of December the year moves too.
TEST(BillingMonth, NamingAndTheChangeDecision) {
    const auto d = [](int y, int m, int day) { return LocalDateTime::fromDate(y, m, day, 12); };
    EXPECT_EQ(billingMonthOf(d(2005, 3, 26), 25), (BillingMonth{"Aprilie", 2005}));
    EXPECT_EQ(billingMonthOf(d(2005, 3, 24), 25), (BillingMonth{"Martie", 2005}));
    EXPECT_EQ(billingMonthOf(d(2005, 12, 31), 28), (BillingMonth{"Ianuarie", 2006}));
    EXPECT_EQ(billingMonthOf(d(2005, 5, 15), 10), (BillingMonth{"Mai", 2005}));

    // StartDayReached closes the recorded month while the calendar is still in it; MonthPassed
    // closes it once the calendar has left it. When the recorded name is already the new one the
    // answer is None, so the check can be repeated without closing a month twice.
    EXPECT_EQ(monthChangeDue(d(2005, 3, 26), 25, "Martie", 2005), MonthChange::StartDayReached);
    EXPECT_EQ(monthChangeDue(d(2005, 3, 26), 25, "Aprilie", 2005), MonthChange::None);
    EXPECT_EQ(monthChangeDue(d(2005, 5, 3), 10, "Aprilie", 2005), MonthChange::MonthPassed);
    EXPECT_EQ(monthChangeDue(d(2005, 5, 3), 10, "Mai", 2005), MonthChange::None);
    EXPECT_EQ(monthChangeDue(d(2006, 1, 2), 10, "Decembrie", 2005), MonthChange::MonthPassed);
    EXPECT_EQ(monthChangeDue(d(2005, 12, 31), 28, "Decembrie", 2005), MonthChange::StartDayReached);
    EXPECT_EQ(monthChangeDue(d(2006, 1, 5), 28, "Ianuarie", 2006), MonthChange::None);
    EXPECT_EQ(monthChangeDue(d(2005, 12, 27), 28, "Decembrie", 2005), MonthChange::None);
    // A start day up to the 21st never closes a month early.
    EXPECT_EQ(monthChangeDue(d(2005, 12, 25), 20, "Decembrie", 2005), MonthChange::None);
}

TEST_F(SessionLogTest, BillingDay25ClosesMarchOnThe26thWithTheSummaryAndRate) {
    clock.setLocal(LocalDateTime::fromDate(2005, 3, 26, 9, 0, 0));
    set("theday", "25");
    set("curentmonth", "Martie");
    set("totalsumdol", "1.5");
    set("totalsum", "20");
    set("totaltime", "2:00:00");
    set("totalsnd", "1000");
    writeAll(folder / "Martie 2005", invoiceHeader("Martie 2005"));
    restart();

    EXPECT_EQ(log->monthCheck(false), MonthChange::StartDayReached);
    EXPECT_EQ(store.get("Curs Dolar", "Martie 2005"), "36000");
    // A month closed on its start day lists the euro sum first and ends with the rate. One closed
    // after the calendar month has passed lists lei first and prints no rate, though the rate is
    // still stored.
    EXPECT_EQ(
        file("Martie 2005"),
        invoiceHeader("Martie 2005") +
            summaryBlock("Suma totala: 1.5 € + 20 lei....Timp total conectat: 2:00:00 1€=36000"));
    EXPECT_EQ(get("curentmonth"), "Aprilie");
    EXPECT_EQ(log->billingMonth(), (BillingMonth{"Aprilie", 2005}));
    for (const char* key : {"totalsum", "totalsumdol", "totalsnd", "totalrcv"}) {
        EXPECT_EQ(get(key), "0") << key;
    }
    EXPECT_EQ(get("totaltime"), "00:00:00");
    EXPECT_EQ(log->monthEuroSum(), 0.0);
    EXPECT_EQ(view.trafficResets, 1);
    // The warning comes before the window, and the file opened is the month just closed, not the
    // one that begins.
    EXPECT_EQ(view.requests, (std::vector<std::string>{"warning", "open Martie 2005"}));
    EXPECT_EQ(view.openedFiles.at(0), folder / "Martie 2005");
}

TEST_F(SessionLogTest, ARateAlreadyKeptForTheMonthStays) {
    clock.setLocal(LocalDateTime::fromDate(2005, 3, 26, 9, 0, 0));
    set("theday", "25");
    set("curentmonth", "Martie");
    store.set("Curs Dolar", "Martie 2005", "35000");
    // An empty file is enough for the summary to be written. For a month that has no file none is
    // created, as the December case below shows.
    writeAll(folder / "Martie 2005", "");
    restart();
    log->monthCheck(true);
    EXPECT_EQ(store.get("Curs Dolar", "Martie 2005"), "35000");
    // The summary prints the stored 35000, not the current "dolar" of 36000, so the file and the
    // store agree on the rate.
    EXPECT_NE(file("Martie 2005").find("1€=35000"), std::string::npos);
    EXPECT_TRUE(view.requests.empty());  // a running session is not interrupted
}

// The two days lie on either side of start day 10 and give the same result: with so early a start
// day, the calendar month alone decides.
TEST_F(SessionLogTest, BillingDay10ClosesAprilAfterTheFactWithTheLeiSummary) {
    for (const int day : {3, 15}) {
        clock.setLocal(LocalDateTime::fromDate(2005, 5, day, 9, 0, 0));
        set("theday", "10");
        set("curentmonth", "Aprilie");
        set("curyear", "2005");
        set("totalsum", "1500");
        set("totaltime", "4:00:00");
        set("runed", "1");  // the first run shows no warning
        // Also wipes the summary of the first pass, which would otherwise stand before the one
        // compared below.
        writeAll(folder / "Aprilie 2005", "");
        view.requests.clear();
        restart();

        EXPECT_EQ(log->monthCheck(false), MonthChange::MonthPassed);
        EXPECT_EQ(file("Aprilie 2005"),
                  summaryBlock("Suma totala: 1500 lei....Timp total conectat: 4:00:00"));
        EXPECT_EQ(store.get("Curs Dolar", "Aprilie 2005"), "36000");
        EXPECT_EQ(get("curentmonth"), "Mai");
        EXPECT_EQ(get("curyear"), "2005");
        EXPECT_EQ(get("totalsum"), "0");
        EXPECT_EQ(view.requests, (std::vector<std::string>{"open Aprilie 2005"}));
    }
}

TEST_F(SessionLogTest, AMonthClosedAfterTheFactShowsItsEuroSumBesideTheLei) {
    clock.setLocal(LocalDateTime::fromDate(2005, 5, 3, 9, 0, 0));
    set("theday", "10");
    set("curentmonth", "Aprilie");
    set("curyear", "2005");
    set("totalsum", "100");
    set("totalsumdol", "0.5");
    set("totaltime", "1:00:00");
    writeAll(folder / "Aprilie 2005", "");
    restart();

    EXPECT_EQ(log->monthCheck(true), MonthChange::MonthPassed);
    EXPECT_EQ(file("Aprilie 2005"),
              summaryBlock("Suma totala: 100 lei + 0.5 €....Timp total conectat: 1:00:00"));
    EXPECT_EQ(get("totalsumdol"), "0");
}

// A month the program writes can always be read back: a line that would
// carry the file past what the readers take is not written; it waits as one
// the disk refused, uncounted, and the user is told why.
TEST_F(SessionLogTest, AMonthIsWrittenUpToWhatItsReadersTakeAndNoFurther) {
    log->sessionStarted("05.04.2005 19:00:02");
    log->closeSession(euroSession());
    // The length is taken from the recorded append. It holds for every case below, since the later
    // starts differ only in the tens digit of the minutes.
    const std::uintmax_t line = files.appends.back().bytes.size();
    const auto month = folder / "Aprilie 2005";
    const std::string told =
        "Factura nu a putut fi scrisa: " + month.string() + ": " + invoiceFullReason();
    EXPECT_EQ(invoiceFullReason(), "a ajuns la 64 MiB, cat poate fi citita");
    // Zero bytes at the end are a torn line: the append writes a line break first.
    const struct {
        std::uintmax_t size;
        bool written;
    } cases[] = {
        {kInvoiceFileMaxBytes - 2 - line, true},  // ends right at the limit
        {kInvoiceFileMaxBytes - 1 - line, false},
        {kInvoiceFileMaxBytes, false},
    };
    int minute = 0;
    for (const auto& c : cases) {
        // Growing a file this way fills it with zero bytes, so it does not end in a line break.
        std::filesystem::resize_file(month, c.size);
        files.appends.clear();
        view.notices.clear();
        set("totalsumdol", "0");
        restart();
        // Each its own session: a kept line found whole in the file counts as written.
        log->sessionStarted("05.04.2005 19:" + std::string(1, char('1' + minute++)) + "0:02");
        log->closeSession(euroSession());
        EXPECT_EQ(log->lastWriteOk(), c.written) << c.size;
        EXPECT_EQ(files.appends.size(), c.written ? 1u : 0u) << c.size;
        if (c.written) {
            EXPECT_EQ(view.notices, std::vector<std::string>{}) << c.size;
        } else {
            ASSERT_FALSE(view.notices.empty()) << c.size;
            // Only the last notice is compared, since the line refused in the second case is still
            // kept when the third one runs.
            EXPECT_EQ(view.notices.back(), told) << c.size;
        }
        EXPECT_EQ(get("totalsumdol"), c.written ? "0.139" : "0") << c.size;
        EXPECT_LE(std::filesystem::file_size(month), kInvoiceFileMaxBytes);
        EXPECT_EQ(checkDataFile(month, kInvoiceFileMaxBytes), FileRefusal::None);
    }

    // Nor does the summary of a full month go past it.
    clock.setLocal(LocalDateTime::fromDate(2005, 5, 3, 9, 0, 0));
    view.notices.clear();
    // The month changes even though its summary is refused: a full file costs the summary, not the
    // change.
    EXPECT_EQ(log->monthCheck(true), MonthChange::MonthPassed);
    ASSERT_FALSE(view.notices.empty());
    EXPECT_EQ(view.notices.back(), told);
    EXPECT_FALSE(log->lastWriteOk());
    EXPECT_EQ(std::filesystem::file_size(month), kInvoiceFileMaxBytes);
}

// The warning of a month change waits for the user; a session that starts
// meanwhile runs the month check again and must find the month changed.
class WaitingPrompt final : public InvoiceViewRequests {
public:
    void refreshMonthlyTotal() override {}
    void resetTrafficLabels() override {}
    // Runs the action before returning, as a prompt does that lets other work go on while it is
    // open. The check matters because calling an empty std::function throws.
    void showSeeInvoiceWarning() override {
        if (whileShown) whileShown();
    }
    void openInvoice(const std::filesystem::path&, const std::string&) override {}
    void showNotice(const std::string&) override {}
    std::function<void()> whileShown;
};

TEST_F(SessionLogTest, ASessionStartingWhileTheMonthChangeWarningWaitsChangesNothingAgain) {
    clock.setLocal(LocalDateTime::fromDate(2005, 5, 3, 9, 0, 0));
    set("theday", "10");
    set("totalsum", "1500");
    set("totaltime", "4:00:00");
    writeAll(folder / "Aprilie 2005", "");
    WaitingPrompt prompt;
    SessionLog atStartUp(store, clock, files, folder, prompt);
    atStartUp.loadFromStore();
    // Starts from a value the inner check must not give, so the test also fails if the warning is
    // never shown.
    MonthChange meanwhile = MonthChange::StartDayReached;
    prompt.whileShown = [&] {
        // A separate log over the same store and folder: it can learn of the change only if the
        // outer check stored the new month before it showed the warning.
        SessionLog atSessionStart(store, clock, files, folder, view);
        atSessionStart.loadFromStore();
        meanwhile = atSessionStart.monthCheck(true);
    };
    EXPECT_EQ(atStartUp.monthCheck(false), MonthChange::MonthPassed);
    EXPECT_EQ(meanwhile, MonthChange::None);
    EXPECT_EQ(count(file("Aprilie 2005"), "Suma totala"), 1);
    EXPECT_EQ(get("curentmonth"), "Mai");
}

TEST_F(SessionLogTest, TheLastDayOfTheYearReachingTheBillingDayOpensJanuary) {
    clock.setLocal(LocalDateTime::fromDate(2005, 12, 31, 9, 0, 0));
    set("theday", "28");
    set("curentmonth", "Decembrie");
    restart();
    EXPECT_EQ(log->monthCheck(false), MonthChange::StartDayReached);
    EXPECT_EQ(get("curentmonth"), "Ianuarie");
    EXPECT_EQ(get("curyear"), "2006");
    EXPECT_EQ(log->billingMonth(), (BillingMonth{"Ianuarie", 2006}));
    // No file for December: no summary, no window, only the warning.
    EXPECT_FALSE(std::filesystem::exists(folder / "Decembrie 2005"));
    EXPECT_EQ(view.requests, (std::vector<std::string>{"warning"}));
}

TEST_F(SessionLogTest, AFirstRunWithoutARecordedMonthWritesNoSummaryAndNoRate) {
    clock.setLocal(LocalDateTime::fromDate(2005, 5, 3, 9, 0, 0));
    set("curentmonth", "");
    set("curyear", "2004");
    restart();
    // The change is reported and the current month and year are stored, but with an empty recorded
    // name there is no month to close, hence no append and no rate.
    EXPECT_EQ(log->monthCheck(false), MonthChange::MonthPassed);
    EXPECT_TRUE(store.list("Curs Dolar").empty());
    EXPECT_TRUE(files.appends.empty());
    EXPECT_EQ(get("curentmonth"), "Mai");
    EXPECT_EQ(get("curyear"), "2005");
    EXPECT_EQ(view.requests, (std::vector<std::string>{"warning"}));
}

// Stages the store of a run that died during a session: "oprit" is "false" and "CurentConexion"
// holds the session as last recorded, on the day before the clock's.
class RecoveryTest : public SessionLogTest {
protected:
    void SetUp() override {
        // Goes first, because it writes its own totals over the ones set below; the restart() at
        // the end then loads the final values.
        SessionLogTest::SetUp();
        set("oprit", "false");
        store.set("CurentConexion", "starttime", "04.04.2005 22:00:00");
        store.set("CurentConexion", "StopTime", "04.04.2005 22:30:10");
        store.set("CurentConexion", "timespend", "00:30:10");
        store.set("CurentConexion", "suma", "0.4309");
        store.set("CurentConexion", "cont", "Acasa");
        store.set("CurentConexion", "ispeed", "28800");
        store.set("CurentConexion", "totalsnd", "111");
        store.set("CurentConexion", "totalrcv", "222");
        set("totalsumdol", "1");
        set("totaltime", "1:00:00");
        set("totaltoday", "0.1");
        set("totaltimetoday", "0:10:00");
        restart();
    }
};

// All of it comes from the record: the end stamp is its "StopTime", not the clock, and "S-a
// blocat" marks a session that was recovered rather than closed.
constexpr const char* kRecovered =
    "04.04.2005 22:00:00-->04.04.2005 22:30:10   |00:30:10 >> 0.4309 eur       folosind Acasa "
    "S-a blocat %28800\r\n";

TEST_F(RecoveryTest, ASessionLeftOpenIsWrittenOutWithItsTotals) {
    EXPECT_EQ(log->recoverOpenSession(""), SessionLog::Recovery::Written);
    EXPECT_EQ(file("Aprilie 2005"), invoiceHeader("Aprilie 2005") + kRecovered);
    EXPECT_EQ(get("oprit"), "true");
    EXPECT_EQ(get("totalsumdol"), "1.4309");
    EXPECT_EQ(get("totaltime"), "1:30:10");
    EXPECT_EQ(get("totaltoday"), "0.5309");  // "lastday" is today
    EXPECT_EQ(get("totaltimetoday"), "0:40:10");
}

TEST_F(RecoveryTest, TheCurrencyComesFromTheAccountsTariffAndOtherDaysAreLeftAlone) {
    store.set("conturi", "Acasa", "Romtelecom_lei.txt");
    set("lastday", "4");
    restart();
    log->recoverOpenSession("");
    EXPECT_NE(file("Aprilie 2005").find(">> 0.4309 lei       folosind Acasa S-a blocat"),
              std::string::npos);
    EXPECT_EQ(get("totalsum"), "0.4309");
    EXPECT_EQ(get("totalsumdol"), "1");
    EXPECT_EQ(get("totaltoday"), "0.1");
}

TEST_F(RecoveryTest, ARepeatedStartOfTheSameSessionWritesNothing) {
    // The given start equals the recorded one, so the session is still running: its traffic
    // counters are taken back into "Startup" and "oprit" stays "false".
    EXPECT_EQ(log->recoverOpenSession("04.04.2005 22:00:00"), SessionLog::Recovery::SameSession);
    EXPECT_FALSE(std::filesystem::exists(folder / "Aprilie 2005"));
    EXPECT_EQ(get("totalsnd"), "111");
    EXPECT_EQ(get("totalrcv"), "222");
    EXPECT_EQ(get("oprit"), "false");
}

TEST_F(RecoveryTest, ACrashBetweenTheLineAndOpritNeverWritesTheSessionTwice) {
    // The session end wrote the line and the program died before the
    // transaction that counts it and sets "oprit".
    const std::string afterEnd =
        invoiceHeader("Aprilie 2005") +
        "04.04.2005 22:00:00-->04.04.2005 22:30:12   |00:30:10 >> 0.4309 eur       folosind "
        "Acasa %28800\r\n";
    writeAll(folder / "Aprilie 2005", afterEnd);

    // The line in the file ends at 22:30:12 and has no "S-a blocat", while the record says
    // 22:30:10, so the session is recognised without comparing whole lines. Its totals are still
    // added, since "oprit" at "false" means they were not counted.
    EXPECT_EQ(log->recoverOpenSession(""), SessionLog::Recovery::AlreadyWritten);
    EXPECT_EQ(file("Aprilie 2005"), afterEnd);
    EXPECT_EQ(get("totaltoday"), "0.5309");
    EXPECT_EQ(get("totalsumdol"), "1.4309");
    EXPECT_EQ(get("oprit"), "true");

    // And a recovery that died after its own line does not write it again.
    set("oprit", "false");
    restart();
    EXPECT_EQ(log->recoverOpenSession(""), SessionLog::Recovery::AlreadyWritten);
    EXPECT_EQ(file("Aprilie 2005"), afterEnd);
}

// A record that cannot be written out waits with the kept lines: the next
// session's record may take its place, and it is written once the disk allows.
TEST_F(RecoveryTest, ARecordThatCannotBeWrittenOutWaitsAndOutlivesTheNextRecord) {
    files.fail = true;
    EXPECT_EQ(log->recoverOpenSession(""), SessionLog::Recovery::Pending);
    // The kept line now stands for the session, so the record is closed although nothing was
    // written or counted.
    EXPECT_EQ(get("oprit"), "true");
    EXPECT_EQ(get("totalsumdol"), "1");
    EXPECT_EQ(view.notices.size(), 1u);
    // Overwrites the old record's start, so the line written below can come only from the kept
    // text.
    store.set("CurentConexion", "starttime", "05.04.2005 10:00:00");

    files.fail = false;
    restart();
    log->writePendingLines();
    EXPECT_EQ(file("Aprilie 2005"), invoiceHeader("Aprilie 2005") + kRecovered);
    EXPECT_EQ(get("totalsumdol"), "1.4309");
    EXPECT_EQ(get("totaltime"), "1:30:10");
    // Written a day after it ended, it is not today's.
    EXPECT_EQ(get("totaltoday"), "0.1");
}

// A line torn by a full disk (an older version left such) is not the
// session's line: the session is written, on a line of its own.
TEST_F(RecoveryTest, ATornLineOfTheSessionDoesNotPassForItsLine) {
    const std::string torn =
        invoiceHeader("Aprilie 2005") + "04.04.2005 22:00:00-->04.04.2005 22:3";
    writeAll(folder / "Aprilie 2005", torn);
    EXPECT_EQ(log->recoverOpenSession(""), SessionLog::Recovery::Written);
    // The torn text has the right start stamp but breaks off inside the end stamp, so the start
    // alone is not enough for a match. The CR LF put before the new line keeps the two from
    // running together.
    EXPECT_EQ(file("Aprilie 2005"), torn + "\r\n" + kRecovered);
}

// The start stamp is searched for beyond the current billing month: Aprilie has no file, and the
// line is found in Martie. Looking only in the current month would write the session a second
// time.
TEST_F(RecoveryTest, ALineWrittenBeforeTheMonthClosedIsFoundInTheClosedMonth) {
    writeAll(folder / "Martie 2005",
             "04.03.2005 22:00:00-->04.03.2005 22:30:10   |00:30:10 >> 0.4309 eur\r\n");
    store.set("CurentConexion", "starttime", "04.03.2005 22:00:00");
    restart();
    EXPECT_EQ(log->recoverOpenSession(""), SessionLog::Recovery::AlreadyWritten);
    EXPECT_FALSE(std::filesystem::exists(folder / "Aprilie 2005"));
}

// The first append creates the folder and writes the header; later ones skip it. Text without a
// final line break gets CR LF before the next line, so "05.04.2005 19:0" stays on a line of its
// own.
TEST(PosixDurableFiles, ATornLastLineIsClosedBeforeTheNextLine) {
    test::TempDir dir;
    PosixDurableFiles files;
    const auto f = dir.path() / "Facturi" / "Mai 2005";
    ASSERT_TRUE(files.appendDurably(f, "HEAD\r\n", "one\r\n"));
    ASSERT_TRUE(files.appendDurably(f, "HEAD\r\n", "two\r\n"));
    EXPECT_EQ(readAll(f), "HEAD\r\none\r\ntwo\r\n");
    std::ofstream(f, std::ios::binary | std::ios::app) << "05.04.2005 19:0";  // torn
    ASSERT_TRUE(files.appendDurably(f, "HEAD\r\n", "three\r\n"));
    EXPECT_EQ(readAll(f), "HEAD\r\none\r\ntwo\r\n05.04.2005 19:0\r\nthree\r\n");
    // A name of 300 characters is longer than the 255 bytes common file systems allow, so the file
    // cannot be created, and the failure comes back as false.
    EXPECT_FALSE(files.appendDurably(dir.path() / "f" / "x" / std::string(300, 'n'), "", "x"));
}

}  // namespace
}  // namespace zelvori
