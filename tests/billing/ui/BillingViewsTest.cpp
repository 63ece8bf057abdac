/*
 * These tests build a BillingViews on a fake host and a fake editor, then click its invoice button
 * and look at what opens. The startup option "all" decides the path: without it a click opens the
 * current month, with it a click opens a picker of months, and a pick there opens the invoice
 * window. The rate shown comes from the settings if the month has one, otherwise from the host.
 * Each test writes its month files and settings first and clicks afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "FakeBillingHost.h"
#include "FakeTextEditor.h"
#include "InvoiceFixture.h"
#include "billing/ui/BillingViews.h"
#include "billing/ui/InvoiceButton.h"
#include "billing/ui/InvoiceWindow.h"
#include "billing/ui/SessionListModel.h"
#include "billing/ui/StatisticsMenu.h"

namespace zelvori {
namespace {

using test::sessionLine;

// Members are destroyed in reverse order, so the strip goes before the views, and the views before
// the host and editor they were given.
class BillingViewsTest : public ::testing::Test {
protected:
    BillingViewsTest() {
        views = std::make_unique<BillingViews>(host, editor, InvoicePrinter([] { return false; }));
        button = views->createInvoiceButton(&strip);
        // A widget inside the strip counts as visible only while the strip itself is shown, and
        // the picker checks rely on that.
        strip.show();
    }

    // One session a month, so a month that was really read shows exactly one row.
    void month(const std::string& name) {
        test::writeMonthFile(host.invoiceFolder(), name,
                             {sessionLine("02.05.2005 10:00:00", "00:10:00", "1", "eur", "Acasa")});
    }
    QComboBox* picker() const { return button->picker(); }
    QString rateText() const {
        return views->invoiceWindow().findChild<QLineEdit*>("Text1")->text();
    }

    QApplication& app = test::qtApp();  // before any widget
    test::FakeBillingHost host;
    test::FakeTextEditor editor;
    std::unique_ptr<BillingViews> views;
    QWidget strip;
    InvoiceButton* button = nullptr;
};

TEST_F(BillingViewsTest, WithoutTheAllOptionTheButtonOpensTheCurrentMonth) {
    // The button already exists here, so the option has to be read at the click, not when the
    // button is built.
    host.settings().setStartup("all", "false");
    QTest::mouseClick(button->button(), Qt::LeftButton);
    EXPECT_EQ(host.clicks, 1);
    // Before the first session the month has no file yet: it opens empty.
    EXPECT_TRUE(views->invoiceWindow().isVisible());
    EXPECT_EQ(views->invoiceWindow().windowTitle(), "Mai 2005");
    EXPECT_EQ(views->invoiceWindow().model()->rowCount(), 0);
    EXPECT_EQ(views->invoiceWindow().findChild<QLabel*>("b1")->text(), "00:00:00");
    // Looking at a month must not create its file.
    EXPECT_FALSE(std::filesystem::exists(host.invoiceFolder() / "Mai 2005"));
    // Hidden again so that the next isVisible() proves the second click opened the window.
    views->invoiceWindow().hide();

    month("Mai 2005");
    button->button()->click();
    EXPECT_TRUE(views->invoiceWindow().isVisible());
    EXPECT_EQ(views->invoiceWindow().windowTitle(), "Mai 2005");
    EXPECT_EQ(views->invoiceWindow().model()->rowCount(), 1);
    EXPECT_FALSE(picker()->isVisible());
    EXPECT_EQ(views->invoiceButtonTooltip("12.5 lei"), "Arata factura pe luna curenta (12.5 lei)");
    // A caption with a trailing space (the total's label pads it) leaves no gap.
    EXPECT_EQ(views->invoiceButtonTooltip("0 \u20ac "), "Arata factura pe luna curenta (0 \u20ac)");
}

TEST_F(BillingViewsTest, WithTheAllOptionTheButtonOpensThePickerNewestFirst) {
    host.settings().setStartup("all", "true");
    // Iunie 2006 lies after the current month, Mai 2005, and is not offered: four files give three
    // entries.
    for (const char* m : {"Mai 2005", "Ianuarie 2005", "Decembrie 2004", "Iunie 2006"}) month(m);
    button->button()->click();
    ASSERT_TRUE(picker()->isVisible());
    ASSERT_EQ(picker()->count(), 3);
    EXPECT_EQ(picker()->itemText(0), "Mai 2005");
    EXPECT_EQ(picker()->itemText(2), "Decembrie 2004");
    // In this mode the tooltip leaves out the caption it is given.
    EXPECT_EQ(views->invoiceButtonTooltip("x"), "Arata factura pe o anumita luna");

    button->button()->click();  // a second click closes the picker
    EXPECT_FALSE(picker()->isVisible());
    button->button()->click();
    QTest::mouseDClick(picker(), Qt::LeftButton);  // so does a double click in it
    EXPECT_FALSE(picker()->isVisible());
    EXPECT_FALSE(views->invoiceWindow().isVisible());

    button->button()->click();
    // Ianuarie 2005 has no rate of its own yet, so opening it takes the host's rate of that moment
    // and keeps it for the month.
    host.dolar = "37000";
    picker()->setCurrentIndex(1);
    // Qt sends activated() for a user's choice but not for setCurrentIndex(), so the test emits it
    // itself.
    emit picker()->activated(1);
    EXPECT_FALSE(picker()->isVisible());
    EXPECT_EQ(views->invoiceWindow().windowTitle(), "Ianuarie 2005");
    EXPECT_EQ(rateText(), "37000");
    EXPECT_EQ(host.settings().get(SettingsStore::kCursDolar, "Ianuarie 2005"), "37000");
}

TEST_F(BillingViewsTest, WithTheAllOptionAndNoInvoiceYetTheButtonOpensTheEmptyMonth) {
    host.settings().setStartup("all", "true");
    QTest::mouseClick(button->button(), Qt::LeftButton);
    EXPECT_FALSE(picker()->isVisible());  // nothing to pick from
    EXPECT_TRUE(views->invoiceWindow().isVisible());
    EXPECT_EQ(views->invoiceWindow().windowTitle(), "Mai 2005");
    EXPECT_EQ(views->invoiceWindow().model()->rowCount(), 0);
}

TEST_F(BillingViewsTest, OpeningAMonthUsesTheRateKeptForIt) {
    month("Mai 2005");
    // Set before opening: a rate already kept for the month wins over the host's.
    host.settings().set(SettingsStore::kCursDolar, "Mai 2005", "35500");
    views->openInvoice("Mai 2005");
    EXPECT_EQ(rateText(), "35500");
    EXPECT_EQ(views->invoiceWindow().model()->index(0, 5).data().toString(),
              QString::fromUtf8("1€ 42245 lei"));  // 1 x 35500 x 1.19
}

TEST_F(BillingViewsTest, TheFacadeShowsAndHidesTheStatisticsMenu) {
    month("Mai 2005");
    views->openInvoice("Mai 2005");
    views->showStatisticsMenu(QPoint(100, 100));
    // The same pointer is read again after hiding, so hiding must leave the menu widget alive.
    QWidget* menu = views->invoiceWindow().menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    views->hideStatisticsMenu();
    EXPECT_FALSE(menu->isVisible());
}

}  // namespace
}  // namespace zelvori
