/*
 * Runs the dial controller and the account manager against the line simulator and checks what the
 * user would read on the screen. A test stores an account, selects it and presses the dial button;
 * run() then turns a small main loop that passes line events to the controller, fires due timers
 * and notes each new status text. The checks compare that list of texts, the view and the session
 * flags.
 */
#include <poll.h>

#include "LineSimHome.h"
#include "dialup/AccountManager.h"
#include "dialup/DialController.h"
#include "platform/PollTimerService.h"
#include "platform/Registry.h"
#include "platform/SystemClock.h"
#include "settings/SettingsStore.h"

namespace zelvori {
namespace {
using namespace ras;

// Counts the calls that tests wait for or check; the other callbacks do nothing.
struct Host final : DialHost {
    int sessionEnds = 0;
    int armed = 0;
    void endSession() override { ++sessionEnds; }
    int startProber() override { return 1; }
    void armSessionStart() override { ++armed; }
    void resetSessionCost(bool) override {}
    void dialViewChanged() override {}
};

// The dialer of the main window against the real line: slow enough steps that
// the 100 ms status poll sees every state.
class DialerOnTheLine : public test::LineSimHome {
protected:
    DialerOnTheLine()
        : LineSimHome(250),
          reg(Registry::openDefault().registry),
          settings(*reg),
          timers(clock),
          accounts(client, settings, view),
          dialer(client, clock, timers, settings, flags, view, accounts, host) {
        client.setListener(&dialer);
        // Without a line monitor no call events arrive, so the controller is told to poll instead.
        flags.pollingMode = !client.openLineMonitor();
    }

    // Runs the main loop until the condition holds; records each new status text.
    bool run(const std::function<bool()>& done, int timeoutMs = 6000) {
        const std::int64_t end = clock.tickMs() + timeoutMs;
        while (!done()) {
            if (clock.tickMs() > end) return false;
            int wait = timers.nextTimeoutMs();
            // Sleeps at most 20 ms, even when no timer is set, so the condition and the time limit
            // are looked at often.
            if (wait < 0 || wait > 20) wait = 20;
            if (client.eventFd() >= 0) {
                pollfd p{client.eventFd(), POLLIN, 0};
                ::poll(&p, 1, wait);
            } else {
                ::poll(nullptr, 0, wait);
            }
            client.processEvents();
            timers.runDue();
            // Repeats are folded into one entry. The label is read once a round, so a text
            // replaced within the same round is not seen.
            if (texts.empty() || texts.back() != view.label26) texts.push_back(view.label26);
        }
        return true;
    }
    void addAccount(const std::string& name, FailMode fail) {
        EntryProperties e;
        e.name = name;
        e.userName = "bob";
        e.password = "pw";
        e.fail = fail;
        // A failure here ends only this helper, not the test that called it.
        ASSERT_EQ(client.createEntry(e), 0);
        accounts.dunshow();
    }
    std::vector<std::string> nonEmptyTexts() const {
        std::vector<std::string> out;
        for (const auto& t : texts) {
            if (!t.empty()) out.push_back(t);
        }
        return out;
    }

    // Members are built in this order, so clock must stand before timers, and the view, flags,
    // host and accounts before the dialer.
    LineSimClient client{lineLauncher, lineClock};
    std::unique_ptr<Registry> reg;
    SettingsStore settings;
    SystemClock clock;
    PollTimerService timers;
    DialUpView view;
    SessionFlags flags;
    Host host;
    AccountManager accounts;
    DialController dialer;
    std::vector<std::string> texts;
};

TEST_F(DialerOnTheLine, DialShowsEveryStatusTextThenConnects) {
    addAccount("Home", FailMode::None);
    accounts.select(0);
    dialer.dialButton();
    ASSERT_TRUE(run([&] { return view.label26 == "Conectat !"; }));
    // The text is noted before the condition is tested again, so the final "Conectat !" is in the
    // list.
    EXPECT_EQ(nonEmptyTexts(), (std::vector<std::string>{
                                   "Portul de comunicare se deschide...", "Portul a fost deschis",
                                   "Dispozitiv Deschis", "Validare user / parola...",
                                   "Autentificat!", "Conectat !"}));
    EXPECT_EQ(flags.currentConnectionName, "Home");
    EXPECT_EQ(view.display, "Se conecteaza");
    EXPECT_TRUE(flags.lineConnected);  // the line monitor saw the call connect
    EXPECT_EQ(host.armed, 1);

    // A hang-up ends the session through the line monitor.
    dialer.hangUp();
    ASSERT_TRUE(run([&] { return host.sessionEnds > 0; }));
}

TEST_F(DialerOnTheLine, BusyLineShowsItsTextAndGoesIdleWhenTheCallEnds) {
    addAccount("Busy", FailMode::Busy);
    accounts.select(0);
    dialer.dialButton();
    ASSERT_TRUE(run([&] { return view.label26 == "Linia telefonica este ocupata!"; }));
    EXPECT_EQ(flags.rasErrorNumber, 676);
    // The busy text comes first; the view goes idle in a later round, so it needs its own wait.
    ASSERT_TRUE(run([&] { return view.display == "NECONECTAT"; }));
    EXPECT_FALSE(dialer.statusPollActive());
    EXPECT_FALSE(flags.dialPending);
    std::vector<ConnectionInfo> conns;
    ASSERT_EQ(client.enumConnections(conns), 0);
    EXPECT_TRUE(conns.empty());
}

}  // namespace
}  // namespace zelvori
