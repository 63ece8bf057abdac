/*
 * Drives the invoice window's right-click menu and what its items lead to: the sort arrows, the
 * account list, the monthly statistics table and closing the invoice. The fixture opens a month of
 * four sessions, and the tests send mouse events to the real widgets, then compare the list and
 * labels with expected texts or with what storeRows, accountView and monthlyStatistics return.
 * Opening the menu comes first in most paths: choose() right-clicks the list and then clicks an
 * item, and the arrow strip opens only beside a visible menu.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "WindowFixture.h"
#include "billing/AccountView.h"
#include "billing/MonthlyStatistics.h"
#include "billing/SessionSort.h"
#include "billing/ui/AccountListWindow.h"
#include "billing/ui/ArrowStrip.h"
#include "billing/ui/IntervalPanel.h"
#include "billing/ui/PictureItem.h"
#include "billing/ui/StatisticsMenu.h"

namespace zelvori {
namespace {

using test::sessionLine;

class StatisticsMenuTest : public test::WindowFixture {
protected:
    // Amounts, start times and durations all differ, so each sort has exactly one right order. The
    // lines are not in date order, and the last session has no account, which shows as an empty
    // cell.
    void SetUp() override {
        test::writeMonthFile(folder(), "Mai 2005",
                             {sessionLine("02.05.2005 10:00:00", "00:10:00", "0.3", "eur", "Acasa"),
                              sessionLine("03.05.2005 09:00:00", "01:00:00", "0.1", "eur", "Birou"),
                              sessionLine("01.05.2005 11:00:00", "00:00:30", "500", "lei", "Acasa"),
                              sessionLine("04.05.2005 08:00:00", "00:05:00", "0.2", "eur")});
        window->openMonth("Mai 2005");
        menu = window->menu();
    }

    PictureItem* item(const char* name) const { return menu->item(name); }
    void hover(QWidget* w) { QTest::mouseMove(w, QPoint(5, 5)); }
    // Right click in the session list, then a click on the item.
    void choose(const char* name) {
        // The press goes to the viewport because that is the widget of a QTreeView that receives
        // mouse events over the rows.
        QTest::mousePress(find<QTreeView>("ListView1")->viewport(), Qt::RightButton, {},
                          QPoint(20, 20));
        ASSERT_TRUE(menu->isVisible());
        hover(item(name));
        QTest::mouseClick(item(name), Qt::LeftButton);
    }

    // The texts of one column from top to bottom, so a test can compare the order of rows at once.
    std::vector<std::string> column(int c) const {
        std::vector<std::string> out;
        for (int r = 0; r < window->model()->rowCount(); ++r) out.push_back(cell(r, c));
        return out;
    }

    // Fetched from the window in SetUp and not deleted here.
    StatisticsMenu* menu = nullptr;
};

TEST_F(StatisticsMenuTest, RightClickOpensTheMenuAndOtherButtonsCloseIt) {
    // The menu opens from the frame as well as from the list; further down a left press on the
    // list and a click on a label each close it.
    QTest::mousePress(find<QWidget>("Frame1"), Qt::RightButton, {}, QPoint(300, 10));
    EXPECT_TRUE(menu->isVisible());
    QTest::mousePress(find<QTreeView>("ListView1")->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(menu->isVisible());
    QTest::mousePress(find<QTreeView>("ListView1")->viewport(), Qt::RightButton, {},
                      QPoint(20, 20));
    EXPECT_TRUE(menu->isVisible());
    QTest::mouseClick(find<QLabel>("b1"), Qt::LeftButton);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(window->isVisible());
    window->showIntervalPanel();
    QTest::mouseClick(window->intervalPanel(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(window->isVisible());  // the panel's background is not the window's
}

TEST_F(StatisticsMenuTest, TheMenuOpensWhollyOnTheScreenWhereverTheClickFalls) {
    // Over the frame the menu opens right at the pointer.
    QWidget* frame = find<QWidget>("Frame1");
    const QPoint click(300, 10);
    const QRect area = frame->screen()->availableGeometry();
    const struct {
        const char* where;
        QPoint at;  // where on the screen the right click falls
    } cases[] = {
        {"in the middle", area.center()},
        {"by the bottom right corner", area.bottomRight() - QPoint(3, 3)},
        {"beyond the top left corner", area.topLeft() - QPoint(40, 30)},
    };
    for (const auto& c : cases) {
        menu->hide();
        // Moves the window by the distance between the wanted point and where the click point is
        // now. If that point is at (400, 210) and should be at (500, 300), the window moves by
        // (100, 90).
        window->move(window->pos() + c.at - frame->mapToGlobal(click));
        // Confirms that the window really went there; otherwise the checks below would speak of
        // another place on the screen.
        ASSERT_EQ(frame->mapToGlobal(click), c.at) << c.where;
        QTest::mousePress(frame, Qt::RightButton, {}, click);
        ASSERT_TRUE(menu->isVisible()) << c.where;
        EXPECT_TRUE(area.contains(menu->geometry()))
            << c.where << ": " << menu->x() << "," << menu->y() << " " << menu->width() << "x"
            << menu->height();
        // The exact position is expected only if a menu with its top left corner at the click fits
        // the area. At the bottom right corner just a few pixels are left, and the third point
        // lies outside the area, so there the menu has to be shifted.
        if (area.contains(QRect(c.at, menu->size()))) {
            EXPECT_EQ(menu->pos(), c.at) << c.where;  // room enough: it opens at the click
        }
    }
}

TEST_F(StatisticsMenuTest, SortClicksListTheStoreInTheChosenOrder) {
    const struct {
        const char* item;
        const char* arrow;
        std::vector<std::string> accounts;  // the "Cont" column after the sort
    } cases[] = {
        {"dsuma", "up", {"Birou", "", "Acasa", "Acasa"}},  // 0.1, 0.2, 0.3, 500
        {"dsuma", "down", {"Acasa", "Acasa", "", "Birou"}},
        {"ddata", "up", {"Acasa", "Acasa", "Birou", ""}},    // 01.05, 02.05, 03.05, 04.05
        {"dtimp", "down", {"Birou", "Acasa", "", "Acasa"}},  // 1 h, 10 min, 5 min, 30 s
    };
    for (const auto& c : cases) {
        // The arrow click of the previous case closed the menu, so each case opens it again.
        choose(c.item);
        ASSERT_TRUE(menu->arrows()->isVisible()) << c.item;
        PictureItem* arrow =
            std::string(c.arrow) == "up" ? menu->arrows()->up() : menu->arrows()->down();
        QTest::mouseClick(arrow, Qt::LeftButton);
        EXPECT_FALSE(menu->isVisible());
        EXPECT_FALSE(menu->arrows()->isVisible());
        EXPECT_EQ(column(6), c.accounts) << c.item << " " << c.arrow;
    }
    // The rows are the store's, in store order, and the totals stay.
    const auto rows = storeRows(window->store(), window->rate());
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(shownRows()[r], rows[r].columns());
    // 10 min, 1 h, 30 s and 5 min add up to 1:15:30, whatever the order.
    EXPECT_EQ(text("b1"), "1:15:30");
}

TEST_F(StatisticsMenuTest, HighlightFollowsThePointerButKeepsAnOpenArrowStrip) {
    QTest::mousePress(find<QWidget>("Frame1"), Qt::RightButton, {}, QPoint(300, 10));
    hover(item("ddata"));
    EXPECT_TRUE(item("ddata")->isHighlighted());
    // The menu remembers the highlighted item by its name.
    EXPECT_EQ(menu->lastHighlighted(), "ddata");
    QTest::mouseClick(item("ddata"), Qt::LeftButton);
    EXPECT_TRUE(menu->arrows()->isVisible());
    hover(item("ddata"));  // resting on the item keeps the strip
    EXPECT_TRUE(menu->arrows()->isVisible());
    // Moving to another item does three things at once: it closes the strip, clears the old
    // highlight and sets the new one.
    hover(item("stati"));  // another item closes it
    EXPECT_FALSE(menu->arrows()->isVisible());
    EXPECT_FALSE(item("ddata")->isHighlighted());
    EXPECT_TRUE(item("stati")->isHighlighted());
    EXPECT_EQ(menu->lastHighlighted(), "stati");
    hover(item("Image1"));  // the band always restores
    EXPECT_FALSE(item("stati")->isHighlighted());

    hover(menu->arrows()->up());
    EXPECT_TRUE(menu->arrows()->up()->isHighlighted());
    // The two arrows exclude each other, so moving to one clears the other.
    hover(menu->arrows()->down());
    EXPECT_FALSE(menu->arrows()->up()->isHighlighted());
    EXPECT_TRUE(menu->arrows()->down()->isHighlighted());
}

TEST_F(StatisticsMenuTest, AClickOnASortItemKeepsTheMenuWithItsArrowsBesideIt) {
    for (const char* name : {"ddata", "dtimp", "dsuma"}) {
        QTest::mousePress(find<QTreeView>("ListView1")->viewport(), Qt::RightButton, {},
                          QPoint(20, 20));
        ASSERT_TRUE(menu->isVisible());
        // A quick click, with no pointer move over the item before it.
        QTest::mouseClick(item(name), Qt::LeftButton);
        EXPECT_TRUE(menu->isVisible()) << name;
        ASSERT_TRUE(menu->arrows()->isVisible()) << name;
        // The strip's left edge touches the menu's right edge and its top is level with the
        // clicked item. With the menu at x 100 and 80 wide, the strip stands at x 180.
        EXPECT_EQ(menu->arrows()->x(), menu->x() + menu->width()) << name;
        EXPECT_EQ(menu->arrows()->y(), menu->y() + item(name)->y()) << name;
        // Closes the menu together with its strip, so the next item starts from a closed state.
        menu->hideAll();
    }
    // A press on the menu's own background still closes the menu and its strip.
    QTest::mousePress(find<QTreeView>("ListView1")->viewport(), Qt::RightButton, {},
                      QPoint(20, 20));
    QTest::mouseClick(item("ddata"), Qt::LeftButton);
    QPoint background;
    // Searches upwards, 2 pixels from the right edge, for a point that no item covers. A point
    // found has y above 0, so isNull() turns false and ends the loop.
    for (int y = menu->height() - 1; y > 0 && background.isNull(); --y) {
        if (menu->childAt(menu->width() - 2, y) == nullptr)
            background = QPoint(menu->width() - 2, y);
    }
    ASSERT_FALSE(background.isNull());
    QTest::mouseClick(menu, Qt::LeftButton, {}, background);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(menu->arrows()->isVisible());
    // A strip never opens without its menu.
    emit item("dsuma")->clicked();
    EXPECT_FALSE(menu->arrows()->isVisible());
}

TEST_F(StatisticsMenuTest, ALongAccountListStaysOnTheScreenAndScrollsToItsLastEntries) {
    // The accounts are replaced before the list is opened, so that it shows the sixty new ones.
    host.accounts.clear();
    for (int i = 0; i < 60; ++i) host.accounts.push_back("Cont " + std::to_string(i));
    choose("Image2");
    AccountListWindow* list = menu->accountList();
    ASSERT_TRUE(list->isVisible());
    QListWidget* entries = list->list();
    // Sixty accounts and two fixed entries: index 60 stands for all accounts and 61 is the blank
    // one.
    ASSERT_EQ(entries->count(), 62);
    const QRect screen = list->screen()->availableGeometry();
    // frameGeometry() includes the window's title bar and borders, which have to fit on the screen
    // too.
    EXPECT_TRUE(screen.contains(list->frameGeometry()))
        << list->frameGeometry().height() << " px on a screen of " << screen.height();
    // " Toate conturile" is reached by scrolling the list, and chosen by a click.
    QListWidgetItem* all = entries->item(60);
    ASSERT_EQ(all->text(), " Toate conturile");
    // Scrolling must come before visualItemRect, which gives the place of the entry in the
    // viewport as it is scrolled at that moment.
    entries->scrollToItem(all);
    const QRect shown = entries->visualItemRect(all);
    ASSERT_TRUE(entries->viewport()->rect().contains(shown.center()));
    EXPECT_TRUE(screen.contains(entries->viewport()->mapToGlobal(shown.center())));
    QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, shown.center());
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(window->model()->rowCount(), 4);
    EXPECT_EQ(text("a"), "Suma totala");
}

TEST_F(StatisticsMenuTest, AccountListShowsOneAccountsSessionsNewestFirst) {
    choose("Image2");
    AccountListWindow* list = menu->accountList();
    ASSERT_TRUE(list->isVisible());
    // Two accounts and the two fixed entries, with the blank one last.
    ASSERT_EQ(list->list()->count(), 4);
    EXPECT_EQ(list->list()->item(3)->text(), " ");
    QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {},
                      list->list()->visualItemRect(list->list()->item(0)).center());
    EXPECT_FALSE(menu->isVisible());
    // The 01.05 session is the later line in the month file, so it comes before the 02.05 one
    // although its date is earlier.
    EXPECT_EQ(column(0), (std::vector<std::string>{"01.05.2005", "02.05.2005"}));
    const InvoiceListing l = accountView(window->store(), host.accounts, 0, window->rate());
    EXPECT_EQ(text("a").toStdString(), l.a);
    EXPECT_EQ(text("a"), "Suma  Acasa");
    EXPECT_EQ(text("b"), "Timp  Acasa");
    EXPECT_EQ(text("a1(1)").toStdString(), l.a1);
    // Only the two sessions of this account count: 10 min and 30 s.
    EXPECT_EQ(text("b1"), "0:10:30");
    EXPECT_EQ(text("Label10"), "500");

    window->showAccount(3);  // the blank entry: sessions without an account
    EXPECT_EQ(column(0), (std::vector<std::string>{"04.05.2005"}));
    window->showAccount(2);  // " Toate conturile"
    EXPECT_EQ(window->model()->rowCount(), 4);
    EXPECT_EQ(text("a"), "Suma totala");
}

TEST_F(StatisticsMenuTest, StatisticsTableHasARowPerMonthFileAndADoubleClickHidesIt) {
    test::writeMonthFile(folder(), "Martie 2005",
                         {sessionLine("02.03.2005 10:00:00", "00:10:00", "50", "lei", "Acasa")});
    // A rate is kept for May alone, so the two rows show both cases of the rate column.
    host.settings().set(SettingsStore::kCursDolar, "Mai 2005", "30000");
    choose("stati");
    auto* table = find<QTreeWidget>("ListView2");
    EXPECT_TRUE(table->isVisible());
    EXPECT_FALSE(menu->isVisible());
    const auto months = monthlyStatistics(folder(), 2005, host.settings());
    ASSERT_EQ(table->topLevelItemCount(), 2);
    ASSERT_EQ(months.size(), 2u);
    for (int r = 0; r < 2; ++r) {
        const auto& m = months[static_cast<std::size_t>(r)];
        const QTreeWidgetItem* it = table->topLevelItem(r);
        EXPECT_EQ(it->text(0).toStdString(), m.name);
        EXPECT_EQ(it->text(1).toStdString(), m.suma());
        EXPECT_EQ(it->text(2).toStdString(), m.time);
        EXPECT_EQ(it->text(3).toStdString(), m.rateText());
    }
    // Months stand in calendar order: by name "Mai" would come before "Martie", and the March file
    // was also written last. The year is left out of the name.
    EXPECT_EQ(table->topLevelItem(0)->text(0), "Martie");
    EXPECT_EQ(table->topLevelItem(0)->text(3), "0");  // no rate kept for March
    EXPECT_EQ(table->topLevelItem(1)->text(3), "30000");
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {},
                       table->visualItemRect(table->topLevelItem(0)).center());
    EXPECT_FALSE(table->isVisible());
}

TEST_F(StatisticsMenuTest, CloseItemHidesTheInvoiceAndItsMenus) {
    choose("close_fact");
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(StatisticsMenuTest, SortsAndViewsOnAnEmptyStoreShowNothing) {
    // No file was written for this month, so the store is empty and the sort and the account views
    // have nothing to work on.
    window->openMonth("Iulie 2005");
    window->sortSessionsBy(SortKey::Amount, true);
    EXPECT_EQ(window->model()->rowCount(), 0);
    window->showAccount(0);
    EXPECT_EQ(window->model()->rowCount(), 0);
    // The empty total is written with two digits for the hours, unlike "0:10:30" for a real sum.
    EXPECT_EQ(text("b1"), "00:00:00");
    window->showAccount(99);  // not an entry of the list
    window->showAccount(-1);
    EXPECT_EQ(window->model()->rowCount(), 0);
}

}  // namespace
}  // namespace zelvori
