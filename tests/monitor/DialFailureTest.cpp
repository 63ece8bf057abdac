// Failed dials through the real dialer and session monitor, on a fake line
// that reports each failure the way the simulated line does: every failure,
// alone and after every other one (and after a session), must leave the strip
// idle with every button working.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "FakeLineMonitorTest.h"

namespace zelvori {
namespace {
using namespace ras;

constexpr std::string_view S = SettingsStore::kStartup;

// How a failure comes: the dial state it fails in, whether the modem's call
// began (and connected) before it, and what the line reports as it fails.
struct Failure {
    const char* name;
    int error;
    ConnState state;
    bool call;               // the modem dialled: the line monitor sees a call
    bool callConnects;       // the call connected before the failure (authentication)
    std::uint32_t failCall;  // the call state reported with the failure; 0: none
    const char* text;        // what Label26 says
};

const Failure kFailures[] = {
    {"port", err::kPortAlreadyOpen, ConnState::OpenPort, false, false, 0,
     "Portul este deja deschis!"},
    {"busy", err::kLineBusy, ConnState::ConnectDevice, true, false, callstate::kBusy,
     "Linia telefonica este ocupata!"},
    {"noanswer", err::kPppTimeout, ConnState::ConnectDevice, true, false, callstate::kDisconnected,
     "Timeout !"},
    {"auth", err::kAuthenticationFailure, ConnState::Authenticate, true, true,
     callstate::kDisconnected, "User sau parola incorecta!"},
};

// Whether the line's reports of the failure reach the dialer before its status
// poll reads the error, or after the poll has hung up.
enum class Order { LineFirst, PollFirst };

class DialFailureTest : public test::FakeLineMonitorTest {
protected:
    void SetUp() override {
        FakeLineMonitorTest::SetUp();
        settings.set(S, "direct", "false");
        settings.set(S, "autodial", "false");
        monitor.openLine();
        ASSERT_TRUE(ras.lineMonitorOpen);
    }

    RasListener& line() { return *ras.listener; }

    // The account panel's way: the telephone button, the account, its dial button.
    RasHandle dialFromThePanel() {
        monitor.connectPressed(SessionHost::Button::Left);
        EXPECT_TRUE(view().panelVisible);
        monitor.selectAccount(0);
        const std::size_t dials = ras.dials.size();
        monitor.dialSelected();
        EXPECT_TRUE(monitor.dialPending());
        return ras.dials.size() == dials + 1 ? lastDialHandle() : 0;
    }

    // The line's reports of a call's end, as they come after a hang-up.
    void lineEnds(RasHandle h, CallHandle call, std::uint32_t callState) {
        if (call != 0) {
            if (callState != callstate::kDisconnected)
                line().onCallState(call, callstate::kDisconnected);
            line().onCallState(call, callstate::kIdle);
        }
        line().onConnectionEnded(h);
    }

    void fail(const Failure& f, Order order) {
        SCOPED_TRACE(f.name);
        const RasHandle h = dialFromThePanel();
        ASSERT_NE(h, 0u);
        const CallHandle call = f.call ? nextCall_++ : 0;
        ras.setState(h, ConnState::OpenPort);
        timers.advance(100);
        std::uint32_t lastCall = 0;
        if (f.call) {
            ras.setState(h, ConnState::ConnectDevice);
            line().onCallState(call, lastCall = callstate::kDialing);
            line().onCallState(call, lastCall = callstate::kProceeding);
            timers.advance(100);
        }
        if (f.callConnects) {
            line().onCallState(call, lastCall = callstate::kConnected);
            ASSERT_TRUE(monitor.lineConnected());
            ras.setState(h, ConnState::Authenticate);
            timers.advance(1500);  // within the three seconds before a session starts
        }
        ras.setState(h, f.state, f.error);
        if (order == Order::LineFirst && f.failCall != 0) {
            line().onCallState(call, lastCall = f.failCall);
        }
        timers.advance(100);  // the status poll reads the error and hangs up
        ASSERT_FALSE(ras.hungUp.empty());
        EXPECT_EQ(ras.hungUp.back(), h);
        EXPECT_EQ(ras.conns.count(h), 0u);
        if (order == Order::PollFirst && f.failCall != 0) {
            line().onCallState(call, lastCall = f.failCall);
        }
        lineEnds(h, call, lastCall);
    }

