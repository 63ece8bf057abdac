// The account panel's steps against the real NetworkManager: a PPPoE profile
// made, edited, renamed and deleted through the program's own account
// manager on NetworkManager's line, each step checked with nmcli. It needs a
// NetworkManager of its own on a private system bus (the real-daemon suite
// starts one in a User-Mode Linux guest and sets ZELVORI_REAL_NETWORKMANAGER);
// anywhere else every case is skipped, so the machine's own profiles are never
// touched.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "../MonitorHome.h"
#include "CliRunner.h"
#include "FakeClock.h"
#include "FakeProcessLauncher.h"
#include "FakeTimerService.h"
#include "FileText.h"
#include "RecordingInvoiceView.h"
#include "TempDir.h"
#include "dialup/AccountManager.h"
#include "dialup/DialController.h"
#include "dialup/EntryForm.h"
#include "legacy/apitimer/ModApiTimer.h"
#include "monitor/SessionMonitor.h"
#include "platform/PosixDurableFiles.h"
#include "platform/Registry.h"
#include "platform/SystemClock.h"
#include "platform/qt/NetworkManagerLine.h"
#include "platform/qt/QtTimerService.h"

namespace zelvori {
namespace {

QCoreApplication& qtLoop() {
    static int argc = 1;
    static char name[] = "real_networkmanager_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

// What nmcli says of a profile's fields, secrets shown ("" when it has no such profile).
std::string nmcliFields(const std::string& profile, const std::string& fields) {
    const auto r = test::runProcess(
        {"/usr/bin/nmcli", "--show-secrets", "-g", fields, "connection", "show", profile});
    return r.exitCode == 0 ? r.out : std::string();
}

class RealNetworkManagerAccounts : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("ZELVORI_REAL_NETWORKMANAGER") == nullptr) {
            GTEST_SKIP() << "needs a NetworkManager of its own (the real-daemon suite)";
        }
        qtLoop();
        ASSERT_NE(std::getenv("DBUS_SYSTEM_BUS_ADDRESS"), nullptr)
            << "a private system bus, never the machine's own";
        test::prepareMonitorHome(settings, install.path());
        line = std::make_unique<NetworkManagerLine>(QDBusConnection::systemBus(), clock);
        ASSERT_TRUE(line->available()) << "NetworkManager does not answer";
        monitor = std::make_unique<SessionMonitor>(SessionMonitor::Services{
            clock, timers, api, settings, *line, log, modemLog, launcher, install.path()});
        monitor->openLine();
    }

    void select(const std::string& name) {
        const auto& combo = monitor->dialView()->combo;
        for (std::size_t i = 0; i < combo.size(); ++i) {
            if (combo[i] == name) {
                monitor->accountManager()->select(static_cast<int>(i));
                return;
            }
        }
        FAIL() << name << " is not in the list";
    }

    test::TempConfigHome home;
    test::TempDir install;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore settings{*reg};
    test::FakeClock clock{LocalDateTime::fromDate(2026, 3, 2, 10, 0, 0)};
    test::FakeTimerService timers{clock};
    ModApiTimer api{timers};
    PosixDurableFiles files;
    test::RecordingInvoiceView invoiceView;
    SessionLog log{settings, clock, files, install.path() / "Facturi", invoiceView};
    ModemLog modemLog{*reg};
    test::FakeProcessLauncher launcher;
    std::unique_ptr<NetworkManagerLine> line;
    std::unique_ptr<SessionMonitor> monitor;
};

TEST_F(RealNetworkManagerAccounts, APppoeProfileIsMadeEditedRenamedAndDeleted) {
    AccountManager& accounts = *monitor->accountManager();
    EntryForm form;
    form.name = "Fibra";
    form.userName = "ana";
    form.password = "pw-real-1";
    ASSERT_EQ(accounts.entryFormError(form, true), "");
    ASSERT_EQ(accounts.newAccount(std::optional(form)), "");
    EXPECT_EQ(nmcliFields("Fibra", "connection.type,pppoe.username,pppoe.password"),
              "pppoe\nana\npw-real-1\n");
    // The password went to NetworkManager and to none of our files.
    for (const auto& e : std::filesystem::recursive_directory_iterator(home.path())) {
        if (!e.is_regular_file()) continue;
        EXPECT_EQ(test::fileText(e.path()).find("pw-real-1"), std::string::npos) << e.path();
    }

    // Edited: a new user; an empty password keeps the one NetworkManager has.
    select("Fibra");
    form.userName = "ana2";
    form.password.clear();
    ASSERT_EQ(accounts.editAccount(std::optional(form)), "");
    EXPECT_EQ(nmcliFields("Fibra", "pppoe.username,pppoe.password"), "ana2\npw-real-1\n");

    // Renamed through the panel's question, then deleted.
    select("Fibra");
    ASSERT_EQ(accounts.renameAccount([](const std::string&, const std::string&) {
        return std::optional<std::string>("Fibra2");
    }),
              "");
    EXPECT_EQ(nmcliFields("Fibra", "connection.id"), "");
    EXPECT_EQ(nmcliFields("Fibra2", "connection.id,pppoe.username"), "Fibra2\nana2\n");
    select("Fibra2");
    ASSERT_EQ(accounts.deleteAccount(), "");
    EXPECT_EQ(nmcliFields("Fibra2", "connection.id"), "");
    std::vector<std::string> names;
    line->enumEntries(names);
    EXPECT_EQ(std::find(names.begin(), names.end(), "Fibra2"), names.end());
}

