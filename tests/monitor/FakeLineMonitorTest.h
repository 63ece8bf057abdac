#pragma once

// A session monitor on the fake clock and a fake line, with everything it
// stands on: the ground of MonitorHome.h and a line that knows "Demo".

#include <gtest/gtest.h>

#include <memory>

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

    TempConfigHome home;
    TempDir install;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore settings{*reg};
    FakeClock clock{LocalDateTime::fromDate(2026, 3, 2, 10, 0, 0), 1'000'000};  // a Monday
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
