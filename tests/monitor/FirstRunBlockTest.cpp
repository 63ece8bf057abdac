/*
 * Runs runFirstRunBlock on a temporary program folder and a settings store, then checks the
 * dialogs it showed, the values it stored and the invoice files it moved. The block decides from
 * what it finds, so each test seeds the store, the registry or the folder before the call. The
 * fake dialogs record what was shown, in order, and one test answers through them while the block
 * is still running.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "FakeStartupDialogs.h"
#include "FileText.h"
#include "TempDir.h"
#include "monitor/FirstRunBlock.h"

namespace zelvori {
namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the text is in the file before the
// block runs. A failed open goes unnoticed, so the parent folder must exist first.
void write(const fs::path& p, const std::string& text) {
    std::ofstream(p) << text;
}
std::string read(const fs::path& p) {
    return test::fileText(p);
}

// Members are built in declaration order: the configuration home is set up before the registry is
// opened, and the store refers to *reg, so it must come after it.
class FirstRun : public ::testing::Test {
protected:
    test::TempConfigHome home;
    test::TempDir folder;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};
    test::FakeStartupDialogs dialogs;

    // The date is fixed, so no result depends on the day of the run. userFolder keeps its default
    // here; the test of an installed program sets it on its own copy.
    FirstRunEnv env() {
        FirstRunEnv e;
        e.programFolder = folder.path();
        e.now = LocalDateTime::fromDate(2026, 12, 14, 9, 0, 0);
        e.browserCommand = "firefox %u";
        return e;
    }
};

TEST_F(FirstRun, AFreshInstallationGivesTheAdviceThenAsksForTheBillingDay) {
    EXPECT_TRUE(firstRunDue(store));
    // Stands in for the user's answer: the day is stored during the run, and must still be there
    // when the block returns.
    dialogs.onBillingDay = [&] { store.setStartup("theday", "26"); };
    const auto out = runFirstRunBlock(store, env(), dialogs);
    // This platform reports no product name: no XP, and its PPP options are
    // the advice's business.
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"advice", "billing-day"}));
    EXPECT_TRUE(out.adviceShown);
    EXPECT_TRUE(out.billingDayAsked);
    EXPECT_FALSE(out.whatsNewShown);
    EXPECT_EQ(store.startup("avertizat"), "1");
    EXPECT_EQ(store.startup("runed"), "0");
    EXPECT_EQ(store.startup("readed 2.73"), "true");
    EXPECT_EQ(store.startup("explorerpath"), "firefox %u");
    EXPECT_EQ(store.startup("theday"), "26");
    EXPECT_TRUE(fs::is_directory(folder.path() / "Facturi"));
    EXPECT_FALSE(firstRunDue(store));
}

TEST_F(FirstRun, AnUpgradeFrom266ShowsWhatIsNewAndKeepsTheBillingDay) {
    // Only the older version's mark is present, not "readed 2.73". With the advice already given
    // and a billing day stored, one dialog is left to show.
    store.setStartup("readed 2.66", "true");
    store.setStartup("runed", "40");
    store.setStartup("avertizat", "1");
    store.setStartup("theday", "5");
    store.setStartup("dolar", "39000");
    runFirstRunBlock(store, env(), dialogs);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // Searching from position 0 makes this a prefix test: rfind gives 0 if the text starts this
    // way, npos otherwise.
    EXPECT_EQ(
        dialogs.shown[0].rfind("information:Ce e nou in aceasta versiune?\r\r- Bug Fixed:", 0), 0u);
    EXPECT_NE(dialogs.shown[0].find("\r- Add         : Apasand tasta F11"), std::string::npos);
    EXPECT_EQ(store.startup("dolar"), "39000");  // kept
    EXPECT_EQ(store.startup("runed"), "0");      // always rewritten
    EXPECT_EQ(store.startup("theday"), "5");
}

TEST_F(FirstRun, AnOlderWindowsGetsTheAdvicePage) {
    reg->setValue(RegRoot::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                  "ProductName", std::string("Microsoft Windows ME"));
    // A billing day already stored keeps "billing-day" out of the list compared below.
    store.setStartup("theday", "1");
    runFirstRunBlock(store, env(), dialogs);
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"advice"}));
    // Once: "avertizat" now says the advice was given.
    dialogs.shown.clear();
    runFirstRunBlock(store, env(), dialogs);
    EXPECT_EQ(std::count(dialogs.shown.begin(), dialogs.shown.end(), "advice"), 0);
}

TEST_F(FirstRun, WindowsXpGetsNoAdvicePage) {
    reg->setValue(RegRoot::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                  "ProductName", std::string("Microsoft Windows XP"));
    store.setStartup("theday", "1");
    const auto out = runFirstRunBlock(store, env(), dialogs);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(out.adviceShown);
    // The mark is set although no page was shown, so "1" does not prove that the user saw the
    // advice.
    EXPECT_EQ(store.startup("avertizat"), "1");
}

TEST_F(FirstRun, OldInvoiceFilesMoveIntoFacturi) {
    // The names cover a month and year with and without a space or ".txt". 2001 and 2002 move,
    // while 2003 stays.
    write(folder.path() / "Martie2001.txt", "one");
    write(folder.path() / "Iunie 2002", "two");
    write(folder.path() / "Ianuarie2003", "three");
    write(folder.path() / "Mai2002", "new");
    fs::create_directories(folder.path() / "Facturi");
    write(folder.path() / "Facturi" / "Mai2002", "already there");
    // A folder stays where it is, even with a year at the end of its name.
    fs::create_directories(folder.path() / "dir2001");
    store.setStartup("theday", "1");

    const auto out = runFirstRunBlock(store, env(), dialogs);
    // The whole list is compared, so its order counts: "Iunie 2002" comes first although it was
    // written second.
    EXPECT_EQ(out.movedInvoices, (std::vector<std::string>{"Iunie 2002", "Martie2001.txt"}));
    EXPECT_EQ(read(folder.path() / "Facturi" / "Martie2001.txt"), "one");
    EXPECT_EQ(read(folder.path() / "Facturi" / "Iunie 2002"), "two");
    EXPECT_FALSE(fs::exists(folder.path() / "Martie2001.txt"));
    EXPECT_FALSE(fs::exists(folder.path() / "Iunie 2002"));
    EXPECT_TRUE(fs::exists(folder.path() / "Ianuarie2003"));
    // A different file of the same name in "Facturi" is not overwritten.
    EXPECT_EQ(out.keptInPlace, (std::vector<std::string>{"Mai2002"}));
    EXPECT_EQ(read(folder.path() / "Facturi" / "Mai2002"), "already there");
    EXPECT_EQ(read(folder.path() / "Mai2002"), "new");
    EXPECT_TRUE(fs::is_directory(folder.path() / "dir2001"));
}

// Installed for every user, the invoices are the user's: the installed
// folder is not written, not even to make "Facturi".
TEST_F(FirstRun, InstalledTheOldInvoicesOfTheUsersFolderMoveIntoHisFacturi) {
    test::TempDir user;
    // The test above moves this same name out of the program folder; with a user folder set it
    // must stay.
    write(folder.path() / "Martie2001.txt", "delivered");
    write(user.path() / "Iunie 2002", "his");
    store.setStartup("theday", "1");
    FirstRunEnv e = env();
    e.userFolder = user.path();

    const auto out = runFirstRunBlock(store, e, dialogs);
    EXPECT_EQ(out.movedInvoices, (std::vector<std::string>{"Iunie 2002"}));
    EXPECT_EQ(read(user.path() / "Facturi" / "Iunie 2002"), "his");
    EXPECT_FALSE(fs::exists(folder.path() / "Facturi"));
    EXPECT_EQ(read(folder.path() / "Martie2001.txt"), "delivered");
    // The delivered sounds are still named from the installed folder.
    EXPECT_EQ(store.startup("soundconnect"), (folder.path() / "connect.wav").string());
}

}  // namespace
}  // namespace zelvori
