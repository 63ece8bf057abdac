/*
 * Drives the tariff comparison window the way a user would, with synthetic mouse events on an
 * invoice window that runs on a fake host. SetUp lays out the tariff files and one month file,
 * then opens that month; compare() goes through the session list's context menu and hands back the
 * comparison window, or null. The tests then read the table, the notes and the account label by
 * object name, and bind() answers the modal question behind the binding button. What the window
 * writes is checked in the host's settings under "conturi".
 */
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "WindowFixture.h"
#include "billing/ui/IntervalPanel.h"
#include "billing/ui/PictureItem.h"
#include "billing/ui/StatisticsMenu.h"
#include "billing/ui/TariffComparisonWindow.h"
#include "invoice/InvoiceLine.h"

namespace zelvori {
namespace {

std::string line(const std::string& start, const std::string& stop, const std::string& duration,
                 double sum) {
    return composeInvoiceLine(start, stop, duration, sum, true,
                              invoiceTail(SessionEnding::UserOrLine, true, "Acasa", 52000));
}

// A month billed on "$Romtelecom_ASI.txt" (30 November 2026 is a Monday, 1
// December a holiday) and the delivered tariff files beside a faulty one.
// Month totals: ASI 0.0548 (paid), artelline 0.0785, EasyNet 0.049, normal
// 0.104; in lei with VAT at 5 lei a euro, x 5.95.
class TariffComparisonTest : public test::WindowFixture {
protected:
    // Tariff files and the month file are on disk, and the rate is set, before openMonth() runs,
    // so the window finds them all when it reads the month. The tariffs are copied from
    // ZELVORI_HOME, and without that variable the set-up stops here.
    void SetUp() override {
        const char* home = std::getenv("ZELVORI_HOME");
        ASSERT_NE(home, nullptr);
        const auto tariffs = host.userFolder() / "Tarife";
        std::filesystem::create_directories(tariffs);
        for (const auto& f :
             std::filesystem::directory_iterator(std::filesystem::path(home) / "Tarife")) {
            std::filesystem::copy_file(f.path(), tariffs / f.path().filename());
        }
        std::ofstream(tariffs / "$Holes.txt", std::ios::binary) << "Duminica  |00-11-060   50\r\n";
        // The two priced sessions add up to the paid total, 0.0378 + 0.0170 = 0.0548. The second
        // one crosses midnight into the holiday. The third line has no sum and a cut-off duration;
        // it is the one expected in the note of sessions set apart.
        test::writeMonthFile(
            folder(), "Decembrie 2026",
            {line("30.11.2026 07:58:30", "30.11.2026 08:02:30", "00:04:00", 0.0378),
             line("30.11.2026 23:59:00", "01.12.2026 00:01:30", "00:02:30", 0.0170),
             "02.12.2026 10:00:00-->02.12.2026 10:05:00   |00:05"});
        host.dolar = "5";
        host.current = "Acasa";
        window->show();
        window->openMonth("Decembrie 2026");
    }

    // Right click in the session list, then "Compara tarifele".
    TariffComparisonWindow* compare() {
        QTest::mousePress(find<QTreeView>("ListView1")->viewport(), Qt::RightButton, {},
                          QPoint(20, 20));
        PictureItem* item = window->menu()->item("compareTariffs");
        // ASSERT_NE cannot stand in a function that returns a value, so the failure is recorded
        // here and null goes back to the caller, which has to check it.
        EXPECT_NE(item, nullptr);
        if (item == nullptr) return nullptr;
        QTest::mouseMove(item, QPoint(5, 5));
        QTest::mouseClick(item, Qt::LeftButton);
        return window->tariffComparison();
    }

    QTreeWidget* table(TariffComparisonWindow* w) {
        return w->findChild<QTreeWidget*>("tariffTable");
    }

    // Item views take mouse events on their viewport, and visualItemRect() is in viewport
    // coordinates, so the click goes there and not to the tree widget itself.
    void clickRow(TariffComparisonWindow* w, int row) {
        QTreeWidget* t = table(w);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {},
                          t->visualItemRect(t->topLevelItem(row)).center());
    }

    // Clicks "Bind", then `answer` in the question that comes up.
    QString bind(TariffComparisonWindow* w, const QString& answer) {
        QString asked;
        // The click below does not return while the modal question is open, so the answer has to
        // be queued first. The timer then fires inside the question's own event loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            asked = box->text();
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == answer) QTest::mouseClick(b, Qt::LeftButton);
            }
            // If no button carries the text of `answer`, the question is closed here; otherwise
            // its event loop would keep the test waiting.
            if (box->isVisible()) box->done(0);
        });
        QTest::mouseClick(w->findChild<QPushButton*>("bindTariff"), Qt::LeftButton);
        return asked;
    }
};

