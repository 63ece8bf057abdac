/*
 * Gives the dialer tests a DialController wired to fake RAS, clock and timer services, with real
 * settings and account objects. The controller shares flags, view and host with the test, which
 * reads the results there.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "FakeClock.h"
#include "FakeRasService.h"
#include "FakeTimerService.h"
#include "TempDir.h"
#include "dialup/AccountManager.h"
#include "dialup/DialController.h"
#include "platform/Registry.h"
#include "settings/SettingsStore.h"

namespace zelvori::test {

// What the dialer asked of the session monitor.
struct RecordingHost final : DialHost {
    int sessionEnds = 0;
    int proberStarts = 0;
    int sessionStartsArmed = 0;
    int costResets = 0;
    int amountResets = 0;
    int viewChanges = 0;
    void endSession() override { ++sessionEnds; }
    int startProber() override {
        ++proberStarts;
        return 4242;
    }
    void armSessionStart() override { ++sessionStartsArmed; }
    void resetSessionCost(bool alsoAmount) override {
        ++costResets;
        if (alsoAmount) ++amountResets;
    }
    void dialViewChanged() override { ++viewChanges; }
};

class DialFixture : public ::testing::Test {
protected:
    // Members are built in the order they are declared, not in the order of this list. home
    // therefore comes before reg, so it is in place when the default registry is opened, and
    // dialer comes last because it uses the others.
    DialFixture()
        : reg(Registry::openDefault().registry),
          settings(*reg),
          timers(clock),
          accounts(ras, settings, view),
          dialer(ras, clock, timers, settings, flags, view, accounts, host) {}

    TempConfigHome home;
    std::unique_ptr<Registry> reg;
    SettingsStore settings;
    FakeClock clock;
    FakeTimerService timers;
    FakeRasService ras;
    DialUpView view;
    SessionFlags flags;
    RecordingHost host;
    AccountManager accounts;
    DialController dialer;
};

}  // namespace zelvori::test
