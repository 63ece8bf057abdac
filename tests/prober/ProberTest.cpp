/*
 * Drives the prober through simulated time with a fake clock, fake timers, a fake HTTP side and a
 * fake launcher, so minutes pass at once and no request or program is real. Each test writes its
 * settings, lets the fixture build and start the prober, advances the timers, then reads the
 * outcome from the settings store, the recorded addresses, the launched argument lists and the
 * count of quits. Times run from the prober's start: while waiting it probes every 1000 ms, after
 * the first success every "pingtime" seconds, and an end check runs every 2000 ms in both phases.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "FakeHttpProber.h"
#include "FakeProcessLauncher.h"
#include "FakeTimerService.h"
#include "TempDir.h"
#include "prober/Prober.h"

namespace zelvori {
namespace {
using Argv = std::vector<std::string>;
using Phase = Prober::Phase;

// Members are initialised in declaration order, which the fixture relies on: the registry opens a
// file inside home, settings refers to the registry, and timers refers to the clock. The prober
// comes last, so it is destroyed first, while everything it was given still exists.
class ProberTest : public ::testing::Test {
protected:
    ProberTest() : reg(std::move(Registry::open(home.storeFile()).registry)), settings(*reg) {
        settings.setStartup("pingadress", "http://probe.example/");
        settings.setStartup("pingtime", "5");
        settings.setStartup("ready", "false");
        settings.setStartup("online", "false");
    }
    // Builds and starts the prober on the first call and returns the same one afterwards. The
    // list, the starter check and the launch flag must therefore be set before that call; a test
    // that wants a fresh prober resets prober_ first.
    Prober& prober() {
        if (!prober_) {
            prober_ = std::make_unique<Prober>(
                Prober::Services{settings, timers, http, launcher, listFile, [this] { ++quits; },
                                 starterAlive, launchOnFirstSuccess});
            prober_->start();
        }
        return *prober_;
    }
    std::string key(const char* k) { return settings.startup(k); }
    void writeList(const std::string& text) { std::ofstream(listFile, std::ios::binary) << text; }

    test::TempConfigHome home;
    std::unique_ptr<Registry> reg;
    SettingsStore settings;
    test::FakeClock clock;
    test::FakeTimerService timers{clock};
    // Its autoAnswer has three states: true answers each request as reached, false answers it as
    // not reached, and unset leaves it hanging until answer() is called or the prober cancels it.
    test::FakeHttpProber http;
    test::FakeProcessLauncher launcher;
    std::filesystem::path listFile = home.path() / "progs";
    int quits = 0;
    // Left empty in the tests that have no starter to watch; the end checks then never end the
    // prober on that account.
    std::function<bool()> starterAlive;
    bool launchOnFirstSuccess = true;
    std::unique_ptr<Prober> prober_;
};

TEST_F(ProberTest, ProbesEverySecondUntilReachedThenLaunchesOnceInOrder) {
    settings.setStartup("startexplorer", "true");
    settings.setStartup("explorerpath", "\"/opt/Web Browser/br\" --x");
    // The False entry must be skipped. The blank and the semicolon in the last path stay inside
    // one argument, whereas the browser's command line is split at blanks outside its quotes.
    writeList("/bin/mail|True\r\n/bin/off|False\r\n/opt/my tools/irc;x|True\r\n");
    http.autoAnswer = false;
    prober();
    timers.advance(5000);
    EXPECT_EQ(http.urls.size(), 5u);
    EXPECT_EQ(key("online"), "false");
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_EQ(prober().phase(), Phase::Waiting);

    http.autoAnswer = true;
    timers.advance(1000);
    EXPECT_EQ(prober().phase(), Phase::Periodic);
    EXPECT_EQ(key("online"), "true");
    EXPECT_EQ(launcher.started,
              (std::vector<Argv>{
                  {"/opt/Web Browser/br", "--x"}, {"/bin/mail"}, {"/opt/my tools/irc;x"}}));
    // The periodic phase probes every 5 s and never launches again.
    const auto before = http.urls.size();
    // Periodic probing began at 6000 ms, so the requests fall at 11000, 16000, 21000 and 26000 ms:
    // four more.
    timers.advance(20000);
    EXPECT_EQ(http.urls.size(), before + 4);
    EXPECT_EQ(launcher.started.size(), 3u);
    EXPECT_EQ(http.urls.back(), "http://probe.example/");
}

// Started for a connection Zelvori took over, which started the browser and
// the program list itself: the first answer launches nothing, the probes go on.
TEST_F(ProberTest, AProbeOnlyProberLaunchesNothingAndReportsEachAnswer) {
    settings.setStartup("startexplorer", "true");
    settings.setStartup("explorerpath", "/opt/br");
    writeList("/bin/mail|True\r\n");
    launchOnFirstSuccess = false;
    http.autoAnswer = true;
    prober();
    timers.advance(1000);
    EXPECT_EQ(prober().phase(), Phase::Periodic);
    EXPECT_EQ(key("online"), "true");
    timers.advance(5000);
    EXPECT_EQ(key("ping"), "true");
    EXPECT_TRUE(launcher.started.empty());
}

// A failed periodic probe clears "ping" alone; "online" keeps recording that the address was once
// reached.
TEST_F(ProberTest, PingFollowsEachPeriodicAnswer) {
    http.autoAnswer = true;
    prober();
    timers.advance(1000);
    ASSERT_EQ(prober().phase(), Phase::Periodic);
    EXPECT_EQ(key("ping"), "");  // the first success writes "online" only
    timers.advance(5000);
    EXPECT_EQ(key("ping"), "true");
    http.autoAnswer = false;
    timers.advance(5000);
    EXPECT_EQ(key("ping"), "false");
    EXPECT_EQ(key("online"), "true");
    http.autoAnswer = true;
    timers.advance(5000);
    EXPECT_EQ(key("ping"), "true");
}

TEST_F(ProberTest, TheIntervalFollowsPingtimeBeforeEveryProbe) {
    http.autoAnswer = true;
    settings.setStartup("pingtime", "2");
    prober();
    timers.advance(1000);
    EXPECT_EQ(prober().periodicIntervalMs(), 2000);
    std::size_t n = http.urls.size();
    timers.advance(4000);
    EXPECT_EQ(http.urls.size(), n + 2);
    settings.setStartup("pingtime", "0.5");  // out of range: one second
    // The 2000 ms interval already running is let pass first, so that the count taken below starts
    // with the new one.
    timers.advance(2000);
    EXPECT_EQ(prober().periodicIntervalMs(), 1000);
    n = http.urls.size();
    timers.advance(3000);
    EXPECT_EQ(http.urls.size(), n + 3);
}

TEST_F(ProberTest, ReadyTrueWhileWaitingEndsWithinTwoSeconds) {
    http.autoAnswer = false;
    prober();
    timers.advance(3100);
    settings.setStartup("ready", "true");
    // The end checks fall at 2000 and 4000 ms. The flag is set at 3100, so the one at 4000 sees it
    // and acknowledges with "da".
    timers.advance(1999);
    ASSERT_EQ(prober().phase(), Phase::Ended);
    EXPECT_EQ(key("ready"), "da");
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(timers.activeCount(), 0u);
    timers.advance(60000);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(key("online"), "false");
}

TEST_F(ProberTest, ReadyTrueIsCheckedBeforeEachPeriodicProbe) {
    http.autoAnswer = true;
    settings.setStartup("pingtime", "1");
    prober();
    timers.advance(1000);
    ASSERT_EQ(prober().phase(), Phase::Periodic);
    const auto n = http.urls.size();
    settings.setStartup("ready", "true");
    // Both the end check and the probe fall due at 2000 ms; the unchanged request count shows that
    // the end check ran first and stopped the probe.
    timers.advance(1000);  // check2 is due before Timer1
    EXPECT_EQ(prober().phase(), Phase::Ended);
    EXPECT_EQ(http.urls.size(), n);
    EXPECT_EQ(key("ready"), "da");
    EXPECT_EQ(quits, 1);
}

TEST_F(ProberTest, AProbeThatNeverAnswersGivesUpAndDoesNotDelayTheEnd) {
    prober();  // no automatic answers: each request hangs
    timers.advance(5000);
    EXPECT_EQ(http.urls.size(), 1u);  // ticks wait for the request in flight
    EXPECT_TRUE(prober().probeInFlight());
    timers.advance(6000);  // the request began at 1000 ms
    EXPECT_EQ(http.cancels, 1);
    EXPECT_FALSE(prober().probeInFlight());
    timers.advance(1000);
    EXPECT_EQ(http.urls.size(), 2u);
    // An answer arriving after its time is not taken for the current probe.
    settings.setStartup("ready", "true");
    // The second request began at 12000 ms and still hangs when the end check at 14000 cancels it,
    // which makes two cancels.
    timers.advance(2000);
    EXPECT_EQ(prober().phase(), Phase::Ended);
    EXPECT_EQ(http.cancels, 2);
    EXPECT_FALSE(http.answer(true));
    EXPECT_EQ(key("online"), "false");
}

TEST_F(ProberTest, AHungPeriodicProbeWritesPingFalse) {
    http.autoAnswer = true;
    prober();
    timers.advance(6000);
    ASSERT_EQ(key("ping"), "true");
    http.autoAnswer.reset();
    timers.advance(5000);
    ASSERT_TRUE(http.pending());
    timers.advance(Prober::kProbeTimeoutMs);
    EXPECT_EQ(key("ping"), "false");
    // A late answer to the abandoned request changes nothing.
    EXPECT_FALSE(http.answer(true));
    EXPECT_EQ(key("ping"), "false");
}

TEST_F(ProberTest, AnEmptyAddressIsNeverReachedAndNeverAsked) {
    http.autoAnswer = true;
    // One prober runs through all three addresses. Since any request would be answered as reached,
    // staying in Waiting also shows that none was made.
    for (const char* addr : {"", "   ", "file:///etc/passwd"}) {
        settings.setStartup("pingadress", addr);
        prober();
        timers.advance(3000);
        EXPECT_EQ(prober().phase(), Phase::Waiting) << addr;
    }
    EXPECT_TRUE(http.urls.empty());
}

TEST_F(ProberTest, AnAnswerDuringProbeIsAcceptedEvenWhenItComesAtOnceOrLater) {
    prober();
    timers.advance(1000);
    ASSERT_TRUE(http.pending());
    timers.advance(400);
    // Answered at 1400 ms, between two ticks: the phase changes within the answer itself, without
    // waiting for a timer.
    ASSERT_TRUE(http.answer(true));
    EXPECT_EQ(prober().phase(), Phase::Periodic);
    EXPECT_EQ(key("online"), "true");
}

// The three lists are a missing file, a damaged one and one that is too long. In the damaged one
// the line without a flag and the entry with an empty path are dropped, and the quotes around the
// last line are removed while its comma and blank stay in the path. Of the nine entries in the
// long one only the first seven are started.
TEST_F(ProberTest, MissingOrGarbageProgramListsLaunchWhatTheyCan) {
    const std::string lists[] = {
        "",
        std::string(1, '\0') + "\xff,,\"\r\n|True\r\n/bin/ok|True\r\n\"/q, x|True\"",
        "/1|True\r\n/2|True\r\n/3|True\r\n/4|True\r\n/5|True\r\n/6|True\r\n/7|True\r\n"
        "/8|True\r\n/9|True\r\n",
    };
    const std::vector<Argv> want[] = {
        {},
        {{"/bin/ok"}, {"/q, x"}},
        {{"/1"}, {"/2"}, {"/3"}, {"/4"}, {"/5"}, {"/6"}, {"/7"}},
    };
    for (std::size_t i = 0; i < std::size(lists); ++i) {
        // Programs are launched only on a prober's first success, so each list needs a new prober.
        prober_.reset();
        launcher.started.clear();
        settings.setStartup("ready", "false");
        if (lists[i].empty()) {
            std::filesystem::remove(listFile);
        } else {
            writeList(lists[i]);
        }
        http.autoAnswer = true;
        prober();
        timers.advance(1000);
        EXPECT_EQ(launcher.started, want[i]) << i;
    }
}

// Three collections in 6000 ms: at 2000, 4000 and 6000.
TEST_F(ProberTest, EndedProgramsAreCollectedOnTheEndCheck) {
    http.autoAnswer = false;
    prober();
    timers.advance(6000);
    EXPECT_EQ(launcher.reaps, 3);
}

TEST_F(ProberTest, AStarterThatIsGoneEndsItAtTheNextEndCheckWithoutAnAnswer) {
    // Waiting for a first answer, and probing periodically: either way.
    for (const bool reached : {false, true}) {
        SCOPED_TRACE(reached ? "periodic" : "waiting");
        prober_.reset();
        quits = 0;
        settings.setStartup("ready", "false");
        bool starterRuns = true;
        // Captures a local of this loop pass. The prober outlives it, but has ended by then with
        // no timer left to call it.
        starterAlive = [&starterRuns] { return starterRuns; };
        http.autoAnswer = reached;
        prober();
        timers.advance(4000);  // two end checks with the starter alive
        ASSERT_EQ(prober().phase(), reached ? Phase::Periodic : Phase::Waiting);
        starterRuns = false;
        timers.advance(2000);
        EXPECT_EQ(prober().phase(), Phase::Ended);
        const auto asked = http.urls.size();
        EXPECT_EQ(quits, 1);
        EXPECT_EQ(timers.activeCount(), 0u);
        // Nobody asked it to end: the hand-shake is left to the next Zelvori.
        EXPECT_EQ(key("ready"), "false");
        timers.advance(60000);
        EXPECT_EQ(http.urls.size(), asked);
        EXPECT_EQ(quits, 1);
    }
}

// starterGone() does not wait for the next end check: it cancels the request, stops the timers and
// quits within the call. A second call must not quit again.
TEST_F(ProberTest, ToldTheStarterIsGoneItStopsAtOnceEvenWithAProbeInFlight) {
    prober();
    timers.advance(1000);
    ASSERT_TRUE(http.pending());
    prober().starterGone();
    EXPECT_EQ(prober().phase(), Phase::Ended);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(http.cancels, 1);
    EXPECT_EQ(timers.activeCount(), 0u);
    EXPECT_EQ(key("ready"), "false");
    prober().starterGone();
    EXPECT_EQ(quits, 1);
}

}  // namespace
}  // namespace zelvori
