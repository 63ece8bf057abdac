/*
 * The tests run the invoice command, and price where the two share a rule, inside the test
 * process, and check exit codes and printed text. Settings and month files go into temporary
 * folders first, and the command then reads them back from there. Exit code 0 means a listing, 1 a
 * month without a file, and 2 an argument or a kept rate that cannot be used. The last test starts
 * the built program as a process of its own.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../billing/InvoiceFixture.h"
#include "CliInProcess.h"
#include "CliRunner.h"
#include "TempDir.h"
#include "settings/SettingsStore.h"

namespace zelvori {
namespace {

using test::sessionLine;

using test::CliRun;

// The order of the members matters: the temporary config home must be in place before the default
// registry is opened, the store refers to the registry, and the folder is made from the install
// path.
class InvoiceCommandTest : public ::testing::Test {
protected:
    test::TempConfigHome config;
    test::TempDir install;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};
    std::filesystem::path folder = install.path() / "Facturi";

    // The command is handed no store, so these values reach it through the registry. 40000 is the
    // rate used when neither an option nor the month gives one.
    void SetUp() override {
        store.set("Startup", "curyear", "2005");
        store.set("Startup", "theday", "10");
        store.set("Startup", "dolar", "40000");
        test::writeMonthFile(
            folder, "Mai 2005",
            {sessionLine("02.05.2005 10:00:00", "00:10:00", "0.1", "eur", "Acasa"),
             sessionLine("03.05.2005 10:00:00", "00:20:00", "300", "lei", "Birou")});
    }

    // The arguments are taken by value because the global option and the subcommand are put in
    // front of them.
    CliRun cli(std::vector<std::string> args) {
        args.insert(args.begin(), {"--home", install.path().string(), "invoice"});
        // Qualified, because inside the class the plain name finds this member function and not
        // the helper.
        return test::cli(args);
    }
};

TEST_F(InvoiceCommandTest, ShowAsJsonCarriesRowsTotalsAndLabels) {
    const CliRun r = cli({"show", "Mai 2005", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Newest session first. At 40000 the euro part is 0.1 x 40000 = 4000, and x 1.19 = 4760. The
    // 300 lei enter neither that figure nor euro_total. Amounts are JSON numbers, while suma and
    // the labels are the texts people see.
    EXPECT_EQ(
        r.out,
        "{\"caption\":\"Mai 2005\",\"rows\":["
        "{\"start_date\":\"03.05.2005\",\"start_time\":\"10:00:00\",\"stop_date\":\"03.05.2005\","
        "\"stop_time\":\"23:59:59\",\"duration\":\"00:20:00\",\"amount\":300,\"currency\":\"lei\","
        "\"account\":\"Birou\",\"speed\":52000,\"reason\":\"\",\"suma\":\"300\"},"
        "{\"start_date\":\"02.05.2005\",\"start_time\":\"10:00:00\",\"stop_date\":\"02.05.2005\","
        "\"stop_time\":\"23:59:59\",\"duration\":\"00:10:00\",\"amount\":0.1,\"currency\":\"eur\","
        "\"account\":\"Acasa\",\"speed\":52000,\"reason\":\"\",\"suma\":\"0.1€ 4760 lei\"}],"
        "\"euro_total\":0.1,\"lei_total\":300,\"total_time\":\"0:30:00\",\"a1\":\"0.1 €\","
        "\"Label9\":\"4000+TVA= 4760 lei\",\"Label10\":\"300 lei\",\"b1\":\"0:30:00\"}\n");
}

TEST_F(InvoiceCommandTest, TheRateIsTheOptionThenTheInvoicesThenTheSetting) {
    // Cuts the value out of the JSON: the searched key with its quotes and colon is 10 characters
    // long. If the key is not there, the error output is returned, so a failed check shows the
    // reason.
    const auto label9 = [&](std::vector<std::string> extra) {
        std::vector<std::string> args{"show", "Mai 2005", "--json"};
        args.insert(args.end(), extra.begin(), extra.end());
        const CliRun r = cli(args);
        const auto at = r.out.find("\"Label9\":\"");
        return at == std::string::npos ? r.err
                                       : r.out.substr(at + 10, r.out.find('"', at + 10) - at - 10);
    };
    EXPECT_EQ(label9({}), "4000+TVA= 4760 lei");
    // From here the month has a rate of its own, which wins over the setting: 0.1 x 30000 = 3000,
    // x 1.19 = 3570.
    store.set("Curs Dolar", "Mai 2005", "30000");
    EXPECT_EQ(label9({}), "3000+TVA= 3570 lei");
    // The option wins over both: 0.1 x 10000 = 1000, x 1.19 = 1190.
    EXPECT_EQ(label9({"--rate", "10000"}), "1000+TVA= 1190 lei");
    EXPECT_EQ(cli({"show", "Mai 2005", "--rate", "100000"}).code, 2);
    EXPECT_EQ(cli({"show", "Mai 2005", "--rate", "abc"}).code, 2);
    EXPECT_EQ(store.get("Curs Dolar", "Mai 2005"), "30000");  // listing never writes
}

// At today's rates a leu is worth more than a cent of a euro: every lei
// figure of the listing carries its bani.
TEST_F(InvoiceCommandTest, LeiAtTodaysRateCarryTwoDecimals) {
    // 0.1 x 4.9 = 0.49, and x 1.19 = 0.5831, shown as 0.58. The 300 lei are not converted but get
    // their two decimals too.
    const CliRun r = cli({"show", "Mai 2005", "--rate", "4.9"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("0.1€ 0.58 lei"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Suma totala: 0.1 €  (0.49+TVA= 0.58 lei)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Sesiuni in lei: 300.00 lei"), std::string::npos) << r.out;

    // price shows ten pulses of 0.0139 € the same way.
    std::filesystem::create_directories(install.path() / "Tarife");
    std::ofstream(install.path() / "Tarife" / "$Asi.txt", std::ios::binary)
        << "|00-23-060  139\r\n|00-23-060  139\r\n|00-23-060  139\r\n|00-23-060  139\r\n"
           "|00-23-060  139\r\n|00-23-060  139\r\n|00-23-060  139\r\n";
    // 9 minutes 59 seconds count as ten pulses, 0.139 € in all. x 5 = 0.695, x 1.19 = 0.82705,
    // shown as 0.83.
    const CliRun p =
        test::cli({"--home", install.path().string(), "price", "--tariff", "$Asi.txt", "--from",
                   "02.03.2026 10:00:00", "--to", "02.03.2026 10:09:59", "--rate", "5"});
    ASSERT_EQ(p.code, 0) << p.err;
    EXPECT_NE(p.out.find("Lei:    0.83 lei"), std::string::npos) << p.out;
}

// price and invoice take a rate by one rule: a number from 0 up to, not
// including, 100000 lei per euro, the bound of the invoice window's rate box.
TEST_F(InvoiceCommandTest, PriceAndInvoiceTakeARateByOneRule) {
    std::filesystem::create_directories(install.path() / "Tarife");
    std::ofstream(install.path() / "Tarife" / "$Asi.txt", std::ios::binary)
        << "|00-23-060  139\r\n|00-23-060  139\r\n|00-23-060  139\r\n|00-23-060  139\r\n"
           "|00-23-060  139\r\n|00-23-060  139\r\n|00-23-060  139\r\n";
    const auto price = [&](const std::string& rate) {
        return test::cli({"--home", install.path().string(), "price", "--tariff", "$Asi.txt",
                          "--from", "02.03.2026 10:00:00", "--to", "02.03.2026 10:09:59", "--rate",
                          rate});
    };
    // The call costs 0.139 €, so 36000 gives 5004, x 1.19 = 5954.76, shown as 5955, and 99999
    // gives 16540.83, shown as 16541. Both ends are covered: 0 is accepted and 100000 is not. "-5"
    // has to be read as the value of --rate, not as another option, to get its own reason.
    const struct {
        const char* rate;
        const char* lei;  // the lei line of price, empty when refused
        const char* why;
    } cases[] = {
        {"36000", "Lei:    5955 lei", ""},
        {"99999", "Lei:    16541 lei", ""},
        {"0", "Lei:    0 lei", ""},
        {"100000", "", "below 100000"},
        {"1e308", "", "below 100000"},
        {"1.7e308", "", "below 100000"},
        {"-5", "", "negative"},
        {"nan", "", "not a finite number"},
        {"inf", "", "not a finite number"},
        {"abc", "", "not a number"},
        {"4,9", "", "decimal point"},
    };
    for (const auto& c : cases) {
        const CliRun p = price(c.rate);
        const CliRun i = cli({"show", "Mai 2005", "--rate", c.rate});
        // An empty lei text marks a refused rate. Both commands must then end with 2 and give the
        // same reason.
        if (*c.lei) {
            EXPECT_EQ(p.code, 0) << c.rate << ": " << p.err;
            EXPECT_NE(p.out.find(c.lei), std::string::npos) << c.rate << ": " << p.out;
            EXPECT_EQ(i.code, 0) << c.rate << ": " << i.err;
        } else {
            EXPECT_EQ(p.code, 2) << c.rate << ": " << p.out;
            EXPECT_EQ(i.code, 2) << c.rate << ": " << i.out;
            EXPECT_NE(p.err.find(c.why), std::string::npos) << c.rate << ": " << p.err;
            EXPECT_NE(i.err.find(c.why), std::string::npos) << c.rate << ": " << i.err;
        }
    }
    // A kept rate that breaks the rule is not used either.
    store.set("Curs Dolar", "Mai 2005", "1e308");
    const CliRun kept = cli({"show", "Mai 2005"});
    // The command does not fall back to the 40000 of the settings, and its error names the section
    // that holds the bad value.
    EXPECT_EQ(kept.code, 2);
    EXPECT_NE(kept.err.find("Curs Dolar"), std::string::npos) << kept.err;
    // A valid option is used in place of the kept rate, so the bad one does not stand in the way.
    EXPECT_EQ(cli({"show", "Mai 2005", "--rate", "30000"}).code, 0);
}

TEST_F(InvoiceCommandTest, TotalsOfManySessionsShowNoNoiseOfTheAdditions) {
    std::vector<std::string> lines;
    // 41 x 0.0139 = 0.5699. Most decimal fractions have no exact double, so adding one many times
    // can leave stray digits at the end, which must not be printed.
    for (int i = 0; i < 41; ++i) {
        lines.push_back(sessionLine("02.06.2005 10:00:00", "00:01:00", "0.0139", "eur", "Acasa"));
        lines.push_back(sessionLine("03.06.2005 10:00:00", "00:01:00", "0.0139", "lei", "Birou"));
    }
    test::writeMonthFile(folder, "Iunie 2005", lines);
    const CliRun json = cli({"show", "Iunie 2005", "--json"});
    EXPECT_NE(json.out.find("\"euro_total\":0.5699,\"lei_total\":0.5699,"), std::string::npos)
        << json.out;
    // The dates carry no year; the sessions of 2005 are found because that is the year in the
    // settings.
    const CliRun text = cli({"interval", "01.06", "05.06"});
    EXPECT_NE(text.out.find("Suma totala: 0.5699€"), std::string::npos) << text.out;
    const CliRun stats = cli({"stats", "--json"});
    // The statistics list Mai as well, so the test looks for the Iunie part and does not compare
    // the whole text.
    EXPECT_NE(stats.out.find("\"month\":\"Iunie\",\"euro_total\":0.5699,\"lei_total\":0.5699"),
              std::string::npos)
        << stats.out;
    EXPECT_NE(stats.out.find("+ 0.5699 lei"), std::string::npos) << stats.out;
}

// An account name with ESC, BEL or C1 controls reaches neither the terminal
// nor the spreadsheet as such; Romanian letters pass, in UTF-8 and in an old
// single-byte file alike.
TEST_F(InvoiceCommandTest, ControlCharactersNeverReachTheTableOrTheCsv) {
    // The first name is UTF-8 and carries its C1 control as the two bytes c2 9b; the second is
    // single-byte text with a bare 9b. The literals are split after \x9b because a hex escape runs
    // on over hex digits and would take in the 2.
    test::writeMonthFile(folder, "Iunie 2005",
                         {sessionLine("02.06.2005 10:00:00", "00:10:00", "0.1", "eur",
                                      "\xc8\x98tef\xc4\x83nescu\x1b]0;x\x07\xc2\x9b"
                                      "2J"),
                          sessionLine("03.06.2005 10:00:00", "00:10:00", "0.1", "eur",
                                      "Bra\xba"
                                      "ov\x9b"
                                      "2J")});
    const CliRun csv = cli({"show", "Iunie 2005", "--csv"});
    ASSERT_EQ(csv.code, 0) << csv.err;
    const CliRun text = cli({"show", "Iunie 2005"});
    ASSERT_EQ(text.code, 0) << text.err;
    for (const std::string& out : {csv.out, text.out}) {
        // One question mark for each control character, not for each byte: ESC, BEL and the
        // two-byte C1 control give three.
        EXPECT_NE(out.find("\xc8\x98tef\xc4\x83nescu?]0;x??2J"), std::string::npos) << out;
        EXPECT_NE(out.find("Bra\xba"
                           "ov?2J"),
                  std::string::npos)
            << out;
        EXPECT_EQ(out.find('\x1b'), std::string::npos);
        EXPECT_EQ(out.find('\x07'), std::string::npos);
        EXPECT_EQ(out.find("\xc2\x9b"), std::string::npos);
        // Searching for the single byte works because none of the letters kept here contains it.
        EXPECT_EQ(out.find('\x9b'), std::string::npos);
    }
    // JSON keeps the characters, escaped.
    const CliRun json = cli({"show", "Iunie 2005", "--json"});
    EXPECT_NE(json.out.find("nescu\\u001b]0;x\\u0007\\u009b2J"), std::string::npos) << json.out;
    EXPECT_EQ(json.out.find("\xc2\x9b"), std::string::npos);
}

TEST_F(InvoiceCommandTest, CsvAndTextForPeopleAndSpreadsheets) {
    // One name that needs three treatments: a leading =, a comma and double quotes.
    test::writeMonthFile(
        folder, "Iunie 2005",
        {sessionLine("02.06.2005 10:00:00", "00:10:00", "0.1", "eur", "=cmd, \"x\"")});
    const CliRun csv = cli({"show", "Iunie 2005", "--csv"});
    ASSERT_EQ(csv.code, 0) << csv.err;
    // The = gets an apostrophe in front, so that a spreadsheet takes the cell as text. The comma
    // puts the field in quotes, and the quotes inside are doubled. The header has the names of the
    // JSON fields, not the titles shown to people.
    EXPECT_EQ(
        csv.out,
        "start_date,start_time,stop_date,stop_time,duration,amount,currency,account,speed,"
        "reason,suma\r\n"
        "02.06.2005,10:00:00,02.06.2005,23:59:59,00:10:00,0.1,eur,\"'=cmd, \"\"x\"\"\",52000,,"
        "0.1€ 4760 lei\r\n");
    const CliRun text = cli({"show", "Mai 2005"});
    ASSERT_EQ(text.code, 0);
    EXPECT_NE(text.out.find("Data Start  Ora"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Suma totala: 0.1 €  (4000+TVA= 4760 lei)"), std::string::npos);
}

TEST_F(InvoiceCommandTest, BadNamesAndMissingFilesSayWhatIsWrong) {
    // A well-formed name without a file ends with 1; the wrong arguments below end with 2.
    EXPECT_EQ(cli({"show", "Iulie 2005"}).code, 1);
    // Seen from the invoice folder this path leads to a month that exists. It is refused all the
    // same, because a plain file name is required.
    const CliRun path = cli({"show", "../Facturi/Mai 2005"});
    EXPECT_EQ(path.code, 2);
    EXPECT_NE(path.err.find("file name"), std::string::npos);
    EXPECT_EQ(cli({"show"}).code, 2);
    // The two output formats exclude each other.
    EXPECT_EQ(cli({"show", "Mai 2005", "--json", "--csv"}).code, 2);
    EXPECT_EQ(cli({"interval", "1.3"}).code, 2);
    // Day 32 here and month 13 below are refused, not carried over into the next month or year.
    EXPECT_EQ(cli({"interval", "32.03", "01.04"}).code, 2);
    EXPECT_EQ(cli({"interval", "01.13", "01.04"}).code, 2);
    EXPECT_EQ(cli({"frobnicate"}).code, 2);
    EXPECT_EQ(cli({"months", "extra"}).code, 2);
}

TEST_F(InvoiceCommandTest, DamagedLinesStillGiveValidJson) {
    // The byte E9 is not valid UTF-8 where it stands, and the name goes on with a control
    // character, a quote and a backslash.
    std::string binary =
        "07.05.2005 10:00:00-->07.05.2005 10:01:00   |00:01:00 >> 1 eur       "
        "folosind \xE9t\x01\"\\ %1";
    test::writeMonthFile(folder, "Mai 2005", {binary});
    const CliRun r = cli({"show", "Mai 2005", "--json"});
    ASSERT_EQ(r.code, 0);
    // E9 is read as é and written as the two bytes C3 A9; the other three are escaped. The %1
    // after the space does not belong to the name.
    EXPECT_NE(r.out.find("\"account\":\"\xC3\xA9t\\u0001\\\"\\\\\""), std::string::npos) << r.out;
}

TEST_F(InvoiceCommandTest, IntervalStatsAndMonths) {
    test::writeMonthFile(folder, "Aprilie 2005",
                         {sessionLine("28.04.2005 10:00:00", "01:00:00", "0.2", "eur", "Acasa")});
    // The interval crosses from one month file into the next, so both are read: 0.2 + 0.1 = 0.3.
    const CliRun all = cli({"interval", "20.04", "05.05", "--json"});
    ASSERT_EQ(all.code, 0) << all.err;
    EXPECT_NE(all.out.find("\"caption\":\"Intervalul 20.04-05.05\""), std::string::npos);
    // Lei-priced sessions have their own total, never added into the euro one.
    EXPECT_NE(all.out.find("\"a1\":\"0.3€\""), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("\"Label10\":\"300 lei\""), std::string::npos) << all.out;
    const CliRun acasa = cli({"interval", "20.04", "05.05", "--account", "Acasa", "--csv"});
    // Three line ends: the header and one Acasa session from each month. The Birou session is
    // filtered out.
    EXPECT_EQ(std::count(acasa.out.begin(), acasa.out.end(), '\n'), 3) << acasa.out;

    const CliRun stats = cli({"stats", "--json"});
    ASSERT_EQ(stats.code, 0);
    // Neither month has a rate of its own, and the statistics do not take the 40000 from the
    // settings, so the rate is 0 and the euro part comes to 0 lei. The lei total is added to the
    // text only for Mai, which has one.
    EXPECT_EQ(
        stats.out,
        "{\"year\":2005,\"months\":["
        "{\"month\":\"Aprilie\",\"euro_total\":0.2,\"lei_total\":0,\"time\":\"1:00:00\",\"rate\":0,"
        "\"suma\":\"0.2€ > 0 lei\"},"
        "{\"month\":\"Mai\",\"euro_total\":0.1,\"lei_total\":300,\"time\":\"0:30:00\",\"rate\":0,"
        "\"suma\":\"0.1€ > 0 lei+ 300 lei\"}]}\n");
    // Newest first here, while the statistics above run in calendar order.
    EXPECT_EQ(cli({"months"}).out, "Mai 2005\nAprilie 2005\n");
}

// Connection names hold brackets and percent signs; their sessions count for
// them, not for a name cut at the first "(" or "%".
TEST_F(InvoiceCommandTest, AccountsNamedWithBracketsOrPercentKeepTheirSessions) {
    // The lines come from composeInvoiceLine() and invoiceTail(), so the names are checked from
    // writing through to reading.
    const auto line = [](const std::string& day, const char* account) {
        return composeInvoiceLine(day + " 10:00:00", day + " 10:10:00", "00:10:00", 0.5, true,
                                  invoiceTail(SessionEnding::UserOrLine, true, account, 28800));
    };
    test::writeMonthFile(folder, "Aprilie 2005",
                         {line("27.04.2005", "Mobil (Orange)"), line("28.04.2005", "100%net"),
                          line("29.04.2005", "Mobil")});
    // The third name is the beginning of the first. If names were cut at the bracket, "Mobil"
    // would find two sessions and the full name none.
    for (const char* account : {"Mobil (Orange)", "100%net", "Mobil"}) {
        const CliRun r = cli({"interval", "20.04", "30.04", "--account", account, "--json"});
        ASSERT_EQ(r.code, 0) << r.err;
        // One row, the session of that name, read with its speed.
        std::size_t rows = 0;
        for (auto at = r.out.find("\"account\":"); at != std::string::npos;
             at = r.out.find("\"account\":", at + 1))
            ++rows;
        EXPECT_EQ(rows, 1u) << account << r.out;
        // The speed is checked together with the name, because a bracket or percent sign taken for
        // the end of the name could spoil what follows it.
        EXPECT_NE(r.out.find("\"account\":\"" + std::string(account) + "\",\"speed\":28800"),
                  std::string::npos)
            << account << r.out;
    }
}

TEST_F(InvoiceCommandTest, TheRealProgramListsAMonth) {
    // The other tests call runCli() directly; this one also covers the program's own start and the
    // passing of real command line arguments, such as a month name with a space in it.
    const auto r = test::runProcess(
        {ZELVORI_CLI, "--home", install.path().string(), "invoice", "show", "Mai 2005", "--csv"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("03.05.2005,10:00:00"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace zelvori
