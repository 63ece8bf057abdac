/*
 * Clicks, hovers and picks on the strip and checks which invoice opens, then asks the billing host
 * for its month, account and folders. In the fixture tests one StripBilling shares the store, the
 * strip and a temporary folder with the test, so options and month files are written first and the
 * strip is used after that. The host tests make their own store and pass a fake clock and session,
 * which decide the answers when the store holds none.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "FakeSessionHost.h"
#include "FakeTextEditor.h"
#include "InvoiceFixture.h"
#include "QtTestApp.h"
#include "StripFixture.h"
#include "TempDir.h"
#include "billing/ui/InvoiceWindow.h"
#include "billing/ui/SessionListModel.h"
#include "billing/ui/StatisticsMenu.h"
#include "monitor/ui/ImageButton.h"
#include "monitor/ui/QtInvoiceView.h"
#include "monitor/ui/StripBilling.h"
#include "monitor/ui/StripWindow.h"
#include "settings/SettingsStore.h"

namespace zelvori {
namespace {

class StripBillingTest : public ::testing::Test {
protected:
    // This body runs after billing has been constructed, so the tests rely on StripBilling reading
    // the settings when it is used, not when it is made.
    StripBillingTest() {
        store.setStartup("curentmonth", "Decembrie");
        store.setStartup("curyear", "2026");
        store.setStartup("theday", "1");
        store.setStartup("dolar", "5");
        strip.show();
    }

    // The one session line is dated 02.12.2026 whatever the name, so a month written here has a
    // single row.
    void monthFile(const std::string& name) {
        test::writeMonthFile(
            folder.path() / "Facturi", name,
            {test::sessionLine("02.12.2026 10:00:00", "00:10:00", "0.5", "eur", "Acasa")});
    }
    void clickViewlog() {
        QTest::mouseClick(strip.button("viewlog"), Qt::LeftButton, {}, QPoint(2, 2));
    }
    InvoiceWindow& invoice() { return billing.views().invoiceWindow(); }

    // First, because widgets need a QApplication. f must precede the references into it, and
    // billing comes last so that it is destroyed before the strip and the editor it was given.
    QApplication& app = test::qtApp();
    test::StripFixture f;
    SettingsStore& store = f.store;
    test::TempDir& folder = f.folder;
    StripWindow& strip = *f.window;
    test::FakeTextEditor editor;
    StripBilling billing{
        strip, store, f.clock, f.host, folder.path(), editor, InvoicePrinter([] { return false; })};
};

TEST_F(StripBillingTest, ViewlogOpensTheCurrentBillingMonthWhenTheOptionSaysSo) {
    store.setStartup("all", "false");
    clickViewlog();
    // No invoice file before the month's first session: the month opens empty.
    ASSERT_TRUE(invoice().isVisible()) << "the click did nothing";
    EXPECT_EQ(invoice().windowTitle(), "Decembrie 2026");
    EXPECT_EQ(invoice().model()->rowCount(), 0);
    // Hidden so that the visibility check after the second click proves a new opening.
    invoice().hide();

    monthFile("Decembrie 2026");
    clickViewlog();
    ASSERT_TRUE(invoice().isVisible());
    EXPECT_EQ(invoice().windowTitle(), "Decembrie 2026");
    // The strip's rate goes into the invoice and is kept under its name.
    EXPECT_EQ(invoice().findChild<QLineEdit*>("Text1")->text(), "5");
    EXPECT_EQ(store.get(SettingsStore::kCursDolar, "Decembrie 2026"), "5");
}

TEST_F(StripBillingTest, ThePickerDropsDownInTheStripAndABackgroundClickClosesIt) {
    store.setStartup("all", "true");
    monthFile("Noiembrie 2005");
    monthFile("Decembrie 2005");
    QComboBox* picker = strip.monthPicker();
    ASSERT_EQ(picker->parentWidget(), &strip);

    clickViewlog();
    ASSERT_TRUE(picker->isVisible());
    ASSERT_EQ(picker->count(), 2);
    // Written second but listed first, so index 1, picked below, is Noiembrie.
    EXPECT_EQ(picker->itemText(0), "Decembrie 2005");

    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(strip.width() - 40, 44));
    EXPECT_FALSE(picker->isVisible());

    clickViewlog();
    ASSERT_TRUE(picker->isVisible());
    // The signal is sent by hand: QComboBox sends activated for a user's choice, not for an index
    // set in code.
    picker->activated(1);
    EXPECT_FALSE(picker->isVisible());
    ASSERT_TRUE(invoice().isVisible());
    EXPECT_EQ(invoice().windowTitle(), "Noiembrie 2005");
}

TEST_F(StripBillingTest, HoveringViewlogNamesWhatItWillOpen) {
    ImageButton* viewlog = strip.button("viewlog");
    store.setStartup("all", "false");
    strip.label("totalsumu")->setText("12");
    strip.label("Label37")->setText("lei");
    // The tooltip is built from the label texts of the moment, so the labels are changed first and
    // the hover is sent again after each change.
    emit viewlog->hovered();
    EXPECT_EQ(viewlog->toolTip(), "Arata factura pe luna curenta (12 lei)");
    strip.label("totalsumu")->setText("0");
    strip.label("Label37")->setText(QString::fromUtf8("\u20ac"));
    emit viewlog->hovered();
    EXPECT_EQ(viewlog->toolTip(), QString::fromUtf8("Arata factura pe luna curenta (0 \u20ac)"));
    store.setStartup("all", "true");
    emit viewlog->hovered();
    EXPECT_EQ(viewlog->toolTip(), "Arata factura pe o anumita luna");
}

TEST_F(StripBillingTest, AClosedMonthOpensInTheInvoiceWindow) {
    QtInvoiceView view;
    // The view passes on the name alone, and StripBilling finds the month file from it, here for a
    // month other than the recorded Decembrie.
    view.showInvoice = [this](const std::string& name) { billing.openInvoice(name); };
    monthFile("Noiembrie 2026");
    view.openInvoice(folder.path() / "Facturi" / "Noiembrie 2026", "Noiembrie 2026");
    ASSERT_TRUE(invoice().isVisible());
    EXPECT_EQ(invoice().windowTitle(), "Noiembrie 2026");
    EXPECT_EQ(invoice().model()->rowCount(), 1);
}

TEST(StripBillingHostTest, TheBillingMonthFallsBackToTodaysWhenNoneIsRecorded) {
    test::qtApp();
    test::TempConfigHome home;
    auto reg = Registry::openDefault().registry;
    SettingsStore store(*reg);
    test::FakeClock clock{LocalDateTime::fromDate(2026, 12, 24, 9, 0, 0)};
    test::FakeSessionHost session;
    StripBillingHost host(store, clock, session, "/opt/Zelvori");
    struct {
        const char* theday;
        const char* month;
        int year;
        int day;
    } cases[] = {{"", "Decembrie", 2026, 1},
                 {"10", "Decembrie", 2026, 10},
                 {"22", "Ianuarie", 2027, 22},
                 {"40", "Decembrie", 2026, 1}};
    // Today is 24 December 2026. Billing day 10 leaves the month at December, 22 already counts as
    // January 2027, and an empty day or 40 is taken as 1.
    for (const auto& c : cases) {
        store.setStartup("theday", c.theday);
        EXPECT_EQ(host.currentMonthName(), c.month) << c.theday;
        EXPECT_EQ(host.billingYear(), c.year) << c.theday;
        EXPECT_EQ(host.billingDay(), c.day) << c.theday;
    }
    store.setStartup("curentmonth", "Mai");
    store.setStartup("curyear", "2005");
    // The recorded month wins over the clock, even with the unusable day 40 still in the store.
    EXPECT_EQ(host.currentMonthName(), "Mai");
    EXPECT_EQ(host.billingYear(), 2005);
    EXPECT_TRUE(host.accountNames().empty());
    EXPECT_EQ(host.invoiceFolder(), std::filesystem::path("/opt/Zelvori/Facturi"));
}

// The account "Compara tarifele" binds: the one being timed, else the last
// account chosen, as the strip prices them.
TEST(StripBillingHostTest, TheCurrentAccountIsTheSessionsElseTheLastChosen) {
    test::qtApp();
    test::TempConfigHome home;
    auto reg = Registry::openDefault().registry;
    SettingsStore store(*reg);
    test::FakeClock clock;
    test::FakeSessionHost session;
    StripBillingHost host(store, clock, session, "/opt/Zelvori");
    EXPECT_EQ(host.currentAccount(), "");  // no accounts at all
    session.dial.emplace();
    session.dial->combo = {"Acasa", "Birou", "Mobil"};
    const struct {
        const char* last;
        bool connected;
        const char* expected;
    } cases[] = {{"1", false, "Birou"}, {"0", false, "Acasa"}, {"", false, "Acasa"},
                 {"3", false, ""},      {"-1", false, ""},     {"2", true, "Timed"}};
    // Set for all the cases, so the unconnected ones show that the session's name is ignored while
    // the line is down.
    session.figures.accountName = "Timed";
    // last is an index into combo: 1 gives Birou, an empty one counts as 0, and 3 or -1, outside
    // the three entries, give an empty name.
    for (const auto& c : cases) {
        store.setStartup("last", c.last);
        session.line = c.connected;
        EXPECT_EQ(host.currentAccount(), c.expected) << c.last << " " << c.connected;
    }
    // Folders given by the program are the ones the comparison reads.
    EXPECT_EQ(host.tariffFolders(), std::vector<std::filesystem::path>{"/opt/Zelvori/Tarife"});
    host.tariffFolderList = {"/home/u/Zelvori/Tarife", "/opt/Zelvori/Tarife"};
    // Two, not three: the given list replaces the default folder instead of adding to it.
    EXPECT_EQ(host.tariffFolders().size(), 2u);
}

}  // namespace
}  // namespace zelvori
