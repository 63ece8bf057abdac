/*
 * Runs `invoice reprice` on the month the fixture writes and compares the text table, the CSV and
 * the error messages with what is expected. The fixture's run() supplies the folder, the command
 * and the month, so the tests pass only the options. Two sessions can be priced; the third line of
 * the month is damaged and must be reported, not counted.
 */
#include <gtest/gtest.h>

#include "RepriceFixture.h"

namespace zelvori {
namespace {

// Month totals: ASI 0.0548 (what was paid), artelline 0.0785, EasyNet 0.049,
// normal 0.104. In lei at 5 lei a euro, with VAT: x 5.95.
using RepriceCommandTest = test::RepriceFixture;

// The difference is the new total less what was paid: 0.049 - 0.0548 = -0.0058. Rows go by file
// name with capitals before small letters, so $artelline.txt comes last, and the mark follows the
// lowest total.
TEST_F(RepriceCommandTest, TheTextTableMarksTheCheapestAndNamesTheLinesSetApart) {
    const test::CliRun r = run({"--all"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "Decembrie 2026: sessions priced again: 2, set apart: 1\n\n"
              "Tarif                   Moneda  Total   Lei cu TVA  Platit  Diferenta\n"
              "$EasyNet.txt            eur     0.049   0.29        0.0548  -0.0058    cel mai "
              "ieftin\n"
              "$Romtelecom_ASI.txt     eur     0.0548  0.33        0.0548  0\n"
              "$Romtelecom_normal.txt  eur     0.104   0.62        0.0548  +0.0492\n"
              "$artelline.txt          eur     0.0785  0.47        0.0548  +0.0237\n\n"
              "Set apart, not priced:\n"
              "  line 6 (damaged line): 02.12.2026 10:00:00-->02.12.2026 10:05:00   |00:05\n");
    // The tariff how-to beside the files is no tariff.
    EXPECT_EQ(r.err, "");
}

// Figures rounded to 5 decimals, as the listings' CSV: sums show no noise.
TEST_F(RepriceCommandTest, CsvHasOneRowATariff) {
    // The rate given here wins over the stored 5: 0.0785 x 4.9 x 1.19 = 0.45773. Rows keep the
    // order of the options, so the cheapest is the second one.
    const test::CliRun r =
        run({"--tariff", "$artelline.txt", "--tariff", "$EasyNet.txt", "--csv", "--rate", "4.9"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "tariff,currency,total,paid,difference,lei,cheapest\r\n"
              "$artelline.txt,eur,0.0785,0.0548,0.0237,0.45773,0\r\n"
              "$EasyNet.txt,eur,0.049,0.0548,-0.0058,0.28572,1\r\n");
    // The damaged line is told on stderr, which leaves stdout as nothing but CSV.
    EXPECT_NE(r.err.find("line 6 (damaged line)"), std::string::npos) << r.err;
}

TEST_F(RepriceCommandTest, ErrorsSayWhatIsWrongWithTheirExitCode) {
    std::filesystem::create_directories(install.path() / "Tarife");
    // Hours 12 to 23 and six days have no price, so the tariff check refuses this file. The
    // temporary stream closes at the end of the statement, before the command reads the file.
    std::ofstream(install.path() / "Tarife" / "$Holes.txt", std::ios::binary)
        << "Duminica  |00-11-060   50\r\n";
    const struct {
        std::vector<std::string> args;
        int code;
        std::string says;
    } cases[] = {
        {{"--tariff", "$Nowhere.txt"}, 2, "cannot read tariff file \"$Nowhere.txt\""},
        {{"--tariff", "$Holes.txt"}, 2, "tariff check: "},
        {{"--tariff", "/dev/zero"}, 2, "not a regular file"},
        {{}, 2, "give --tariff FILE or --all"},
        {{"--all", "--tariff", "$EasyNet.txt"}, 2, "give --tariff FILE or --all"},
        {{"--all", "--json", "--csv"}, 2, "exclude each other"},
        {{"--all", "--rate", "-1"}, 2, "--rate"},
    };
    for (const auto& c : cases) {
        const test::CliRun r = run(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // A refused run prints nothing to stdout, so a script cannot take half a table for a
        // result.
        EXPECT_EQ(r.out, "");
    }
    // With --all a bad file is passed by with the reason, the others compared.
    const test::CliRun all = run({"--all", "--csv"});
    EXPECT_EQ(all.code, 0);
    EXPECT_NE(all.err.find("passed by \"$Holes.txt\": tariff check: "), std::string::npos)
        << all.err;
    EXPECT_EQ(all.out.find("$Holes.txt"), std::string::npos);

    // run() fixes the folder and the month, so these two calls spell out their own. A month that
    // is not there exits with 1, a folder that is not there with 2.
    const test::CliRun unknown =
        test::cli({"--home", install.path().string(), "invoice", "reprice", "Mai 2005", "--all"});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_NE(unknown.err.find("no invoice file \"Mai 2005\""), std::string::npos);
    const test::CliRun noHome = test::cli({"--home", (install.path() / "none").string(), "invoice",
                                           "reprice", "Decembrie 2026", "--all"});
    EXPECT_EQ(noHome.code, 2);
}

}  // namespace
}  // namespace zelvori
