#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "BucharestZone.h"
#include "FakeClock.h"
#include "FakeCostEvents.h"
#include "InvoiceFixture.h"
#include "RecordingInvoiceView.h"
#include "TempDir.h"
#include "billing/Repricing.h"
#include "common/MonthNames.h"
#include "common/Text.h"
#include "invoice/InvoiceLine.h"
#include "invoice/SessionLog.h"
#include "platform/PosixDurableFiles.h"
#include "tariff/CostEngine.h"
#include "tariff/TariffBinding.h"
#include "tariff/TariffFile.h"
#include "tariff/TariffLoader.h"
#include "values/SessionFlags.h"

namespace zelvori {
namespace {

NamedTariff tariff(std::string name, std::string_view text) {
    NamedTariff t;
    t.name = std::move(name);
    applyTariff(parseTariff(text, isEuroTariffName(t.name), LocalDateTime::fromDate(2026, 12, 1)),
                t.table);
    return t;
}

// Copies of two delivered files, so that the figures below can be checked by hand.
const NamedTariff kAsi = tariff("$Romtelecom_ASI.txt",
                                "Duminica  |00-23-060   50\r\n"
                                "Luni      |00-07-060   50 |08-19-060  139 |20-23-060   70\r\n"
                                "Marti     |00-07-060   50 |08-19-060  139 |20-23-060   70\r\n"
                                "Miercuri  |00-07-060   50 |08-19-060  139 |20-23-060   70\r\n"
                                "Joi       |00-07-060   50 |08-19-060  139 |20-23-060   70\r\n"
                                "Vineri    |00-07-060   50 |08-19-060  139 |20-23-060   70\r\n"
                                "Sambata   |00-23-060   50\r\n");
const NamedTariff kArtelline =
    tariff("$artelline.txt",
           "Duminica  |00-23-030   35\r\n"
           "Luni      |00-06-030   35 |07-18-030   75 |19-23-030   40\r\n"
           "Marti     |00-06-030   35 |07-18-030   75 |19-23-030   40\r\n"
           "Miercuri  |00-06-030   35 |07-18-030   75 |19-23-030   40\r\n"
           "Joi       |00-06-030   35 |07-18-030   75 |19-23-030   40\r\n"
           "Vineri    |00-06-030   35 |07-18-030   75 |19-23-030   40\r\n"
           "Sambata   |00-23-030   35\r\n");

std::string line(const std::string& start, const std::string& stop, const std::string& duration,
                 double sum) {
    return composeInvoiceLine(start, stop, duration, sum, true,
                              invoiceTail(SessionEnding::UserOrLine, true, "Acasa", 52000));
}

// A month billed on $Romtelecom_ASI.txt, as the program wrote it, with lines
// that cannot be priced again. 30 November 2026 is a Monday; 1 December, a
// Tuesday, is a holiday, priced on the Sunday row.
class RepricingFixture : public ::testing::Test {
protected:
    test::BucharestZone zone;
    test::TempDir dir;
    std::filesystem::path file = dir.path() / "Decembrie 2026";
    RepricingMonth month;