    // A session on the line, hung up with the telephone button.
    void session() {
        SCOPED_TRACE("session");
        const RasHandle h = dialFromThePanel();
        const CallHandle call = nextCall_++;
        line().onCallState(call, callstate::kDialing);
        line().onCallState(call, callstate::kConnected);
        auto& c = ras.conns[h];
        c.status.state = ConnState::Connected;
        c.info.handle = h;
        c.info.entryName = "Demo";
        timers.advance(3000 + 2800 + 1000 + test::FakeTimerService::kCoarseWaitMs + 60'000);
        ASSERT_TRUE(monitor.sessionRunning());
        monitor.connectPressed(SessionHost::Button::Left);
        EXPECT_EQ(ras.conns.count(h), 0u);
        lineEnds(h, call, callstate::kConnected);
    }

    // Nothing of the failed dial is left: the strip is idle, nothing is timed
    // or about to be, and the telephone button and the hot keys act.
    void expectIdleAndWorking(const std::string& context) {
        SCOPED_TRACE(context);
        EXPECT_EQ(view().display, "NECONECTAT");
        EXPECT_FALSE(monitor.lineConnected());
        EXPECT_FALSE(monitor.sessionRunning());
        EXPECT_FALSE(monitor.dialPending());
        const std::size_t written = files.appends.size();
        const std::size_t dials = ras.dials.size();
        // No status poll asks after the dial's end, and no redial comes.
        EXPECT_EQ(statusRequestsIn(10'000), 0);
        EXPECT_EQ(ras.dials.size(), dials);
        monitor.mainTick();
        EXPECT_EQ(monitor.session().sum, 0.0);  // nothing is timed
        EXPECT_EQ(monitor.session().timeText, "00:00:00");
        EXPECT_EQ(files.appends.size(), written);  // no invoice line for a failed dial
        // Every prober a call started is ended once the line is down.
        EXPECT_EQ(launcher.terminated.size(), launcher.started.size());
        EXPECT_EQ(view().label26, "");  // the reason was shown, it does not stay

        // The telephone button opens the panel and closes it again.
        monitor.connectPressed(SessionHost::Button::Left);
        EXPECT_TRUE(view().panelVisible);
        monitor.connectPressed(SessionHost::Button::Left);
        EXPECT_FALSE(view().panelVisible);
        EXPECT_FALSE(monitor.dialPending());
        // F11 dials the last account and F12 hangs it up.
        monitor.hotKeyPressed("F11");
        ASSERT_EQ(ras.dials.size(), dials + 1);
        const RasHandle h = lastDialHandle();
        ASSERT_EQ(ras.conns.count(h), 1u);
        monitor.hotKeyPressed("F12");
        EXPECT_EQ(ras.conns.count(h), 0u);
        lineEnds(h, 0, 0);
        EXPECT_EQ(view().display, "NECONECTAT");
        EXPECT_FALSE(monitor.dialPending());
        EXPECT_FALSE(monitor.lineConnected());
    }

    CallHandle nextCall_ = 1;
};

TEST_F(DialFailureTest, EachFailureShowsItsTextAndLeavesTheStripIdle) {
    for (const Order order : {Order::LineFirst, Order::PollFirst}) {
        for (const Failure& f : kFailures) {
            const std::string context =
                std::string(f.name) +
                (order == Order::LineFirst ? " (line first)" : " (poll first)");
            fail(f, order);
            // Each failure's reason is its own text.
            EXPECT_EQ(view().label26, f.text) << context;
            expectIdleAndWorking(context);
        }
    }
}

TEST_F(DialFailureTest, AnyFailureAfterAnyOtherOrAfterASessionLeavesNoStateBehind) {
    for (const Order order : {Order::LineFirst, Order::PollFirst}) {
        for (int first = -1; first < static_cast<int>(std::size(kFailures)); ++first) {
            for (const Failure& second : kFailures) {
                const std::string context =
                    std::string(first < 0 ? "session" : kFailures[first].name) + " then " +
                    second.name + (order == Order::LineFirst ? " (line first)" : " (poll first)");
                if (first < 0) {
                    session();
                } else {
                    fail(kFailures[first], order);
                }
                fail(second, order);
                EXPECT_EQ(view().label26, second.text) << context;
                expectIdleAndWorking(context);
            }
        }
    }
}

}  // namespace
}  // namespace zelvori
