/*
 * Types an interval into the panel's four boxes, picks an account and presses the list button,
 * then checks what the invoice window shows. The fixture splits its sessions over two month files
 * at billing day 10, so an interval within March can need both files. Pressing the button hides
 * the panel, so a test that lists twice has to show it again and fill it in again. Expected rows
 * come from intervalListing or from the five known sessions.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "WindowFixture.h"
#include "billing/IntervalListing.h"
#include "billing/ui/IntervalPanel.h"

namespace zelvori {
namespace {

using test::sessionLine;

class IntervalPanelTest : public test::WindowFixture {
protected:
    void SetUp() override {
        // Set before the window is used. With billing day 10, the file "Martie 2005" holds
        // sessions up to 9 March, and those of 12 and 20 March belong to "Aprilie 2005".
        host.day = 10;
        // The third session is given no account, which is what the blank entry of the account box
        // selects.
        test::writeMonthFile(folder(), "Martie 2005",
                             {sessionLine("01.03.2005 10:00:00", "00:10:00", "1", "eur", "Acasa"),
                              sessionLine("05.03.2005 10:00:00", "00:20:00", "2", "eur", "Birou"),
                              sessionLine("09.03.2005 10:00:00", "00:30:00", "300", "lei")});
        test::writeMonthFile(folder(), "Aprilie 2005",
                             {sessionLine("12.03.2005 10:00:00", "00:01:00", "4", "eur", "Acasa"),
                              sessionLine("20.03.2005 10:00:00", "00:02:00", "8", "eur", "Birou")});
        window->openMonth("Martie 2005");
        window->showIntervalPanel();
    }

    IntervalPanel* panel() const { return window->intervalPanel(); }

    // Typing over the box's text, one key at a time.
    void type(QLineEdit* box, const char* text) {
        box->setFocus();
        // With all the text selected, the first key replaces the old content. Single keys matter
        // because the box corrects its text after each one, so the result can differ from setting
        // the whole text at once.
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    void setInterval(const char* d1, const char* m1, const char* d2, const char* m2) {
        type(panel()->startDay(), d1);
        type(panel()->startMonth(), m1);
        type(panel()->stopDay(), d2);
        type(panel()->stopMonth(), m2);
    }
};

TEST_F(IntervalPanelTest, TheAccountBoxEndsWithAllAccountsAndABlankAndNothingIsChosen) {
    EXPECT_TRUE(panel()->isVisible());
    QComboBox* box = panel()->accounts();
    // Two accounts of the host plus the two fixed entries make four. Each entry starts with a
    // space, so an entry's text is not equal to the account name.
    ASSERT_EQ(box->count(), 4);
    EXPECT_EQ(box->itemText(0), " Acasa");
    EXPECT_EQ(box->itemText(2), " Toate conturile");
    EXPECT_EQ(box->itemText(3), " ");
    EXPECT_EQ(box->currentIndex(), -1);
}

TEST_F(IntervalPanelTest, ThePanelKeepsItsSizeWhateverTheAccountNames) {
    // Taken with the short names. The long name is then put in and the panel shown again, which
    // fills the box anew.
    const QRect before = panel()->geometry();
    host.accounts = {"Conexiunea de rezerva prin modemul din biroul de la etajul doi", "Acasa"};
    window->showIntervalPanel();
    EXPECT_EQ(panel()->geometry(), before);
    // The long name is whole in the open list, though not in the closed box.
    QComboBox* box = panel()->accounts();
    EXPECT_GE(box->view()->minimumWidth(), box->view()->sizeHintForColumn(0))
        << "the list of the box cuts the long name";
}

TEST_F(IntervalPanelTest, DayAndMonthBoxesSettleWhatIsTyped) {
    const struct {
        const char* typed;
        bool month;
        const char* shown;
    } cases[] = {
        {"0", true, "0"},
        {"00", true, "1"},
        {"05", true, "5"},
        {"1a", true, "1"},
        {"13", true, "12"},
        {"45", false, "31"},
        {"x", false, "1"},
        {"9", false, "9"},
        {"99999999999999999999999", false, "31"},
        {"99999999999999999999999", true, "12"},
        {"-", true, "1"},
        {" ", false, "1"},
        {"3.5", false, "15"},
        {"31", false, "31"},
    };
    // Each result is built up key by key. For "3.5", the box holds 3, then "3." is no number and
    // settles to 1, and the 5 typed after it gives 15. A single 0 has to stay, or "05" could not
    // be typed, but "00" becomes 1. Too large a number drops to the limit, 12 for a month and 31
    // for a day, so even a long run of nines never overflows.
    for (const auto& c : cases) {
        QLineEdit* box = c.month ? panel()->startMonth() : panel()->startDay();
        type(box, c.typed);
        EXPECT_EQ(box->text().toStdString(), c.shown) << c.typed;
    }
    // Emptied by the user: the box takes "1".
    QLineEdit* box = panel()->stopDay();
    type(box, "7");
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "1");
}

TEST_F(IntervalPanelTest, ListingShowsTheIntervalAcrossMonthFilesOldestFirst) {
    setInterval("5", "3", "15", "3");  // start before the billing day, stop after: March and April
    panel()->command()->click();
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_EQ(window->windowTitle(), "Intervalul 05.03-15.03");

    // The same request is made directly, with the billing day, year, rate and accounts the window
    // gets from the host, and its listing is the reference for the window.
    IntervalRequest req;
    req.startDay = 5;
    req.startMonth = 3;
    req.stopDay = 15;
    req.stopMonth = 3;
    req.billingDay = 10;
    req.billingYear = 2005;
    req.rate = 36000;
    req.accounts = host.accounts;
    SessionStore s;
    const InvoiceListing l = intervalListing(s, folder(), req);
    // 5 and 9 March come from the March file and 12 March from the April file; 1 and 20 March fall
    // outside.
    ASSERT_EQ(window->model()->rowCount(), 3);
    ASSERT_EQ(l.rows.size(), 3u);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(shownRows()[static_cast<std::size_t>(r)],
                  l.rows[static_cast<std::size_t>(r)].columns());
    EXPECT_EQ(cell(0, 0), "05.03.2005");
    EXPECT_EQ(cell(2, 0), "12.03.2005");
    EXPECT_EQ(text("a1(1)").toStdString(), l.a1);
    EXPECT_EQ(text("Label9").toStdString(), l.label9);
    EXPECT_EQ(text("b1").toStdString(), l.b1);
}

TEST_F(IntervalPanelTest, OneAccountListsOnlyItsSessionsButTotalsCoverAll) {
    setInterval("1", "3", "31", "3");
    // Birou has one session in each month file, 5 and 20 March, so the two rows also show that the
    // filter works across files.
    panel()->accounts()->setCurrentIndex(1);                // " Birou"
    QTest::keyClick(panel()->stopMonth(), Qt::Key_Return);  // Enter in l2 lists too
    ASSERT_EQ(window->model()->rowCount(), 2);
    EXPECT_EQ(cell(0, 6), "Birou");
    EXPECT_EQ(cell(1, 6), "Birou");
    // 10 + 20 + 30 + 1 + 2 minutes make 63, or 1:03:00. Birou alone would give 22 minutes.
    EXPECT_EQ(text("b1"), "1:03:00");  // every session of the interval

    window->showIntervalPanel();
    setInterval("1", "3", "31", "3");
    panel()->accounts()->setCurrentIndex(3);  // " ": sessions without an account
    panel()->command()->click();
    ASSERT_EQ(window->model()->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), "09.03.2005");
}

TEST_F(IntervalPanelTest, AnEmptyBoxClosesThePanelAndListsNothingNew) {
    const int before = window->model()->rowCount();
    // Only the start boxes are filled. The stop boxes stay empty, so the button closes the panel
    // while the month's rows and caption remain.
    type(panel()->startDay(), "1");
    type(panel()->startMonth(), "3");
    panel()->command()->click();
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_EQ(window->model()->rowCount(), before);
    EXPECT_EQ(window->windowTitle(), "Martie 2005");
}

TEST_F(IntervalPanelTest, OutOfRangeAndBackwardIntervalsListNothingAndNeverCrash) {
    // Zeros can be typed, since the boxes accept a single 0, so such days and months do reach the
    // listing. The order counts: the checks after the loop see the result of the last case, 15.03
    // to 05.03.
    const char* cases[][4] = {{"0", "0", "0", "0"},
                              {"31", "12", "1", "1"},
                              {"0", "3", "31", "0"},
                              {"31", "0", "31", "12"},
                              {"15", "3", "5", "3"}};
    for (const auto& c : cases) {
        window->showIntervalPanel();
        setInterval(c[0], c[1], c[2], c[3]);
        panel()->command()->click();
        EXPECT_FALSE(panel()->isVisible());
    }
    // 15.03-05.03 runs backwards: nothing, zero totals.
    EXPECT_EQ(window->model()->rowCount(), 0);
    EXPECT_EQ(text("b1"), "00:00:00");
    EXPECT_EQ(text("a1(1)"), QString::fromUtf8("0€"));
}

TEST_F(IntervalPanelTest, ANewRateListsTheIntervalAgainAtThatRate) {
    // This covers the whole March file: 1, 5 and 9 March, oldest first, so row 0 is the 1 eur
    // session.
    setInterval("1", "3", "9", "3");
    panel()->command()->click();
    ASSERT_EQ(window->model()->rowCount(), 3);
    // Changing the text is enough to list again. Row 0 becomes 1 x 10000 x 1.19 = 11900 lei, and
    // the unchanged caption shows that the interval was listed again and not the month.
    rateBox()->setText("10000");
    EXPECT_EQ(window->model()->rowCount(), 3);
    EXPECT_EQ(cell(0, 5), QString::fromUtf8("1€ 11900 lei").toStdString());
    EXPECT_EQ(window->windowTitle(), "Intervalul 01.03-09.03");
}

}  // namespace
}  // namespace zelvori
