// The session monitor on the real simulated line, its events delivered by the
// program's own event pump on the Qt loop; the session's time is the fake
// clock's, so that a hang-up lands at an exact moment of the pulse.

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <fstream>

#include "../monitor/MonitorHome.h"
#include "FakeClock.h"
#include "FakeDurableFiles.h"
#include "FakeProcessLauncher.h"
#include "FakeTimerService.h"
#include "LineSimHome.h"
#include "QtTestApp.h"
#include "RecordingInvoiceView.h"
#include "monitor/SessionMonitor.h"
#include "monitor/ui/RasEventPump.h"
#include "platform/PosixDurableFiles.h"
#include "platform/Registry.h"
#include "tariff/TariffBinding.h"

namespace zelvori {
namespace {

constexpr std::string_view S = SettingsStore::kStartup;
const LocalDateTime kMonday = LocalDateTime::fromDate(2026, 3, 2, 10, 0, 0);

class SessionOnTheLine : public test::LineSimHome {
protected:
    SessionOnTheLine() : LineSimHome(10) {}
    // The event pump's notifiers need the application before the fixture is made.
    static void SetUpTestSuite() { test::qtApp(); }

    void SetUp() override {
        test::prepareMonitorHome(settings, install.path());
        ras::EntryProperties e;
        e.name = "Demo";
        e.userName = "demo";
        e.password = "pw";
        ASSERT_EQ(line.createEntry(e), 0);
        log.loadFromStore();
    }

    // Another program dials the account and leaves the call up.
    void callUpByAnotherProgram() {
        ras::LineSimClient other(lineLauncher, lineClock);
        ras::DialParams p;
        bool stored = false;
        ASSERT_EQ(other.getDialParams("Demo", p, stored), 0);
        ras::RasHandle h = 0;
        ASSERT_EQ(other.dial(p, h), 0);
        ASSERT_TRUE(waitFor(other, [&] {
            ras::ConnectionStatus st;
            return other.connectionStatus(h, st) == 0 && st.state == ras::ConnState::Connected;
        }));
    }

    // Runs the Qt loop, as the program does, until the condition holds or the time is up.
    static bool runLoopUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        return true;
    }

    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore settings{*reg};
    ras::LineSimClient line{lineLauncher, lineClock};
    test::TempDir install;
    test::FakeClock clock{kMonday, 1'000'000};
    test::FakeTimerService timers{clock};
    ModApiTimer api{timers};
    PosixDurableFiles realFiles;
    test::FakeDurableFiles files{&realFiles};
    test::RecordingInvoiceView invoiceView;
    SessionLog log{settings, clock, files, install.path() / "Facturi", invoiceView};
    ModemLog modemLog{*reg};
    test::FakeProcessLauncher launcher;
    SessionMonitor monitor{
        {clock, timers, api, settings, line, log, modemLog, launcher, install.path()}};
    RasEventPump pump{line};
};

TEST_F(SessionOnTheLine, AHangUpFromTheTelephoneButtonEndsTheSessionWhenTheLineIsGone) {
    callUpByAnotherProgram();
    monitor.openLine();
    pump.follow();
    monitor.startUpConnection();
    ASSERT_TRUE(monitor.sessionRunning());
    ASSERT_DOUBLE_EQ(monitor.session().sum, 0.01);  // the first pulse

    timers.advance(58'000);  // two seconds before the second pulse
    EXPECT_DOUBLE_EQ(monitor.session().sum, 0.01);
    monitor.connectPressed(SessionHost::Button::Left);
    // The line's report of the end is all that can end the session now: the
    // session's clock stands still while the loop runs.
    ASSERT_TRUE(runLoopUntil([&] { return !monitor.lineConnected(); }))
        << "the session goes on after the line is gone";

    ASSERT_EQ(files.appends.size(), 1u);
    const std::string& written = files.appends[0].bytes;
    EXPECT_EQ(written.substr(0, 53), "02.03.2026 10:00:00-->02.03.2026 10:00:58   |00:00:58")
        << written;
    EXPECT_NE(written.find(" >> 0.01 eur"), std::string::npos) << written;
}

}  // namespace
}  // namespace zelvori
