#pragma once

// A session monitor on the fake clock and a fake line, with everything it
// stands on: the ground of MonitorHome.h and a line that knows "Demo". The
// tests see the monitor as the window and the line do: what it shows, what
// it asks of the line, the launcher and the settings, and what it writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "BucharestZone.h"
#include "FakeClock.h"
#include "FakeDurableFiles.h"
#include "FakeProcessLauncher.h"
#include "FakeRasService.h"
#include "FakeTimerService.h"
#include "MonitorHome.h"
#include "RecordingInvoiceView.h"
#include "TempDir.h"
#include "monitor/SessionMonitor.h"
#include "platform/PosixDurableFiles.h"
#include "platform/Registry.h"

namespace zelvori::test {

class FakeLineMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        prepareMonitorHome(settings, install.path());
        ras.addEntry("Demo");
        ras.connectedNameValue = "Demo";
        log.loadFromStore();
    }

    const DialUpView& view() const { return *monitor.dialView(); }
    // The pulses paid in the running session, from the sum the strip shows:
    // the home's tariff charges 0.01 a pulse.
    long pulsesPaid() const { return std::lround(monitor.session().sum / 0.01); }
    // The handle of the last call dialled on the line.
    ras::RasHandle lastDialHandle() const { return ras.nextHandle - 1; }
    // How often the line was asked for a connection's status while `ms` passed:
    // a dial's status poll asks ten times a second, the connection check once.
    long statusRequestsIn(std::int64_t ms) {
        const auto before = std::count(ras.calls.begin(), ras.calls.end(), "status");
        timers.advance(ms);
        return std::count(ras.calls.begin(), ras.calls.end(), "status") - before;
    }

    TempConfigHome home;
    TempDir install;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore settings{*reg};
    // The user is in Romania, where the clock changes twice a year.
    BucharestZone zone;
    FakeClock clock{LocalDateTime::fromDate(2026, 3, 2, 10, 0, 0), 1'000'000, zone};  // a Monday
    FakeTimerService timers{clock};
    ModApiTimer api{timers};
    FakeRasService ras;
    PosixDurableFiles realFiles;
    FakeDurableFiles files{&realFiles};
    RecordingInvoiceView invoiceView;
    SessionLog log{settings, clock, files, install.path() / "Facturi", invoiceView};
    ModemLog modemLog{*reg};
    FakeProcessLauncher launcher;
    SessionMonitor monitor{
        {clock, timers, api, settings, ras, log, modemLog, launcher, install.path()}};
};

}  // namespace zelvori::test
