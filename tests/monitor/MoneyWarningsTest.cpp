// The money warnings and the session's sounds on a session monitor driven by
// the fake clock, with a recording sound player, pop-up and desktop.

#include "monitor/MoneyWarnings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "FakeLineMonitorTest.h"
#include "RecordingDesktopNotifier.h"
#include "RecordingSoundPlayer.h"
#include "common/Text.h"
#include "monitor/SessionSounds.h"
#include "monitor/WarningOptions.h"

namespace zelvori {
namespace {

constexpr std::string_view S = SettingsStore::kStartup;
constexpr ras::RasHandle kConn = 7;
constexpr ras::CallHandle kCall = 1;

// The pop-up as the warnings see it: each time it was asked to show a
// warning, in order, and how often a month-limit warning already on screen
// was asked to stay in front.
class RecordingWarningView final : public WarningView {
public:
    void showStepWarning(const WarningTexts& t) override {
        shown.push_back("step " + t.title + "|" + t.amount);
        visible = true;
    }
    void showLimitWarning(const WarningTexts& t) override {
        if (visible) {
            ++keptInFront;
            return;
        }
        shown.push_back("limit " + t.title + "|" + t.amount);
        visible = true;
    }
    bool warningShown() const override { return visible; }
    bool stripHidden() const override { return hidden; }

    // The user's double click.
    void dismiss(MoneyWarnings& warnings) {
        visible = false;
        warnings.dismissed();
    }

    std::vector<std::string> shown;
    int keptInFront = 0;
    bool visible = false;
    bool hidden = false;
};

class MoneyWarningsTest : public test::FakeLineMonitorTest {
protected:
    void SetUp() override {
        FakeLineMonitorTest::SetUp();
        monitor.addWatcher(warnings);
        monitor.addWatcher(sessionSounds);
        settings.set(S, "sunet", "/sounds/alerta.mp3");
        settings.set(S, "soundconnect", "");
        settings.set(S, "sounddisconnect", "");
        settings.set(S, "notificare", "true");
    }

    // Every pulse of the session costs `price` tariff units (1/10000 euro).
    void pulsePrice(const std::string& price) {
        std::string week;
        for (int i = 0; i < 7; ++i) week += "|00-23-060  " + price + "\r\n";
        std::ofstream(install.path() / "Tarife" / "$Romtelecom_normal.txt", std::ios::binary)
            << week;
    }

    void mode(WarningMode m) { setWarningMode(settings, m); }

    // A dialled session on "Demo", timed from 3 s on and confirmed a few
    // seconds later. The checks fall half-way between two seconds of the
    // session clock, after the second that follows each pulse boundary.
    void startSession() {
        monitor.openLine();
        auto& c = ras.conns[kConn];
        c.info.handle = kConn;
        c.info.entryName = "Demo";
        c.status.state = ras::ConnState::Connected;
        ras.listener->onCallState(kCall, ras::callstate::kConnected);
        timers.advance(3000);  // the session starts: its first pulse is paid
        timers.advance(1500);
    }
    void endSession() {
        ras.conns.clear();
        ras.listener->onCallState(kCall, ras::callstate::kDisconnected);
    }

    // The warnings so far: pop-ups shown and alert sounds played.
    std::size_t warningsSoFar() const { return view.shown.size() + alerts(); }
    std::size_t alerts() const {
        return static_cast<std::size_t>(
            std::count(sounds.played.begin(), sounds.played.end(), "/sounds/alerta.mp3"));
    }

