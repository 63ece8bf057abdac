// PPP links made by other programs, taken over as sessions. The links are
// real ones, made in a private network namespace: the test runs itself again
// inside `unshare -rn`, where it may make a "ppp0" (a tun device) and bring it
// up and down without touching the machine's own network. Where no namespace
// can be made the test says so and is skipped.

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "BucharestZone.h"
#include "CliRunner.h"
#include "FakeClock.h"
#include "FakeDurableFiles.h"
#include "FakeProcessLauncher.h"
#include "FakeRasService.h"
#include "FakeTimerService.h"
#include "FileText.h"
#include "MonitorHome.h"
#include "OwnNamespace.h"
#include "RecordingInvoiceView.h"
#include "TempDir.h"
#include "legacy/apitimer/ModApiTimer.h"
#include "monitor/SessionMonitor.h"
#include "platform/PosixDurableFiles.h"
#include "platform/Registry.h"
#include "platform/ras/LineWithPppLinks.h"
#include "platform/ras/LinkStart.h"
#include "platform/ras/PppLinkWatcher.h"
#include "tariff/TariffBinding.h"

namespace zelvori::test {
namespace {
using namespace ras;

void ip(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"/usr/sbin/ip"};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto r = runProcess(argv);
    ASSERT_EQ(r.exitCode, 0) << r.err;
}

class PppLinkSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        prepareMonitorHome(settings, install.path());
        bindTariff(settings, "ppp0", "$Romtelecom_normal.txt");
        log.loadFromStore();
    }

    // Waits (with a deadline, never measured) for the kernel's reports and
    // hands them to the watcher, as the event loop does.
    void readReports(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            pollfd p{watcher.fd(), POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) watcher.processEvents();
        }
    }

    int invoiceLines(const std::string& account) {
        int n = 0;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(install.path() / "Facturi", ec)) {
            std::istringstream text(fileText(e.path()));
            std::string row;
            while (std::getline(text, row)) n += row.find(account) != std::string::npos;
        }
        return n;
    }

    TempConfigHome home;
    TempDir install;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore settings{*reg};
    BucharestZone zone;
    FakeClock clock{LocalDateTime::fromDate(2026, 3, 2, 10, 0, 0), 1'000'000, zone};
    FakeTimerService timers{clock};
    ModApiTimer api{timers};
    FakeRasService lineSim;  // the line beside the links, with nothing up
    PppLinkWatcher watcher{clock};
    LineWithPppLinks line{lineSim, watcher, clock};
    PosixDurableFiles realFiles;
    FakeDurableFiles files{&realFiles};
    RecordingInvoiceView invoiceView;
    SessionLog log{settings, clock, files, install.path() / "Facturi", invoiceView};
    ModemLog modemLog{*reg};
    FakeProcessLauncher launcher;
};