// The panel dials a profile whose password the PPPoE server refuses (the
// suite's guest names it): the strip's dial text is the dialer's wrong
// password, and no session is started.
TEST_F(RealNetworkManagerAccounts, ARefusedPasswordShowsTheWrongPasswordText) {
    const char* profile = std::getenv("ZELVORI_REAL_NM_REFUSED_PROFILE");
    if (profile == nullptr) GTEST_SKIP() << "no profile with a refused password was named";
    monitor->connectPressed(SessionHost::Button::Left);
    select(profile);
    monitor->dialSelected();
    std::vector<std::string> texts;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    QTimer look;  // wakes the loop to look again
    look.start(50);
    QEventLoop loop;
    while (std::chrono::steady_clock::now() < deadline) {
        loop.processEvents(QEventLoop::WaitForMoreEvents);
        // The dialer looks at the line at its own pace, on the fake clock.
        timers.advance(DialController::kStatusPollMs);
        const std::string& shown = monitor->dialView()->label26;
        if (texts.empty() || texts.back() != shown) texts.push_back(shown);
        if (shown == "User sau parola incorecta!") break;
    }
    std::string seen;
    for (const auto& t : texts) seen += "[" + t + "]";
    EXPECT_EQ(texts.back(), "User sau parola incorecta!") << seen;
    EXPECT_FALSE(monitor->sessionRunning());
}

// The panel dials a profile the server accepts, on the real clock and the
// program's own timers; the session is timed, and the telephone button hangs
// it up through NetworkManager: one invoice line, the profile down.
class RealNetworkManagerSession : public ::testing::Test {
protected:
    void SetUp() override {
        profile =
            std::getenv("ZELVORI_REAL_NM_PROFILE") ? std::getenv("ZELVORI_REAL_NM_PROFILE") : "";
        if (std::getenv("ZELVORI_REAL_NETWORKMANAGER") == nullptr || profile.empty()) {
            GTEST_SKIP() << "needs a NetworkManager of its own and a profile it can bring up";
        }
        qtLoop();
        test::prepareMonitorHome(settings, install.path());
        line = std::make_unique<NetworkManagerLine>(QDBusConnection::systemBus(), clock);
        ASSERT_TRUE(line->available()) << "NetworkManager does not answer";
        monitor = std::make_unique<SessionMonitor>(SessionMonitor::Services{
            clock, timers, api, settings, *line, log, modemLog, launcher, install.path()});
        monitor->openLine();
    }

    bool runUntil(const std::function<bool()>& done, int timeoutMs) {
        const std::int64_t end = clock.tickMs() + timeoutMs;
        QTimer look;  // wakes the loop to look at the condition
        look.start(50);
        QEventLoop loop;
        while (!done()) {
            if (clock.tickMs() > end) return false;
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

    std::string profile;
    test::TempConfigHome home;
    test::TempDir install;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore settings{*reg};
    SystemClock clock;
    QtTimerService timers{clock};
    ModApiTimer api{timers};
    PosixDurableFiles files;
    test::RecordingInvoiceView invoiceView;
    SessionLog log{settings, clock, files, install.path() / "Facturi", invoiceView};
    ModemLog modemLog{*reg};
    test::FakeProcessLauncher launcher;
    std::unique_ptr<NetworkManagerLine> line;
    std::unique_ptr<SessionMonitor> monitor;
};

TEST_F(RealNetworkManagerSession, ThePanelDialsAndTheTelephoneButtonHangsUp) {
    monitor->connectPressed(SessionHost::Button::Left);
    const auto& combo = monitor->dialView()->combo;
    const auto at = std::find(combo.begin(), combo.end(), profile);
    ASSERT_NE(at, combo.end()) << profile;
    monitor->selectAccount(static_cast<int>(at - combo.begin()));
    monitor->dialSelected();
    ASSERT_TRUE(runUntil([this] { return monitor->sessionRunning(); }, 60'000))
        << "shown: " << monitor->dialView()->label26;
    EXPECT_EQ(monitor->session().accountName, profile);
    EXPECT_EQ(nmcliFields(profile, "GENERAL.STATE"), "activated\n");
    // Timed for some seconds of the real clock.
    const std::int64_t until = clock.tickMs() + 6000;
    runUntil([&] { return clock.tickMs() >= until; }, 10'000);
    EXPECT_NE(monitor->session().timeText, "00:00:00");

    monitor->connectPressed(SessionHost::Button::Left);
    ASSERT_TRUE(runUntil([this] { return !monitor->sessionRunning(); }, 30'000));
    EXPECT_TRUE(runUntil([&] { return nmcliFields(profile, "GENERAL.STATE").empty(); }, 15'000))
        << "the profile stayed up";
    int lines = 0;
    for (const auto& e : std::filesystem::directory_iterator(install.path() / "Facturi")) {
        std::istringstream text(test::fileText(e.path()));
        std::string row;
        while (std::getline(text, row))
            lines += row.find("folosind " + profile) != std::string::npos;
    }
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace zelvori
