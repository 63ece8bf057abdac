#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <QTest>

#include "WindowFixture.h"
#include "billing/InvoiceListing.h"
#include "billing/ListingCsv.h"

namespace zelvori {
namespace {

using test::sessionLine;

class InvoiceWindowTest : public test::WindowFixture {
protected:
    void SetUp() override {
        test::writeMonthFile(
            folder(), "Mai 2005",
            {sessionLine("02.05.2005 10:00:00", "00:10:00", "0.139", "eur", "Acasa"),
             "S-a inchis luna",
             sessionLine("03.05.2005 10:00:00", "01:00:00", "0.5", "dol", "Birou"),
             sessionLine("04.05.2005 10:00:00", "00:00:30", "500", "lei", "Acasa")});
    }

    // What the logic lists for the month at a rate.
    InvoiceListing expected(double rate) {
        SessionStore s;
        EXPECT_TRUE(loadMonthFile(s, folder(), "Mai 2005", 2005));
        return monthListing(s, rate, "Mai 2005");
    }
};

TEST_F(InvoiceWindowTest, MonthListingShowsTheRowsAndTotalsOfTheListing) {
    window->openMonth("Mai 2005");
    const InvoiceListing l = expected(36000);
    ASSERT_EQ(window->model()->rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 9; ++c) {
            EXPECT_EQ(cell(r, c),
                      l.rows[static_cast<std::size_t>(r)].columns()[static_cast<std::size_t>(c)])
                << r << "," << c;
        }
    }
    EXPECT_EQ(cell(0, 0), "04.05.2005");  // newest first
    EXPECT_EQ(text("a1(1)").toStdString(), l.a1);
    EXPECT_EQ(text("a1(1)"), QString::fromUtf8("0.639 €"));
    EXPECT_EQ(text("Label9").toStdString(), l.label9);
    EXPECT_EQ(text("b1"), "1:10:30");
    EXPECT_EQ(text("Label10"), "500 lei");
    EXPECT_FALSE(find<QLabel>("Label10")->isHidden());
    EXPECT_EQ(window->windowTitle(), "Mai 2005");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(text("Label1"), "07.05");
    // First opening: the main window's rate, kept for the month from now on.
    EXPECT_EQ(rateBox()->text(), "36000");
    EXPECT_EQ(host.settings().get(SettingsStore::kCursDolar, "Mai 2005"), "36000");
    host.dolar = "40000";
    window->openMonth("Mai 2005");
    EXPECT_EQ(rateBox()->text(), "36000");
}

TEST_F(InvoiceWindowTest, AMonthWithoutLeiSessionsHidesLabel10) {
    test::writeMonthFile(folder(), "Iunie 2005",
                         {sessionLine("02.06.2005 10:00:00", "00:10:00", "1", "eur", "Acasa")});
    window->openMonth("Mai 2005");
    window->openMonth("Iunie 2005");
    EXPECT_TRUE(find<QLabel>("Label10")->isHidden());
    EXPECT_EQ(window->model()->rowCount(), 1);
}

TEST_F(InvoiceWindowTest, RateBoxRelistsAndConvertsWhateverIsTyped) {
    window->openMonth("Mai 2005");
    const struct {
        const char* typed;
        double rate;
    } cases[] = {{"40000", 40000}, {"abc", 0},       {"", 0},     {"12abc", 12}, {"1.5", 1.5},
                 {"-3", -3},       {"99999", 99999}, {"0x10", 0}, {"   7", 7}};
    for (const auto& c : cases) {
        rateBox()->clear();
        QTest::keyClicks(rateBox(), c.typed);
        const InvoiceListing l = expected(c.rate);
        EXPECT_EQ(text("Label9").toStdString(), l.label9) << c.typed;
        EXPECT_EQ(cell(1, 5), l.rows[1].suma) << c.typed;
        EXPECT_EQ(window->model()->rowCount(), 3) << c.typed;
    }
    // Pasted at once, a number beyond any double reads as no number at all.
    rateBox()->setText("1e400");
    EXPECT_EQ(text("Label9").toStdString(), expected(0).label9);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(InvoiceWindowTest, RateOf100000OrMoreIsRefusedAndTheKeptRateComesBack) {
    window->openMonth("Mai 2005");
    for (const char* typed :
         {"100000", "123456789012345678901234567890", "1e5", "99999.999999999999"}) {
        host.messages.clear();
        rateBox()->setText(typed);
        ASSERT_EQ(host.messages.size(), 1u) << typed;
        EXPECT_EQ(host.messages[0].text, "Valoarea introdusa este prea mare");
        EXPECT_EQ(rateBox()->text(), "36000") << typed;
        EXPECT_EQ(text("Label9").toStdString(), expected(36000).label9);
    }
    // A kept rate that is itself too large is not put back.
    host.settings().set(SettingsStore::kCursDolar, "Mai 2005", "250000");
    host.messages.clear();
    rateBox()->setText("100001");
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(rateBox()->text(), "");
    EXPECT_EQ(text("Label9"), "0+TVA= 0 lei");
}

TEST_F(InvoiceWindowTest, SaveRateKeepsTheBoxTextUnderTheCaption) {
    window->openMonth("Mai 2005");
    rateBox()->setText("41000");
    click("Image3");
    EXPECT_EQ(host.settings().get(SettingsStore::kCursDolar, "Mai 2005"), "41000");
    window->openMonth("Mai 2005");
    EXPECT_EQ(rateBox()->text(), "41000");
}

TEST_F(InvoiceWindowTest, CsvExportWritesTheRowsShown) {
    window->openMonth("Mai 2005");
    QString suggested;
    const auto target = folder() / "export.csv";
    window->setCsvPathChooser([&](const QString& s) {
        suggested = s;
        return QString::fromStdString(target.string());
    });
    click("ImageCsv");
    EXPECT_EQ(suggested.toStdString(), (folder() / "Mai 2005.csv").string());
    std::ifstream in(target, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    std::ostringstream want;
    writeListingCsv(want, expected(36000));
    EXPECT_EQ(got.str(), want.str());
    const std::string lines = got.str();
    EXPECT_EQ(lines.substr(0, lines.find("\r\n")),
              "start_date,start_time,stop_date,stop_time,duration,amount,currency,account,speed,"
              "reason,suma");
    EXPECT_NE(
        lines.find("04.05.2005,10:00:00,04.05.2005,23:59:59,00:00:30,500,lei,Acasa,52000,,500\r\n"),
        std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder() / "export.csv.part"));

    // Cancelled: nothing written, nothing said.
    std::filesystem::remove(target);
    window->setCsvPathChooser([](const QString&) { return QString(); });
    click("ImageCsv");
    EXPECT_FALSE(std::filesystem::exists(target));
    // A folder that cannot be written is reported.
    window->setCsvPathChooser([&](const QString&) {
        return QString::fromStdString((folder() / "no" / "such" / "x.csv").string());
    });
    click("ImageCsv");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].error);
}

TEST_F(InvoiceWindowTest, EditButtonAsksTheEditorForTheInvoiceFile) {
    window->openMonth("Mai 2005");
    click("Image5");
    ASSERT_EQ(editor.opened.size(), 1u);
    EXPECT_EQ(editor.opened[0], folder() / "Mai 2005");
    EXPECT_TRUE(host.messages.empty());

    editor.fail = true;
    click("Image5");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "no editor");
}

TEST_F(InvoiceWindowTest, EditButtonOnACaptionThatNamesNoFileSaysSo) {
    window->openMonth("Iulie 2005");  // no such file
    EXPECT_EQ(window->model()->rowCount(), 0);
    click("Image5");
    EXPECT_TRUE(editor.opened.empty());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].error);
}

TEST_F(InvoiceWindowTest, CloseAndTodaysDateHideTheWindow) {
    window->openMonth("Mai 2005");
    click("Image2");
    EXPECT_FALSE(window->isVisible());
    window->openMonth("Mai 2005");
    QTest::mouseClick(find<QLabel>("Label1"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace zelvori