TEST_F(TariffComparisonTest, TheMenuEntryShowsEveryTariffWithTheCheapestHighlighted) {
    TariffComparisonWindow* w = compare();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(window->menu()->isVisible());
    QTreeWidget* t = table(w);
    ASSERT_EQ(t->topLevelItemCount(), 4);
    // Rows stand in byte order of the file names, capitals before small letters, not by price. The
    // last column is the total less the paid 0.0548: 0.049 - 0.0548 = -0.0058. The lei column is
    // the total x 5.95: 0.0785 gives 0.467, shown as 0.47.
    const std::array<const char*, 4> expected[] = {
        {"$EasyNet.txt", "0.049 €", "0.29 lei", "-0.0058 €"},
        {"$Romtelecom_ASI.txt", "0.0548 €", "0.33 lei", "0 €"},
        {"$Romtelecom_normal.txt", "0.104 €", "0.62 lei", "+0.0492 €"},
        {"$artelline.txt", "0.0785 €", "0.47 lei", "+0.0237 €"},
    };
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(t->topLevelItem(r)->text(c).toStdString(), expected[r][c]) << r << c;
        }
        const bool cheapest = r == 0;
        EXPECT_EQ(t->topLevelItem(r)->font(0).bold(), cheapest) << r;
        EXPECT_EQ(t->topLevelItem(r)->background(2).color() == QColor(0xc8, 0xf0, 0xc8), cheapest)
            << r;
    }
    EXPECT_EQ(t->currentItem(), t->topLevelItem(0));
    EXPECT_EQ(w->findChild<QLabel*>("setApartNote")->text(),
              "Sesiuni lasate deoparte, nepretuite: linia 6 (linie deteriorata)");
    EXPECT_EQ(w->findChild<QLabel*>("skippedTariffsNote")->text(),
              "Fisiere tarif omise: $Holes.txt");
    // No binding is stored for the account at this point, yet the label already names the tariff
    // the month was billed on.
    EXPECT_EQ(w->findChild<QLabel*>("currentAccount")->text(), "Contul Acasa: $Romtelecom_ASI.txt");
}

// Row 3 is "$artelline.txt". The row stays selected after "Nu", so the second bind() asks the same
// question without another click. The other account is read at the end to show that the binding
// touches one key.
TEST_F(TariffComparisonTest, TheAccountIsBoundToTheChosenTariffOnlyAfterDa) {
    TariffComparisonWindow* w = compare();
    ASSERT_NE(w, nullptr);
    clickRow(w, 3);
    EXPECT_EQ(bind(w, "Nu"), "Legati contul Acasa de tariful $artelline.txt?");
    EXPECT_EQ(host.settings().get("conturi", "Acasa"), "");

    EXPECT_EQ(bind(w, "Da"), "Legati contul Acasa de tariful $artelline.txt?");
    EXPECT_EQ(host.settings().get("conturi", "Acasa"), "$artelline.txt");
    EXPECT_EQ(w->findChild<QLabel*>("currentAccount")->text(), "Contul Acasa: $artelline.txt");
    EXPECT_EQ(host.settings().get("conturi", "Birou"), "");
}

TEST_F(TariffComparisonTest, WithoutAnAccountThereIsNothingToBind) {
    // Cleared after SetUp has opened the month but before compare(), so the comparison must look
    // at the current account when it opens.
    host.current.clear();
    TariffComparisonWindow* w = compare();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->findChild<QLabel*>("currentAccount")->text(), "Nu este ales niciun cont");
    EXPECT_FALSE(w->findChild<QPushButton*>("bindTariff")->isEnabled());
}

// The menu entry is still there for an interval, since compare() would record a failure without
// it. Choosing it must leave one message on the host and no visible comparison; a null window and
// a hidden one both pass.
TEST_F(TariffComparisonTest, AnIntervalIsNotAMonthToCompare) {
    window->showIntervalPanel();
    for (QLineEdit* box :
         {window->intervalPanel()->startDay(), window->intervalPanel()->startMonth(),
          window->intervalPanel()->stopDay(), window->intervalPanel()->stopMonth()}) {
        box->setFocus();
        QTest::keyClicks(box, "1");
    }
    window->listInterval();
    ASSERT_EQ(window->caption().rfind("Intervalul ", 0), 0u) << window->caption();
    TariffComparisonWindow* w = compare();
    EXPECT_TRUE(w == nullptr || !w->isVisible());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
              "Tarifele se compara pe factura unei luni: deschideti factura lunii.");
}

}  // namespace
}  // namespace zelvori
