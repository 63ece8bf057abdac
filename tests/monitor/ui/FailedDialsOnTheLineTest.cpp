// Failed dials on the simulated line, with the program's own parts: the
// session monitor and its dialer, the line client, the event pump and the
// timers on the Qt event loop. Every failure, alone and after each other one,
// must bring the strip back to idle with the telephone button working.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "FakeProcessLauncher.h"
#include "FileText.h"
#include "LineSimHome.h"
#include "RecordingInvoiceView.h"
#include "legacy/apitimer/ModApiTimer.h"
#include "monitor/SessionMonitor.h"
#include "monitor/ui/RasEventPump.h"
#include "platform/PosixDurableFiles.h"
#include "platform/Registry.h"
#include "platform/SystemClock.h"
#include "platform/qt/QtTimerService.h"
#include "tariff/TariffBinding.h"

namespace zelvori {
namespace {
using namespace ras;

QCoreApplication& qtLoop() {
    static int argc = 1;
    static char name[] = "failed_dials_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

struct LineFailure {
    const char* account;
    FailMode mode;
    const char* text;
};

const LineFailure kFailures[] = {
    {"Port", FailMode::Port, "Portul este deja deschis!"},
    {"Busy", FailMode::Busy, "Linia telefonica este ocupata!"},
    {"NoAnswer", FailMode::NoAnswer, "Timeout !"},
    {"Auth", FailMode::Auth, "User sau parola incorecta!"},
};

class FailedDialsOnTheLine : public test::LineSimHome {
protected:
    FailedDialsOnTheLine() : LineSimHome(20) { qtLoop(); }

    void SetUp() override {
        std::filesystem::create_directories(install.path() / "Tarife");
        std::ofstream(install.path() / "Tarife" / "$Romtelecom_normal.txt", std::ios::binary)
            << "|00-23-060  100\r\n";
        reg = Registry::openDefault().registry;
        ASSERT_TRUE(reg);
        settings = std::make_unique<SettingsStore>(*reg);
        for (auto [k, v] : {std::pair{"direct", "false"},
                            {"autodial", "false"},
                            {"last", "0"},
                            {"oprit", "true"}}) {
            settings->setStartup(k, v);
        }
        for (const LineFailure& f : kFailures) {
            EntryProperties e;
            e.name = f.account;
            e.userName = "bob";
            e.password = "pw";
            e.fail = f.mode;
            ASSERT_EQ(client.createEntry(e), 0);
            bindTariff(*settings, f.account, "$Romtelecom_normal.txt");
        }
        log = std::make_unique<SessionLog>(*settings, clock, files, install.path() / "Facturi",
                                           invoiceView);
        log->loadFromStore();
        modemLog = std::make_unique<ModemLog>(*reg);
        monitor = std::make_unique<SessionMonitor>(SessionMonitor::Services{
            clock, timers, api, *settings, client, *log, *modemLog, launcher, install.path()});
        pump = std::make_unique<RasEventPump>(client);
        monitor->hooks().changed = [this] { pump->follow(); };
        monitor->openLine();
        pump->follow();
    }

    void TearDown() override {
        pump.reset();
        monitor.reset();
    }

    // Runs the event loop, as the program does, until the condition holds.
    bool runUntil(const std::function<bool()>& done, int timeoutMs = 8000) {
        const std::int64_t end = clock.tickMs() + timeoutMs;
        QTimer look;  // wakes the loop to look at the condition
        look.start(20);
        QEventLoop loop;
        while (!done()) {
            if (clock.tickMs() > end) return false;
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

    int indexOf(const std::string& account) const {
        const auto& combo = view().combo;
        for (std::size_t i = 0; i < combo.size(); ++i) {
            if (combo[i] == account) return static_cast<int>(i);
        }
        return -1;
    }

    // The telephone button, the account in the panel, the panel's dial button.
    void dial(const std::string& account) {
        monitor->connectPressed(SessionHost::Button::Left);
        ASSERT_TRUE(view().panelVisible) << account;
        const int i = indexOf(account);
        ASSERT_GE(i, 0) << account;
        monitor->selectAccount(i);
        monitor->dialSelected();
    }

    const DialUpView& view() const { return *monitor->dialView(); }

    // The line has no call left: the failed dial was hung up. (That its
    // status poll ended with it is DialFailureTest's to see on the fake line.)
    bool lineFree() {
        std::vector<ConnectionInfo> conns;
        return client.enumConnections(conns) == 0 && conns.empty();
    }

    bool idle() const {
        return view().display == "NECONECTAT" && !monitor->dialPending() &&
               !monitor->lineConnected() && !monitor->sessionRunning();
    }

    void failAndExpectIdle(const LineFailure& f, const std::string& context) {
        dial(f.account);
        // The text of an earlier failure may still show: the dial is over
        // once its own failure left the line free.
        EXPECT_TRUE(runUntil([&] { return view().label26 == f.text && idle() && lineFree(); }))
            << context << ": display \"" << view().display << "\", status \"" << view().label26
            << "\", dialing " << monitor->dialPending() << ", line " << monitor->lineConnected();
        // The telephone button answers: it opens the account panel and closes it.
        monitor->connectPressed(SessionHost::Button::Left);
        EXPECT_TRUE(view().panelVisible) << context;
        monitor->connectPressed(SessionHost::Button::Left);
        EXPECT_FALSE(view().panelVisible) << context;
        EXPECT_FALSE(monitor->dialPending()) << context;
    }

    test::TempDir install;
    LineSimClient client{lineLauncher, lineClock};
    std::unique_ptr<Registry> reg;
    std::unique_ptr<SettingsStore> settings;
    SystemClock clock;
    QtTimerService timers{clock};
    ModApiTimer api{timers};
    PosixDurableFiles files;
    test::RecordingInvoiceView invoiceView;
    test::FakeProcessLauncher launcher;
    std::unique_ptr<SessionLog> log;
    std::unique_ptr<ModemLog> modemLog;
    std::unique_ptr<SessionMonitor> monitor;
    std::unique_ptr<RasEventPump> pump;
};

TEST_F(FailedDialsOnTheLine, EveryFailureAfterEveryOtherLeavesTheStripIdle) {
    for (const LineFailure& first : kFailures) {
        for (const LineFailure& second : kFailures) {
            const std::string context = std::string(first.account) + " then " + second.account;
            failAndExpectIdle(first, context + " (first)");
            failAndExpectIdle(second, context);
        }
    }
    // Nothing of a failed dial is billed.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(install.path() / "Facturi", ec)) {
        const std::string text = test::fileText(e.path());
        for (const LineFailure& f : kFailures) {
            EXPECT_EQ(text.find(f.account), std::string::npos) << e.path();
        }
    }
}

}  // namespace
}  // namespace zelvori