TEST_F(PppLinkSessionTest, ALinkBroughtUpByAnotherProgramIsTimedAndWrittenWhenItGoesDown) {
    std::string why;
    const Namespace where = runInOwnNamespace("-rn", why);
    if (where == Namespace::Unavailable) {
        GTEST_SKIP() << "no private network namespace can be made here: " << why;
    }
    if (where == Namespace::RanInside) return;
    ASSERT_TRUE(watcher.open());
    ip({"tuntap", "add", "ppp0", "mode", "tun"});
    ip({"tuntap", "add", "tap7", "mode", "tap"});  // no ppp link: never a session
    SessionMonitor monitor{
        {clock, timers, api, settings, line, log, modemLog, launcher, install.path()}};
    monitor.openLine();
    readReports([&] { return watcher.links().size() == 1; });
    std::vector<ConnectionInfo> conns;
    ASSERT_EQ(line.enumConnections(conns), 0);
    EXPECT_TRUE(conns.empty());  // down links are no connections

    // pppd brings the link up and gives it its address.
    timers.advance(500);
    ip({"link", "set", "tap7", "up"});
    ip({"link", "set", "ppp0", "up"});
    ip({"addr", "add", "10.64.0.2", "peer", "10.64.0.1", "dev", "ppp0"});
    readReports([&] { return monitor.lineConnected(); });
    ASSERT_TRUE(monitor.lineConnected());
    readReports([&] {
        std::string a;
        return line.enumConnections(conns) == 0 && !conns.empty() &&
               line.ipAddress(conns.front().handle, a) == 0;
    });
    ASSERT_EQ(conns.size(), 1u);
    EXPECT_EQ(conns.front().entryName, "ppp0");
    timers.advance(3000 + 2800 + 1000 +
                   test::FakeTimerService::kCoarseWaitMs);  // the session starts and is confirmed
    ASSERT_TRUE(monitor.sessionRunning());
    EXPECT_EQ(monitor.session().accountName, "ppp0");
    // Timed from the moment the link came up.
    ASSERT_TRUE(monitor.sessionStartUtcMs().has_value());
    const auto traffic = monitor.traffic();
    ASSERT_TRUE(traffic.has_value());
    EXPECT_EQ(traffic->address, "IP: 10.64.0.2");
    timers.advance(60'000);
    EXPECT_EQ(monitor.session().timeText.substr(0, 5), "00:01");

    // The peer hangs up: pppd takes the link down.
    ip({"link", "set", "ppp0", "down"});
    readReports([&] { return !monitor.sessionRunning(); });
    EXPECT_FALSE(monitor.sessionRunning());
    timers.advance(5000);
    EXPECT_EQ(invoiceLines("ppp0"), 1);
    EXPECT_EQ(invoiceLines("tap7"), 0);
}

TEST_F(PppLinkSessionTest, ALinkFoundUpIsTimedFromItsAddressAndWrittenOnceAcrossARestart) {
    std::string why;
    const Namespace where = runInOwnNamespace("-rn", why);
    if (where == Namespace::Unavailable) {
        GTEST_SKIP() << "no private network namespace can be made here: " << why;
    }
    if (where == Namespace::RanInside) return;
    // pppd brought the link up 22 s before the program started. The kernel's
    // stamp on its address says so; the fake clock reads the same moments on
    // the kernel's clock shifted by what has passed here.
    ip({"tuntap", "add", "ppp0", "mode", "tun"});
    ip({"addr", "add", "10.64.0.2", "peer", "10.64.0.1", "dev", "ppp0"});
    ip({"link", "set", "ppp0", "up"});
    const std::int64_t linkUpUtc = clock.utcNowMs();
    const std::int64_t tickAtLinkUp = clock.tickMs();
    const std::int64_t kernelAtLinkUp = kernelUptimeMs();
    const auto kernelNow = [&] { return kernelAtLinkUp + (clock.tickMs() - tickAtLinkUp); };
    timers.advance(22'000);

    auto takeOver = [&](PppLinkWatcher& links, LineWithPppLinks& lineNow, SessionMonitor& m) {
        links.setKernelUptime(kernelNow);
        ASSERT_TRUE(links.open());
        m.openLine();
        // The program's start takes over the connection it finds up.
        m.startUpConnection();
        ASSERT_TRUE(m.sessionRunning());
        std::vector<ConnectionInfo> conns;
        ASSERT_EQ(lineNow.enumConnections(conns), 0);
        ASSERT_EQ(conns.size(), 1u);
    };
    {
        SessionMonitor first{
            {clock, timers, api, settings, line, log, modemLog, launcher, install.path()}};
        takeOver(watcher, line, first);
        ASSERT_TRUE(first.sessionStartUtcMs().has_value());
        // Timed from the link's coming up (the session, as on every line,
        // three seconds after its connection), to the stamp's hundredth of a second.
        EXPECT_NEAR(static_cast<double>(*first.sessionStartUtcMs()),
                    static_cast<double>(linkUpUtc + 3000), 20.0);
        timers.advance(15'000);
        // Killed here: nothing of the session is ended or written.
    }
    timers.advance(4'000);
    PppLinkWatcher links2{clock};
    LineWithPppLinks line2{lineSim, links2, clock};
    SessionLog log2{settings, clock, files, install.path() / "Facturi", invoiceView};
    log2.loadFromStore();
    SessionMonitor second{
        {clock, timers, api, settings, line2, log2, modemLog, launcher, install.path()}};
    takeOver(links2, line2, second);
    ASSERT_TRUE(second.sessionStartUtcMs().has_value());
    EXPECT_NEAR(static_cast<double>(*second.sessionStartUtcMs()),
                static_cast<double>(linkUpUtc + 3000), 1000.0);
    timers.advance(20'000);
    ip({"link", "set", "ppp0", "down"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (second.sessionRunning() && std::chrono::steady_clock::now() < deadline) {
        pollfd p{links2.fd(), POLLIN, 0};
        if (::poll(&p, 1, 50) > 0) links2.processEvents();
    }
    EXPECT_FALSE(second.sessionRunning());
    timers.advance(5000);
    // One line, from the link's start: no line of a session cut short beside it.
    EXPECT_EQ(invoiceLines("ppp0"), 1);
    EXPECT_EQ(invoiceLines("S-a blocat"), 0);
}

}  // namespace
}  // namespace zelvori::test
