#include <gtest/gtest.h>

#include <sstream>

#include "../billing/InvoiceFixture.h"
#include "CliRunner.h"
#include "TempDir.h"
#include "CliInProcess.h"
#include "monitor/SettingsStore.h"

namespace zelvori {
namespace {

using test::sessionLine;

using test::CliRun;

class InvoiceCommandTest : public ::testing::Test {
protected:
    test::TempConfigHome config;
    test::TempDir install;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};
    std::filesystem::path folder = install.path() / "Facturi";

    void SetUp() override {
        store.set("Startup", "curyear", "2005");
        store.set("Startup", "theday", "10");
        store.set("Startup", "dolar", "40000");
        test::writeMonthFile(folder, "Mai 2005",
                             {sessionLine("02.05.2005 10:00:00", "00:10:00", "0.1", "eur", "Acasa"),
                              sessionLine("03.05.2005 10:00:00", "00:20:00", "300", "lei", "Birou")});
    }

    CliRun cli(std::vector<std::string> args) {
        args.insert(args.begin(), {"--home", install.path().string(), "invoice"});
        return test::cli(args);
    }
};

TEST_F(InvoiceCommandTest, ShowAsJsonCarriesRowsTotalsAndLabels) {
    const CliRun r = cli({"show", "Mai 2005", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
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
    const auto label9 = [&](std::vector<std::string> extra) {
        std::vector<std::string> args{"show", "Mai 2005", "--json"};
        args.insert(args.end(), extra.begin(), extra.end());
        const CliRun r = cli(args);
        const auto at = r.out.find("\"Label9\":\"");
        return at == std::string::npos ? r.err : r.out.substr(at + 10, r.out.find('"', at + 10) - at - 10);
    };
    EXPECT_EQ(label9({}), "4000+TVA= 4760 lei");
    store.set("Curs Dolar", "Mai 2005", "30000");
    EXPECT_EQ(label9({}), "3000+TVA= 3570 lei");
    EXPECT_EQ(label9({"--rate", "10000"}), "1000+TVA= 1190 lei");
    EXPECT_EQ(cli({"show", "Mai 2005", "--rate", "100000"}).code, 2);
    EXPECT_EQ(cli({"show", "Mai 2005", "--rate", "abc"}).code, 2);
    EXPECT_EQ(store.get("Curs Dolar", "Mai 2005"), "30000");  // listing never writes
}

TEST_F(InvoiceCommandTest, CsvAndTextForPeopleAndSpreadsheets) {
    test::writeMonthFile(folder, "Iunie 2005",
                         {sessionLine("02.06.2005 10:00:00", "00:10:00", "0.1", "eur", "=cmd, \"x\"")});
    const CliRun csv = cli({"show", "Iunie 2005", "--csv"});
    ASSERT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(csv.out,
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
    EXPECT_EQ(cli({"show", "Iulie 2005"}).code, 1);
    const CliRun path = cli({"show", "../Facturi/Mai 2005"});
    EXPECT_EQ(path.code, 2);
    EXPECT_NE(path.err.find("file name"), std::string::npos);
    EXPECT_EQ(cli({"show"}).code, 2);
    EXPECT_EQ(cli({"show", "Mai 2005", "--json", "--csv"}).code, 2);
    EXPECT_EQ(cli({"interval", "1.3"}).code, 2);
    EXPECT_EQ(cli({"interval", "32.03", "01.04"}).code, 2);
    EXPECT_EQ(cli({"interval", "01.13", "01.04"}).code, 2);
    EXPECT_EQ(cli({"frobnicate"}).code, 2);
    EXPECT_EQ(cli({"months", "extra"}).code, 2);
}

TEST_F(InvoiceCommandTest, DamagedLinesStillGiveValidJson) {
    std::string binary = "07.05.2005 10:00:00-->07.05.2005 10:01:00   |00:01:00 >> 1 eur       "
                         "folosind \xE9t\x01\"\\ %1";
    test::writeMonthFile(folder, "Mai 2005", {binary});
    const CliRun r = cli({"show", "Mai 2005", "--json"});
    ASSERT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("\"account\":\"\xC3\xA9t\\u0001\\\"\\\\\""), std::string::npos) << r.out;
}

TEST_F(InvoiceCommandTest, IntervalStatsAndMonths) {
    test::writeMonthFile(folder, "Aprilie 2005",
                         {sessionLine("28.04.2005 10:00:00", "01:00:00", "0.2", "eur", "Acasa")});
    const CliRun all = cli({"interval", "20.04", "05.05", "--json"});
    ASSERT_EQ(all.code, 0) << all.err;
    EXPECT_NE(all.out.find("\"caption\":\"Intervalul 20.04-05.05\""), std::string::npos);
    // Lei-priced sessions have their own total, never added into the euro one.
    EXPECT_NE(all.out.find("\"a1\":\"0.3€\""), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("\"Label10\":\"300 lei\""), std::string::npos) << all.out;
    const CliRun acasa = cli({"interval", "20.04", "05.05", "--account", "Acasa", "--csv"});
    EXPECT_EQ(std::count(acasa.out.begin(), acasa.out.end(), '\n'), 3) << acasa.out;

    const CliRun stats = cli({"stats", "--json"});
    ASSERT_EQ(stats.code, 0);
    EXPECT_EQ(stats.out,
              "{\"year\":2005,\"months\":["
              "{\"month\":\"Aprilie\",\"euro_total\":0.2,\"lei_total\":0,\"time\":\"1:00:00\",\"rate\":0,"
              "\"suma\":\"0.2€ > 0 lei\"},"
              "{\"month\":\"Mai\",\"euro_total\":0.1,\"lei_total\":300,\"time\":\"0:30:00\",\"rate\":0,"
              "\"suma\":\"0.1€ > 0 lei+ 300 lei\"}]}\n");
    EXPECT_EQ(cli({"months"}).out, "Mai 2005\nAprilie 2005\n");
}

TEST_F(InvoiceCommandTest, TheRealProgramListsAMonth) {
    const auto r = test::runProcess(
        {ZELVORI_CLI, "--home", install.path().string(), "invoice", "show", "Mai 2005", "--csv"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("03.05.2005,10:00:00"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace zelvori
