/*
 * Tests the `tariff` and `price` commands on small tariff files written into a temporary
 * installation folder. A test writes its file, runs the command with that folder as --home, and
 * compares the exit code and the text on both streams. Expected times assume the Bucharest clock,
 * which the fixture sets for as long as a test runs. The last test starts the real program on the
 * delivered files instead.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "CliRunner.h"
#include "ScopedTimeZone.h"
#include "TempDir.h"
#include "cli/CliContext.h"

namespace zelvori {
namespace {

// What one run of the command line gave: its exit code and the text of its two streams.
struct Outcome {
    int code;
    std::string out;
    std::string err;
};

class TariffCliTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the folder already exists when Tarife is made
    // inside it.
    TariffCliTest() { std::filesystem::create_directories(home.path() / "Tarife"); }
    // Replaces a file of the same name. Binary mode keeps the \r\n as given, and the stream closes
    // at the end of the statement, so the file is complete before a command reads it.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(home.path() / "Tarife" / name, std::ios::binary) << text;
    }
    // Puts --home first, so the tests name only the command and its options.
    Outcome cli(std::vector<std::string> args) {
        args.insert(args.begin(), {"--home", home.path().string()});
        std::ostringstream out, err;
        // Before :: only namespaces and types are looked up, so cli here is the namespace and not
        // this method.
        const int code = cli::runCli(args, out, err);
        return {code, out.str(), err.str()};
    }
    // Makes a tariff with the same row for the seven days, Sunday first.
    static std::string week(std::string_view line) {
        std::string s;
        for (int i = 0; i < 7; ++i) s += std::string(line) + "\r\n";
        return s;
    }
    // Prices are read on the machine's clock: the tests' machine is in Romania.
    test::ScopedTimeZone zone{test::ScopedTimeZone::kBucharest};
    test::TempDir home;
};

TEST_F(TariffCliTest, ShowPrintsTheTableDayByDayWithItsCurrency) {
    // A record holds the first and last hour, the pulse in seconds and the price. In a file whose
    // name starts with $ the price counts ten-thousandths of a euro: 50 is 0.005 and 139 is
    // 0.0139. The last hour is included, so 07 ends at 07:59. The word before the first bar is not
    // part of a record.
    write("$Casa.txt", week("Zi |00-07-060   50|08-23-090  139"));
    // Asked for in small letters, the file is found and shown under its real name.
    const Outcome r = cli({"tariff", "show", "$casa.txt"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Tariff $Casa.txt: prices per pulse in euro, before VAT"),
              std::string::npos);
    EXPECT_NE(r.out.find("Sunday:\n  00:00-07:59  pulse 1 min  price 0.005 €\n"
                         "  08:00-23:59  pulse 1m si 30 s  price 0.0139 €\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Saturday:"), std::string::npos);

    // Without the $ the price is in lei and taken as written. The single row is Sunday's, so
    // Monday has no line. This time the file is named by its full path.
    write("Lei.txt", "|00-23-180    500\r\n");
    const Outcome lei = cli({"tariff", "show", (home.path() / "Tarife" / "Lei.txt").string()});
    EXPECT_NE(lei.out.find("in lei"), std::string::npos);
    EXPECT_NE(lei.out.find("pulse 3 min  price 500 lei"), std::string::npos);
    EXPECT_NE(lei.out.find("Monday: (no line)"), std::string::npos);
}

TEST_F(TariffCliTest, CheckExitsZeroWhenCleanAndOneWithFindings) {
    write("$Bun.txt", week("|00-07-060   50|08-23-060  139"));
    // One record with three faults: it starts at 7, which the first record already covers, it
    // stops at 22, which leaves hour 23 without a price, and its pulse is 0 seconds long.
    write("$Rau.txt", week("|00-07-060   50|07-22-000  139"));
    const Outcome good = cli({"tariff", "check", "$Bun.txt"});
    EXPECT_EQ(good.code, 0);
    EXPECT_NE(good.out.find("no problems found"), std::string::npos);
    const Outcome bad = cli({"tariff", "check", "$Rau.txt"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.out.find("hour 23 is not covered"), std::string::npos);
    EXPECT_NE(bad.out.find("overlap at hour 7"), std::string::npos);
    EXPECT_NE(bad.out.find("pulse length 0"), std::string::npos);
    // Fields the loader reads as 0 are findings too, never "no problems found".
    write("$Scris.txt", week("|00-07-06x   50|08-23-060 -139"));
    const Outcome junk = cli({"tariff", "check", "$Scris.txt"});
    EXPECT_EQ(junk.code, 1);
    // The finding names the row, its day, the record and the text as written, along with the value
    // the loader puts in its place.
    EXPECT_NE(junk.out.find("$Scris.txt: line 1 (Sunday), record 1: pulse length \"06x\" is not "
                            "a whole number; it reads 0\n"),
              std::string::npos)
        << junk.out;
    EXPECT_NE(junk.out.find("line 7 (Saturday), record 2: price \"-139\" is negative; it reads 0"),
              std::string::npos)
        << junk.out;
}

// Wrong arguments exit with 2, a tariff file that cannot be read with 3.
TEST_F(TariffCliTest, BadArgumentsAndMissingFilesSayWhatIsWrong) {
    EXPECT_EQ(cli({"tariff"}).code, 2);
    EXPECT_EQ(cli({"tariff", "list", "x"}).code, 2);
    EXPECT_EQ(cli({"tariff", "show"}).code, 2);
    const Outcome missing = cli({"tariff", "show", "$Nimic.txt"});
    EXPECT_EQ(missing.code, 3);
    EXPECT_NE(missing.err.find("cannot read tariff file"), std::string::npos);
    // A folder in place of a file counts as unreadable.
    EXPECT_EQ(cli({"tariff", "check", home.path().string()}).code, 3);
}

TEST_F(TariffCliTest, DamagedFilesNeverCrashTheCommands) {
    // The fixed seed gives the same forty files on each run.
    std::mt19937 rng(99);
    for (int round = 0; round < 40; ++round) {
        std::string bytes(rng() % 5000, '\0');
        // At least a quarter of the bytes are bars, so many records begin and the reader of their
        // fields gets work, not just one long line of noise.
        for (auto& b : bytes) b = rng() % 4 == 0 ? '|' : static_cast<char>(rng() % 256);
        write("$Stricat.txt", bytes);
        // Bad contents are no reading error: show still succeeds, and check may answer only 0 or
        // 1.
        EXPECT_EQ(cli({"tariff", "show", "$Stricat.txt"}).code, 0);
        EXPECT_LE(cli({"tariff", "check", "$Stricat.txt"}).code, 1);
        // Pricing a whole day makes sure that the count of pulses comes to an end whatever pulse
        // lengths the bytes happen to give.
        EXPECT_EQ(cli({"price", "--tariff", "$Stricat.txt", "--from", "01.01.2026 00:00:00", "--to",
                       "02.01.2026 00:00:00", "--json"})
                      .code,
                  0);
    }
}

// Pulses start at 07:58:30 and then each minute. The one begun at 07:59:30 keeps the old price
// past 08:00, and the one begun at 08:01:30 is billed whole though the session ends 20 seconds
// before it would. That makes 2 x 0.005 + 2 x 0.0139 = 0.0378. Row 2 is Monday, as Sunday is row
// 1.
TEST_F(TariffCliTest, PriceBillsPulsesFromTheStartAtThePriceInForceThen) {
    write("$Asi.txt", week("|00-07-060   50|08-19-060  139|20-23-060   70"));
    const Outcome r = cli({"price", "--tariff", "$Asi.txt", "--from", "02.03.2026 07:58:30", "--to",
                           "02.03.2026 08:02:10", "--pulses"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "02.03.2026 07:58:30  row 2  slot 1  0.005 €\n"
              "02.03.2026 07:59:30  row 2  slot 1  0.005 €\n"
              "02.03.2026 08:00:30  row 2  slot 2  0.0139 €\n"
              "02.03.2026 08:01:30  row 2  slot 2  0.0139 €\n"
              "Tariff: $Asi.txt (euro, before VAT)\n"
              "From:   02.03.2026 07:58:30\n"
              "To:     02.03.2026 08:02:10\n"
              "Pulses: 4\n"
              "Sum:    0.0378 €\n");
}

TEST_F(TariffCliTest, PriceAsJsonWithTheLeiFigure) {
    write("$Asi.txt", week("|00-23-060  139"));
    // At 9 min 59 s the tenth pulse has begun, so ten are billed. In lei with VAT: 0.139 x 36000 x
    // 1.19 = 5954.76, shown as 5955 because old lei are whole.
    const Outcome r = cli({"price", "--tariff", "$Asi.txt", "--from", "02.03.2026 10:00:00", "--to",
                           "02.03.2026 10:09:59", "--rate", "36000", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    double sum = 0;
    // Adding 0.0139 ten times in binary does not give exactly 0.139. The loop repeats the addition
    // to show that the odd digits in the expected JSON are the plain sum, printed without
    // rounding.
    for (int i = 0; i < 10; ++i) sum += 0.0139;
    EXPECT_EQ(
        r.out,
        "{\"tariff\":\"$Asi.txt\",\"currency\":\"eur\",\"from\":\"02.03.2026 10:00:00\","
        "\"to\":\"02.03.2026 10:09:59\",\"from_instant\":\"2026-03-02T10:00:00+02:00\","
        "\"to_instant\":\"2026-03-02T10:09:59+02:00\",\"pulses\":10,\"sum\":0.13899999999999998,"
        "\"lei\":5955}\n");
    EXPECT_EQ(0.13899999999999998, sum);

    write("Lei.txt", week("|00-23-060    500"));
    // A session that ends the moment it starts still costs one pulse. The tariff is already in
    // lei, so neither the rate nor VAT changes the 500.
    const Outcome lei = cli({"price", "--tariff", "Lei.txt", "--from", "02.03.2026 10:00:00",
                             "--to", "02.03.2026 10:00:00", "--rate", "4.9", "--json", "--pulses"});
    EXPECT_EQ(lei.out,
              "{\"tariff\":\"Lei.txt\",\"currency\":\"lei\",\"from\":\"02.03.2026 10:00:00\","
              "\"to\":\"02.03.2026 10:00:00\",\"from_instant\":\"2026-03-02T10:00:00+02:00\","
              "\"to_instant\":\"2026-03-02T10:00:00+02:00\",\"pulses\":1,\"sum\":500,\"lei\":500,"
              "\"pulse_list\":[{\"start\":\"02.03.2026 10:00:00\","
              "\"instant\":\"2026-03-02T10:00:00+02:00\",\"row\":2,\"slot\":1,"
              "\"price\":500}]}\n");
}

// A session across a summer-time change lasts what it really did; either pass
// of the repeated autumn hour can be named by its offset, a bare reading of
// it means the first and says so, and a reading the spring skips is refused.
TEST_F(TariffCliTest, PriceNamesInstantsAcrossTheClockChanges) {
    // With one-minute pulses at a flat price the count of pulses is the length of the session in
    // minutes.
    write("$Asi.txt", week("|00-23-060  100"));
    // From 02:50 to 04:10 the clock shows 80 minutes. In March an hour of them is skipped, which
    // leaves 20; in October an hour is repeated, which makes 140. From 03:45 in the first pass to
    // 03:15 in the second is 30 minutes, though the reading goes backwards.
    const struct {
        const char* from;
        const char* to;
        int code;
        const char* out;  // the lines from "From:" to "Pulses:", when priced
        const char* err;  // a part of stderr; empty when stderr must be empty
    } cases[] = {
        {"29.03.2026 02:50:00", "29.03.2026 04:10:00", 0,
         "From:   29.03.2026 02:50:00\nTo:     29.03.2026 04:10:00\nPulses: 20\n", ""},
        {"25.10.2026 02:50:00", "25.10.2026 04:10:00", 0,
         "From:   25.10.2026 02:50:00\nTo:     25.10.2026 04:10:00\nPulses: 140\n", ""},
        {"25.10.2026 03:45:00", "2026-10-25T03:15:00+02:00", 0,
         "From:   25.10.2026 03:45:00 (+03:00)\nTo:     25.10.2026 03:15:00 (+02:00)\nPulses: 30\n",
         "--from 25.10.2026 03:45:00 comes twice, the clock being set back; taken as its first "
         "pass, 2026-10-25T03:45:00+03:00 (the second is 2026-10-25T03:45:00+02:00)"},
        {"2026-10-25T03:15:00+03:00", "2026-10-25T03:15:00+02:00", 0,
         "From:   25.10.2026 03:15:00 (+03:00)\nTo:     25.10.2026 03:15:00 (+02:00)\nPulses: 60\n",
         ""},
        {"29.03.2026 03:30:00", "29.03.2026 05:00:00", 2, "",
         "--from: 29.03.2026 03:30:00 is not a time of this machine's clock: it falls where the "
         "clock is set forward for summer time"},
        // The autumn half hour named by bare readings: the end's first pass
        // comes before the start.
        {"25.10.2026 03:45:00", "25.10.2026 03:15:00", 2, "", "--to is before --from"},
    };
    for (const auto& c : cases) {
        const Outcome r = cli({"price", "--tariff", "$Asi.txt", "--from", c.from, "--to", c.to});
        EXPECT_EQ(r.code, c.code) << c.from << " " << c.to << "\n" << r.err;
        if (c.code == 0) {
            EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        }
        // Searching for an empty text always succeeds, so a case that expects silence needs its
        // own comparison.
        if (*c.err == 0) {
            EXPECT_EQ(r.err, "") << c.from;
        } else {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        }
    }
}

TEST_F(TariffCliTest, PriceRefusesWhatItCannotPrice) {
    write("$Asi.txt", week("|00-23-060  139"));
    // Each of these must exit with 2 and give a reason. Among them are a day that does not exist,
    // an end before the start, a span of four years, an option without its value, a two-digit
    // year, and an ISO time without its offset.
    const std::vector<std::vector<std::string>> bad = {
        {"price"},
        {"price", "--tariff", "$Asi.txt", "--from", "02.03.2026 10:00:00"},
        {"price", "--tariff", "$Asi.txt", "--from", "31.02.2026 10:00:00", "--to", "01.03.2026"},
        {"price", "--tariff", "$Asi.txt", "--from", "02.03.2026 10:00:00", "--to",
         "02.03.2026 09:00:00"},
        {"price", "--tariff", "$Asi.txt", "--from", "02.03.2026", "--to", "02.03.2030"},
        {"price", "--tariff", "$Asi.txt", "--from", "02.03.2026", "--to", "03.03.2026", "--rate",
         "x"},
        {"price", "--tariff", "$Asi.txt", "--from", "02.03.2026", "--to", "03.03.2026", "--what"},
        {"price", "--tariff", "$Asi.txt", "--from", "02.03.2026", "--to"},
        // Years outside 1970..2099 are no dates of a session.
        {"price", "--tariff", "$Asi.txt", "--from", "01.01.0000", "--to", "01.01.0000 00:05:00"},
        {"price", "--tariff", "$Asi.txt", "--from", "01.01.99999", "--to", "01.01.99999 00:05"},
        {"price", "--tariff", "$Asi.txt", "--from", "31.12.2099 23:59:00", "--to", "01.01.2100"},
        {"price", "--tariff", "$Asi.txt", "--from", "01.01.26 10:00:00", "--to", "01.01.2026"},
        {"price", "--tariff", "$Asi.txt", "--from", "2026-01-01T10:00:00", "--to", "01.01.2026"},
    };
    for (const auto& args : bad) {
        const Outcome r = cli(args);
        EXPECT_EQ(r.code, 2) << ::testing::PrintToString(args);
        EXPECT_FALSE(r.err.empty());
    }
    // A tariff file that is not there exits with 3, which keeps it apart from the wrong arguments
    // above.
    EXPECT_EQ(
        cli({"price", "--tariff", "$Nu.txt", "--from", "02.03.2026", "--to", "03.03.2026"}).code,
        3);
}

// The real program, from the installation folder the build fills.
TEST(TariffCliProcess, TheDeliveredDefaultTariffPricesFromTheTerminal) {
    // No --home is given, so the program has to find the tariff folder by itself.
    const auto r =
        test::runProcess({ZELVORI_CLI, "price", "--tariff", "$Romtelecom_ASI.txt", "--from",
                          "02.03.2026 10:00:00", "--to", "02.03.2026 11:00:00", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"currency\":\"eur\""), std::string::npos);
    // An hour to the second is 60 pulses: none begins at the moment the session ends.
    EXPECT_NE(r.out.find("\"pulses\":60"), std::string::npos);
    const auto check = test::runProcess({ZELVORI_CLI, "tariff", "check", "$EasyNet.txt"});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

}  // namespace
}  // namespace zelvori