    void SetUp() override {
        test::writeMonthFile(
            dir.path(), "Decembrie 2026",
            {
                // ASI: 07:58:30 and 07:59:30 at 0.0050, 08:00:30 and 08:01:30 at
                // 0.0139: 0.0378. artelline: eight 30 s pulses from 07:58:30, all
                // in 07-18 at 0.0075: 0.06.
                line("30.11.2026 07:58:30", "30.11.2026 08:02:30", "00:04:00", 0.0378),
                // Across midnight into the holiday. ASI: 23:59 at 0.0070, 00:00 and
                // 00:01 on the Sunday row at 0.0050: 0.0170. artelline: 23:59:00
                // and 23:59:30 at 0.0040, 00:00:00, 00:00:30 and 00:01:00 at
                // 0.0035: 0.0185.
                line("30.11.2026 23:59:00", "01.12.2026 00:01:30", "00:02:30", 0.0170),
                // Wednesday, the last second of the dear interval. ASI: one pulse
                // at 0.0139. artelline: 19:59:45 and 20:00:15 at 0.0040: 0.0080.
                line("02.12.2026 19:59:45", "02.12.2026 20:00:16", "00:00:31", 0.0139),
                // Cut short in the middle of its duration.
                "02.12.2026 10:00:00-->02.12.2026 10:05:00   |00:05",
                // A start that is no date.
                line("00.00.0000 10:00:00", "02.12.2026 10:05:00", "00:05:00", 0.0695),
                // A duration that is not one.
                line("03.12.2026 10:00:00", "03.12.2026 10:05:00", "00:0?:00", 0.0695),
                // No amount after ">>".
                "03.12.2026 11:00:00-->03.12.2026 11:05:00   |00:05:00 >>  eur",
            },
            true);
        ASSERT_TRUE(readRepricingMonth(file, zone, month));
    }
};

TEST_F(RepricingFixture, OnItsOwnTariffEachSessionCostsWhatItsLineSays) {
    ASSERT_EQ(month.sessions.size(), 3u);
    for (const auto& s : month.sessions) {
        EXPECT_EQ(formatGeneral(roundSessionSum(repriceSession(s, kAsi.table, zone))),
                  formatGeneral(s.amount))
            << "line " << s.lineNumber;
    }
    const auto c = compareTariffs(month, {kAsi}, zone, 41000);
    ASSERT_EQ(c.tariffs.size(), 1u);
    EXPECT_NEAR(c.tariffs[0].total, 0.0687, 1e-12);
    EXPECT_NEAR(*c.tariffs[0].paid, 0.0687, 1e-12);
    EXPECT_NEAR(*c.tariffs[0].difference, 0.0, 1e-12);
}

TEST_F(RepricingFixture, OnAnotherTariffTheFiguresWorkedOutByHand) {
    const double expected[] = {0.06, 0.0185, 0.0080};
    for (std::size_t i = 0; i < month.sessions.size(); ++i) {
        EXPECT_NEAR(repriceSession(month.sessions[i], kArtelline.table, zone), expected[i], 1e-12)
            << i;
    }
    const auto c = compareTariffs(month, {kArtelline, kAsi}, zone, 41000);
    ASSERT_EQ(c.tariffs.size(), 2u);
    EXPECT_EQ(c.tariffs[0].tariff, "$artelline.txt");
    EXPECT_NEAR(c.tariffs[0].total, 0.0865, 1e-12);
    EXPECT_NEAR(*c.tariffs[0].paid, 0.0687, 1e-12);
    EXPECT_NEAR(*c.tariffs[0].difference, 0.0178, 1e-12);
    EXPECT_NEAR(*c.tariffs[0].lei, 0.0865 * 1.19 * 41000, 1e-6);
    EXPECT_EQ(c.cheapest, std::optional<std::size_t>(1));
    EXPECT_FALSE(c.tariffs[0].cheapest);
    EXPECT_TRUE(c.tariffs[1].cheapest);
}

TEST_F(RepricingFixture, LinesThatCannotBePricedAreNamedNotGuessed) {
    // The file's three header lines come first: the sessions are lines 4 to 10.
    ASSERT_EQ(month.setApart.size(), 4u);
    const struct {
        int number;
        SetApartReason reason;
    } expected[] = {{7, SetApartReason::Damaged},
                    {8, SetApartReason::NoStartDate},
                    {9, SetApartReason::NoDuration},
                    {10, SetApartReason::NoAmount}};
    for (std::size_t i = 0; i < month.setApart.size(); ++i) {
        EXPECT_EQ(month.setApart[i].lineNumber, expected[i].number);
        EXPECT_EQ(month.setApart[i].reason, expected[i].reason) << i;
    }
    EXPECT_EQ(month.setApart[0].text, "02.12.2026 10:00:00-->02.12.2026 10:05:00   |00:05");
    // What they say was paid is left out with them.
    EXPECT_NEAR(month.paidEuro, 0.0687, 1e-12);
}

// Around the end of summer time the wall clock reads 03:00 to 04:00 twice:
// the stop the program wrote tells the passes apart.
TEST(Repricing, TheStopTellsWhichPassOfTheRepeatedHourTheSessionBegan) {
    const test::BucharestZone zone;
    const auto at = zone.instantsOf(LocalDateTime::fromDate(2026, 10, 25, 3, 50, 0));
    ASSERT_EQ(at.kind, TimeZone::Instants::Kind::Ambiguous);
    const struct {
        std::string stop;
        std::int64_t start;
    } cases[] = {{"25.10.2026 03:10:00", at.earlier}, {"25.10.2026 04:10:00", at.later}};
    for (const auto& c : cases) {
        SetApartReason why{};
        const auto s =
            repricingSessionOf(line("25.10.2026 03:50:00", c.stop, "00:20:00", 0.01), zone, why);
        ASSERT_TRUE(s) << c.stop;
        EXPECT_EQ(s->startUtcMs, c.start) << c.stop;
        EXPECT_EQ(s->durationSeconds, 1200);
    }
    // Half past three in spring never was.
    SetApartReason why{};
    EXPECT_FALSE(repricingSessionOf(
        line("29.03.2026 03:30:00", "29.03.2026 04:40:00", "00:10:00", 0.01), zone, why));
    EXPECT_EQ(why, SetApartReason::SkippedStart);
}

TEST(Repricing, MixedCurrenciesAreComparedInLeiAtTheRateAndNotWithoutOne) {
    const test::BucharestZone zone;
    RepricingMonth month;
    // A 10-minute weekday session at noon: 10 pulses of 0.0139 on ASI.
    month.sessions.push_back(
        {zone.instantsOf(LocalDateTime::fromDate(2026, 12, 2, 12, 0, 0)).earlier, 600, 0.139, true,
         4});
    month.paidEuro = 0.139;
    month.sessions.push_back(
        {zone.instantsOf(LocalDateTime::fromDate(2026, 12, 3, 12, 0, 0)).earlier, 600, 1.5, false,
         5});
    month.paidLei = 1.5;
    // A lei tariff of 0.10 lei a minute, every hour: 2 lei for both.
    std::string week;
    for (int i = 0; i < 7; ++i) week += "|00-23-060 0.10\r\n";
    const NamedTariff lei = tariff("Local.txt", week);

    const auto atRate = compareTariffs(month, {lei, kAsi}, zone, 5);
    // ASI: 0.278 € in all; paid 0.139 € and 1.5 lei = 1.5 / 5.95 €.
    EXPECT_NEAR(atRate.tariffs[1].total, 0.278, 1e-12);
    EXPECT_NEAR(*atRate.tariffs[1].paid, 0.139 + 1.5 / 5.95, 1e-12);
    EXPECT_NEAR(*atRate.tariffs[1].lei, 0.278 * 5.95, 1e-12);  // 1.6541 lei
    EXPECT_NEAR(atRate.tariffs[0].total, 2.0, 1e-12);
    EXPECT_NEAR(*atRate.tariffs[0].paid, 1.5 + 0.139 * 5.95, 1e-12);
    EXPECT_EQ(atRate.cheapest, std::optional<std::size_t>(1));
    // At a rate of 10 lei the euro tariff costs 3.3082 lei: the lei one wins.
    EXPECT_EQ(compareTariffs(month, {lei, kAsi}, zone, 10).cheapest, std::optional<std::size_t>(0));

    const auto noRate = compareTariffs(month, {lei, kAsi}, zone, 0);
    EXPECT_FALSE(noRate.cheapest);
    EXPECT_FALSE(noRate.tariffs[1].paid);
    EXPECT_FALSE(noRate.tariffs[1].difference);
    EXPECT_FALSE(noRate.tariffs[1].lei);
    // One currency needs no rate.
    EXPECT_EQ(compareTariffs(month, {kArtelline, kAsi}, zone, 0).cheapest,
              std::optional<std::size_t>(1));
}

// Months written by the very code that closes live sessions: the cost
// engine times each session on a fake clock, from a random start on a whole
// second, for a random length, on a delivered tariff picked at random, and
// the session log writes its line. Priced again on that tariff, every line
// gives back its amount.
TEST(Repricing, MonthsWrittenByTheSessionLogArePricedBackToTheirAmounts) {
    const char* home = std::getenv("ZELVORI_HOME");
    ASSERT_NE(home, nullptr);
    const std::string_view names[] = {kNormalTariff, kDefaultTariff, kArtellineTariff,
                                      kEasyNetTariff};
    std::vector<std::string> texts;
    for (const auto name : names) {
        const auto path = findTariffFile(tariffFolder(home), name);
        ASSERT_TRUE(path) << name;
        std::ifstream in(*path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        texts.push_back(ss.str());
    }

    test::TempConfigHome config;
    test::TempDir install;
    auto reg = Registry::openDefault().registry;
    ASSERT_TRUE(reg);
    SettingsStore store(*reg);
    const test::BucharestZone zone;
    std::mt19937_64 random(20261214);
    // March and October hold the summer-time changes, December the holidays.
    const int months[] = {3, 10, 12, 5, 1};
    int lines = 0;
    for (const int monthNumber : months) {
        const std::size_t pick = random() % 4;
        TariffTable table;
        applyTariff(parseTariff(texts[pick], true, LocalDateTime::fromDate(2026, monthNumber, 1)),
                    table);
        store.set("Startup", "curentmonth", getluna(monthNumber));
        store.set("Startup", "curyear", "2026");
        store.set("Startup", "oprit", "true");

        test::FakeClock clock(LocalDateTime::fromDate(2026, monthNumber, 1), 1'000'000, zone);
        PosixDurableFiles files;
        test::RecordingInvoiceView view;
        SessionLog log(store, clock, files, install.path() / "Facturi", view);
        log.loadFromStore();
        SessionFlags flags;
        test::FakeCostEvents events;
        test::FakeDialHangUp dial;
        CostEngine engine(clock, table, flags, events, dial);

        const std::int64_t monthStart =
            zone.instantsOf(LocalDateTime::fromDate(2026, monthNumber, 1)).earlier;
        for (int i = 0; i < 60; ++i) {
            const std::int64_t start =
                monthStart + static_cast<std::int64_t>(random() % (27 * 86'400)) * 1000;
            const std::int64_t seconds = i % 10 == 0
                                             ? static_cast<std::int64_t>(random() % 5)
                                             : static_cast<std::int64_t>(random() % (5 * 3600));
            clock.setUtc(start);
            flags.lineConnected = true;
            flags.sessionRunning = true;
            engine.startSession(clock.utcNowMs());
            const LocalDateTime begun = engine.clockStart();
            log.sessionStarted(begun.dateText() + " " + begun.timeText());
            // The boundary timer ticks at every pulse until the line drops.
            const std::int64_t endTick = clock.tickMs() + seconds * 1000;
            while (engine.nextBoundaryTick() < endTick) {
                clock.setTick(engine.nextBoundaryTick());
                engine.tickBoundaries();
            }
            clock.setTick(endTick);
            flags.lineConnected = false;
            const SessionSummary summary = engine.finishSession();
            SessionClose close;
            close.sum = summary.sum;
            close.sessionTimeText = summary.sessionTimeText;
            close.euroTariff = summary.euroTariff;
            close.account = "Demo";
            close.accountKnown = true;
            log.closeSession(close);
        }

        RepricingMonth month;
        ASSERT_TRUE(readRepricingMonth(
            install.path() / "Facturi" / invoiceFileName(getluna(monthNumber), 2026), zone, month));
        EXPECT_TRUE(month.setApart.empty());
        ASSERT_EQ(month.sessions.size(), 60u);
        for (const auto& s : month.sessions) {
            EXPECT_EQ(formatGeneral(roundSessionSum(repriceSession(s, table, zone))),
                      formatGeneral(s.amount))
                << names[pick] << " line " << s.lineNumber;
            ++lines;
        }
        const NamedTariff billed{std::string(names[pick]), table};
        const auto c = compareTariffs(month, {billed}, zone, 41000);
        // Each line rounds its amount to 4 decimals.
        EXPECT_LE(std::fabs(*c.tariffs[0].difference), 60 * 0.00005);
    }
    EXPECT_EQ(lines, 5 * 60);
}

}  // namespace
}  // namespace zelvori