    // The number of warnings after each of the next `pulses` pulses (each
    // pulse's 60 s run one second past its boundary).
    std::vector<std::size_t> warningsAfterPulses(int pulses) {
        std::vector<std::size_t> counts;
        for (int i = 0; i < pulses; ++i) {
            timers.advance(60'000);
            counts.push_back(warningsSoFar());
        }
        return counts;
    }

    test::RecordingSoundPlayer sounds;
    RecordingWarningView view;
    test::RecordingDesktopNotifier desktop;
    MoneyWarnings warnings{settings, monitor, sounds, view, &desktop};
    SessionSounds sessionSounds{settings, sounds, install.path()};
};

// A step of X lei warns once each time X more lei are spent, by pop-up or by
// sound. At 4.9 lei a euro a pulse of 0.01 euro costs 0.058 lei: a step of
// 0.15 lei is passed at every third pulse.
TEST_F(MoneyWarningsTest, AStepWarnsOnceEachTimeTheStepMoreIsSpent) {
    for (const WarningMode m : {WarningMode::Popup, WarningMode::Sound}) {
        SCOPED_TRACE(m == WarningMode::Popup ? "pop-up" : "sound");
        view.shown.clear();
        sounds.played.clear();
        mode(m);
        setWarningKind(settings, WarningKind::Step);
        EXPECT_EQ(enterStep(settings, "0.15", 4.9, 0.0), "0.15");
        startSession();
        EXPECT_EQ(warningsSoFar(), 0u);  // the first pulse: 0.058 lei
        EXPECT_EQ(warningsAfterPulses(7), (std::vector<std::size_t>{0, 1, 1, 1, 2, 2, 2}));
        if (m == WarningMode::Popup) {
            EXPECT_EQ(view.shown, (std::vector<std::string>{"step Ati ajuns la suma de|0.17 lei",
                                                            "step Ati ajuns la suma de|0.34 lei"}));
            EXPECT_EQ(alerts(), 0u);
        } else {
            EXPECT_TRUE(view.shown.empty());
        }
        endSession();
    }
}

// The step is kept in euro. At the stored rate of 41000 lei a step of 2 lei
// is 0.000041 euro, which four decimals would round to 0, and every pulse
// would warn; a pulse of 0.976 lei must pass it only every third pulse.
TEST_F(MoneyWarningsTest, ASmallStepAtTheOldLeuKeepsItsValue) {
    settings.set(S, "dolar", "41000");
    pulsePrice("0.2");
    mode(WarningMode::Sound);
    setWarningKind(settings, WarningKind::Step);
    enterStep(settings, "2", 41000, 0.0);
    EXPECT_GT(Val(settings.get(S, "lasuma")), 0.00004);
    EXPECT_EQ(stepBoxText(settings, 41000), "2");
    startSession();
    EXPECT_EQ(warningsAfterPulses(6), (std::vector<std::size_t>{0, 1, 1, 1, 2, 2}));
}

// A step of 0 (or an empty box) takes the price of one pulse: every pulse
// warns, once.
TEST_F(MoneyWarningsTest, AStepOfZeroWarnsOnceAPulse) {
    for (const char* stored : {"0", "box 0", "box empty"}) {
        SCOPED_TRACE(stored);
        sounds.played.clear();
        mode(WarningMode::Sound);
        setWarningKind(settings, WarningKind::Step);
        const std::string s = stored;
        if (s == "0") {
            settings.set(S, "lasuma", "0");
        } else {
            // One pulse in lei, as the box takes it: 0.01 x 1.19 x 4.9 = 0.05831.
            EXPECT_EQ(enterStep(settings, s == "box 0" ? "0" : "", 4.9, 0.05831), "0.05");
        }
        startSession();
        EXPECT_EQ(alerts(), 1u);  // the first pulse is paid at the start
        EXPECT_EQ(warningsAfterPulses(3), (std::vector<std::size_t>{2, 3, 4}));
        endSession();
    }
}

// The program stopped in the middle of a session and started again while its
// call is up: the session goes on from its real start, its pulses paid so far
// all at once. The step warnings still fall on the steps counted from that
// start, as those of the session timed throughout: 0.15 lei is passed at the
// third pulse (0.17 lei), the sixth (0.34) and the ninth (0.52).
TEST_F(MoneyWarningsTest, ASessionTakenUpAgainWarnsAtTheStepsCountedFromItsRealStart) {
    const std::string_view C = SettingsStore::kCurentConexion;
    mode(WarningMode::Popup);
    setWarningKind(settings, WarningKind::Step);
    enterStep(settings, "0.15", 4.9, 0.0);
    const struct {
        int pulsesPaid;                    // when the program comes back, half-way into the last
        std::vector<std::string> amounts;  // the warnings from then to the tenth pulse
    } cases[] = {
        {2, {"0.17", "0.34", "0.52"}},
        {5, {"0.34", "0.52"}},
        {6, {"0.34", "0.52"}},  // the pulse now begun reached the step
        {7, {"0.52"}},
    };
    monitor.openLine();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pulsesPaid);
        view.shown.clear();
        const std::int64_t upMs = (c.pulsesPaid - 1) * 60'000 + 30'000;
        const std::int64_t startUtc = clock.utcNowMs() - upMs;
        const std::int64_t lastRecordUtc = clock.utcNowMs() - 2000;
        for (auto [k, v] : {std::pair<std::string, std::string>{
                                "starttime", zone.localAt(startUtc).dateTimeText()},
                            {"startutc", std::to_string(startUtc / 1000)},
                            {"StopTime", zone.localAt(lastRecordUtc).dateTimeText()},
                            {"stoputc", std::to_string(lastRecordUtc / 1000)},
                            {"cont", "Demo"}}) {
            settings.set(C, k, v);
        }
        settings.set(S, "oprit", "false");
        auto& conn = ras.conns[kConn];
        conn.info.handle = kConn;
        conn.info.entryName = "Demo";
        conn.status.state = ras::ConnState::Connected;
        conn.stats.connectDurationMs = static_cast<std::uint64_t>(upMs);
        monitor.startUpConnection();
        ASSERT_EQ(files.appends.size(), 0u);  // the same session: nothing written out
        ASSERT_NEAR(monitor.session().sum, c.pulsesPaid * 0.01, 1e-9);
        // To a second into the tenth pulse.
        timers.advance(1500 + 30'000 + (10 - c.pulsesPaid - 1) * 60'000);
        ASSERT_NEAR(monitor.session().sum, 0.10, 1e-9);
        std::vector<std::string> want;
        for (const std::string& a : c.amounts)
            want.push_back(std::string("step Ati ajuns la suma de|") + a + " lei");
        EXPECT_EQ(view.shown, want);
        endSession();
        files.appends.clear();
    }
}

// The month's total (the sessions already written plus this one) at or above
// the limit: the pop-up is asked for on every second until the user dismisses
// it, then comes back at the next pulse; by sound it plays once a pulse.
TEST_F(MoneyWarningsTest, TheMonthLimitWarnsEachPulseUntilDismissedOrOnceAPulseBySound) {
    settings.set(S, "totalsumdol", "1.005");
    setWarningKind(settings, WarningKind::MonthLimit);
    // 1.03 euro: 6 lei at 4.9 (6 x 100 / 119 / 4.9 = 1.029).
    EXPECT_EQ(enterLimit(settings, "6", 4.9), "6");
    EXPECT_EQ(limitBoxText(settings, 4.9), "6.00");

    mode(WarningMode::Popup);
    startSession();          // 1.015 euro
    timers.advance(60'000);  // 1.025
    EXPECT_TRUE(view.shown.empty());
    timers.advance(60'000);  // 1.035 from the third pulse on
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(view.shown[0], "limit ATENTIE! Ati depasit suma de |6.00 lei ");
    const int kept = view.keptInFront;
    timers.advance(5000);
    EXPECT_EQ(view.keptInFront, kept + 5);  // on every second, until dismissed
    view.dismiss(warnings);
    timers.advance(50'000);
    EXPECT_EQ(view.shown.size(), 1u);
    timers.advance(5000);  // the next pulse: back again
    EXPECT_EQ(view.shown.size(), 2u);
    endSession();

    view.shown.clear();
    settings.set(S, "totalsumdol", "1.005");  // the month as it was before that session
    mode(WarningMode::Sound);
    startSession();
    EXPECT_EQ(alerts(), 0u);
    // The confirmation makes it a running session; the limit is passed at the third pulse.
    EXPECT_EQ(warningsAfterPulses(4), (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_TRUE(view.shown.empty());
}

// With "notificare" off nothing is shown or played, whatever "tip" says.
TEST_F(MoneyWarningsTest, WithWarningsOffNothingAtAll) {
    settings.set(S, "lasuma", "0");
    settings.set(S, "lasumatotala", "0");
    for (const char* tip : {"lasuma", "lasumatotala"}) {
        for (const WarningMode m : {WarningMode::Popup, WarningMode::Sound}) {
            settings.set(S, "tip", tip);
            mode(m);
            setWarningsOn(settings, false);
            view.hidden = true;
            startSession();
            timers.advance(5 * 60'000);
            endSession();
        }
    }
    EXPECT_TRUE(view.shown.empty());
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_TRUE(desktop.sent.empty());
}

// Only while the strip is out of sight does each warning also go to the
// desktop: each step once, the month-limit pop-up each time it comes back.
TEST_F(MoneyWarningsTest, TheDesktopHearsEachWarningWhileTheStripIsHidden) {
    mode(WarningMode::Popup);
    setWarningKind(settings, WarningKind::Step);
    settings.set(S, "lasuma", "0");
    startSession();
    EXPECT_EQ(view.shown.size(), 1u);
    EXPECT_TRUE(desktop.sent.empty());  // the strip is on screen
    view.hidden = true;
    timers.advance(2 * 60'000);
    EXPECT_EQ(desktop.sent, (std::vector<std::pair<std::string, std::string>>{
                                {"Zelvori", "Ati ajuns la suma de 0.11 lei"},
                                {"Zelvori", "Ati ajuns la suma de 0.17 lei"}}));
    endSession();

    desktop.sent.clear();
    setWarningKind(settings, WarningKind::MonthLimit);
    settings.set(S, "lasumatotala", "0");
    view.visible = false;
    startSession();
    timers.advance(30'000);
    view.dismiss(warnings);
    timers.advance(60'000);
    EXPECT_EQ(desktop.sent.size(), 2u);
    EXPECT_EQ(desktop.sent[0].second, "ATENTIE! Ati depasit suma de 0.00 lei");
}

// The sounds of the session's start and end, each when set; the click.
TEST_F(MoneyWarningsTest, TheSessionPlaysItsStartAndEndSoundsWhenSet) {
    settings.set(S, "notificare", "false");
    startSession();
    endSession();
    EXPECT_TRUE(sounds.played.empty());

    setSessionSoundOn(settings, SoundChoice::Connect, true, install.path());
    chooseSound(settings, SoundChoice::Disconnect, "/home/ana/Sunete/la revedere.wav",
                install.path());
    startSession();
    timers.advance(10'000);
    endSession();
    EXPECT_EQ(sounds.played,
              (std::vector<std::filesystem::path>{install.path() / "connect.wav",
                                                  "/home/ana/Sunete/la revedere.wav"}));

    sessionSounds.playClickSound();
    EXPECT_EQ(sounds.played.back(), install.path() / "click.wav");
}

}  // namespace
}  // namespace zelvori
