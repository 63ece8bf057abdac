/*
 * Checks how the figures of the session, the day and the month become the texts, colours and tool
 * tips that the user sees. A test writes its settings to the store, builds a presenter on it and
 * hands over figures filled in by hand. The figures are passed anew with each call, while the
 * currency and the display modes stay in the presenter and are saved when they change. Settings
 * therefore go into the store before the presenter is built, or are followed by a reload.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "monitor/DisplayPresenter.h"

namespace zelvori {
namespace {

class Presenter : public ::testing::Test {
protected:
    // Members are built in declaration order: the configuration home has to stand before the
    // default registry is opened, and the store needs that registry.
    test::TempConfigHome home;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};

    // A running euro session from which the expected texts are worked out: ten slots of 60 seconds
    // at 0.0139 give 0.139. The sums and the time of the day and the month leave this session out;
    // the presenter adds it, so today costs 0.5 + 0.139 = 0.639.
    DisplayFigures euroSession() {
        DisplayFigures f;
        f.euroTariff = true;
        f.rate = 36000;
        f.sessionSum = 0.0139 * 10;
        f.sessionTimeText = "0:10:00";
        f.todaySum = 0.5;
        f.todayTimeText = "1:55:30";
        f.monthEuroSum = 3.4;
        f.monthLeiSum = 1000;
        f.lineConnected = true;
        f.sessionRunning = true;
        f.slot = TariffSlotInfo{0.0139, 60};
        f.connectionSpeed = 45333;
        f.accountName = "Acasa";
        return f;
    }
};

TEST_F(Presenter, EuroTariffInLeiAndInEuro) {
    store.setStartup("displaytipe", "1");
    store.setStartup("state", "lei");
    DisplayPresenter p(store);
    const auto f = euroSession();
    // Lei texts apply the rate and the factor 1.19 and then round: 0.139 x 36000 x 1.19 = 5954.76
    // gives 5955.
    EXPECT_EQ(p.costLabel(f).text, "5955 lei");
    EXPECT_EQ(p.costLabel(f).color, (Rgb{0, 192, 0}));
    EXPECT_EQ(p.costLabel(f).toolTip, "Costul sesiunii curente");
    // Month: whole((3.4 + 0.139) x 1.19 x 36000) + 1000 lei of lei-priced sessions.
    // The unit is the currency sign beside the label, not in it: "152611 lei", not "lei lei".
    EXPECT_EQ(p.monthLabel(f).text, "152611");
    EXPECT_EQ(p.tariffStrip(f), "595 lei/1 min");
    EXPECT_EQ(p.currencyCaption(), "lei");

    p.switchCurrency(true);
    EXPECT_EQ(store.startup("state"), "$");
    EXPECT_EQ(p.currencyCaption(), "€");
    EXPECT_EQ(p.costLabel(f).text, "0.139 €");
    // In euro the factor 1.19 is not applied and the month's 1000 lei stay out: 3.4 + 0.139 =
    // 3.539.
    EXPECT_EQ(p.monthLabel(f).text, "3.539");
    EXPECT_EQ(p.tariffStrip(f), "0.0139 €/1 min");
}

TEST_F(Presenter, LeiTariffStaysInLeiWhateverTheSwitch) {
    store.setStartup("state", "lei");
    store.setStartup("displaytipe", "1");
    DisplayPresenter p(store);
    DisplayFigures f;
    f.euroTariff = false;
    f.rate = 41000;
    f.lineConnected = true;
    // A lei price is shown as it stands: neither the rate of 41000 nor the factor 1.19 touches it.
    // The 90 seconds are spelled out as 1m si 30 s.
    f.slot = TariffSlotInfo{500, 90};
    for (int pulses = 1; pulses <= 3; ++pulses) {
        f.sessionSum = 500.0 * pulses;
        EXPECT_EQ(p.costLabel(f).text, std::to_string(500 * pulses) + " lei");
    }
    // With false, for a lei tariff, the switch does not move on to euro: the stored state stays
    // lei, where true took it from lei to $.
    p.switchCurrency(false);
    EXPECT_EQ(store.startup("state"), "lei");
    EXPECT_EQ(p.costLabel(f).text, "1500 lei");
    EXPECT_EQ(p.tariffStrip(f), "500 lei/1m si 30 s");
    // Even a euro display setting shows a lei tariff in lei.
    store.setStartup("state", "$");
    p.reload();
    EXPECT_EQ(p.costLabel(f).text, "1500 lei");
    p.switchCurrency(false);
    EXPECT_EQ(store.startup("state"), "lei");
}

TEST_F(Presenter, CostLabelTogglesBetweenSessionAndTodayAndSaves) {
    store.setStartup("displaytipe", "1");
    store.setStartup("state", "$");
    DisplayPresenter p(store);
    const auto f = euroSession();
    EXPECT_EQ(p.costLabel(f).text, "0.139 €");
    p.toggleCostMode();
    EXPECT_EQ(store.startup("displaytipe"), "0");
    const LabelLook today = p.costLabel(f);
    EXPECT_EQ(today.text, "0.639 €");
    EXPECT_EQ(today.color, (Rgb{255, 255, 255}));
    EXPECT_EQ(today.toolTip, "Costul total astazi");
    p.toggleCostMode();
    EXPECT_EQ(store.startup("displaytipe"), "1");
}

TEST_F(Presenter, TimeLabelModes) {
    DisplayPresenter p(store);  // "showtotaltime" missing: session time
    auto f = euroSession();
    EXPECT_EQ(p.timeLabel(f, "").text, "00:10:00");
    EXPECT_EQ(p.timeLabel(f, "").color, (Rgb{192, 255, 192}));
    EXPECT_EQ(p.timeLabel(f, "").toolTip, "Timpul conexiunii curente");
    // Timed but not yet confirmed: the stopwatch already shows.
    f.sessionRunning = false;
    EXPECT_EQ(p.timeLabel(f, "").text, "00:10:00");
    f.lineConnected = false;
    EXPECT_EQ(p.timeLabel(f, "").text, "NECONECTAT");
    // A second argument that is not empty replaces the time or NECONECTAT, even in the total mode
    // during a running session, as checked further down.
    EXPECT_EQ(p.timeLabel(f, "Se conecteaza").text, "Se conecteaza");

    p.toggleTimeMode();
    EXPECT_EQ(store.startup("showtotaltime"), "1");
    f.lineConnected = true;
    f.sessionRunning = true;
    EXPECT_EQ(p.timeLabel(f, "").text, "02:05:30");
    EXPECT_EQ(p.timeLabel(f, "").color, (Rgb{255, 255, 255}));
    EXPECT_EQ(p.timeLabel(f, "").toolTip, "Timpul total astazi");
    EXPECT_EQ(p.timeLabel(f, "Se conecteaza").text, "Se conecteaza");
    p.toggleTimeMode();
    EXPECT_EQ(store.startup("showtotaltime"), "0");
}

TEST_F(Presenter, StatusPanelTexts) {
    store.setStartup("state", "$");
    DisplayPresenter p(store);
    auto f = euroSession();
    auto t = p.statusPanel(f);
    EXPECT_EQ(t.account, "Acasa");
    EXPECT_EQ(t.sum, "0.639 €");
    EXPECT_EQ(t.time, "02:05:30");
    EXPECT_EQ(t.interval, "0.0139 € la 1 min");
    EXPECT_EQ(t.speed, "Viteza:45333");

    // The figures still hold the ended session's 0.139 and ten minutes, but with the line down the
    // panel must leave them out and show the bare 0.5 and 01:55:30.
    f.lineConnected = f.sessionRunning = false;
    f.slot.reset();
    t = p.statusPanel(f);
    EXPECT_EQ(t.account, "Neconectat");
    EXPECT_EQ(t.sum, "0.5 €");
    EXPECT_EQ(t.time, "01:55:30");
    EXPECT_FALSE(t.interval);
    EXPECT_EQ(t.speed, "Viteza:0");  // the ended session's speed is not shown as if current
}

TEST_F(Presenter, MiniWindowFigures) {
    store.setStartup("state", "$");
    DisplayPresenter p(store);
    auto f = euroSession();
    f.sessionTimeText = "1:05:07";
    const MiniFigures s = p.miniFigures(f, true);
    EXPECT_EQ(s.hours, "01");
    EXPECT_EQ(s.minutes, "05");
    EXPECT_EQ(s.seconds, "07");
    EXPECT_EQ(s.cost, "0.139");
    EXPECT_TRUE(s.timeInWindowTextColour);
    EXPECT_EQ(s.costColor, (Rgb{255, 128, 0}));
    EXPECT_EQ(s.timeToolTip, "Timpul sesiunii curente");

    const MiniFigures d = p.miniFigures(f, false);
    // The session is added to the day with carry: 1:05:07 + 1:55:30 = 3:00:37.
    EXPECT_EQ(d.hours + ":" + d.minutes + ":" + d.seconds, "03:00:37");
    EXPECT_EQ(d.cost, "0.639");
    EXPECT_FALSE(d.timeInWindowTextColour);
    EXPECT_EQ(d.timeColor, (Rgb{0, 64, 64}));
    EXPECT_EQ(d.costColor, (Rgb{224, 224, 224}));
    EXPECT_EQ(d.costToolTip, "Costul de azi");

    std::string hh, mm, ss;
    splitTimeText("123:04:05", hh, mm, ss);
    EXPECT_EQ(hh + "|" + mm + "|" + ss, "123|04|05");

    // "displaytipemic" missing reads as 0: today's figures.
    EXPECT_FALSE(p.modes().miniSession);
    p.toggleMiniMode();
    EXPECT_EQ(store.startup("displaytipemic"), "1");
    p.toggleMiniMode();
    EXPECT_EQ(store.startup("displaytipemic"), "0");
}

TEST_F(Presenter, TrayTipIsCutAt63Characters) {
    store.setStartup("state", "$");
    DisplayPresenter p(store);
    DisplayFigures idle;
    idle.monthEuroSum = 3.4;
    EXPECT_EQ(p.trayTip(idle), "Zelvori v2.73 |Total 3.4 €");

    auto f = euroSession();
    f.sessionTimeText = "12:34:56";
    f.sessionSum = 123456.123456;
    const std::string tip = p.trayTip(f);
    // This expected start is 49 characters long, so the current cost comes through the cut at 63
    // whole.
    EXPECT_EQ(tip.rfind("12:34:56 Cost Curent:123456.123456 € Cost astazi:", 0), 0u);
    // 63 characters, the euro sign counting as one.
    EXPECT_EQ(tip, cutCharacters(tip, 63));
    // The euro sign takes three bytes in UTF-8, so a cut that counted bytes would leave a broken
    // sign at the end here.
    EXPECT_EQ(cutCharacters("ab€cd", 3), "ab€");
    EXPECT_EQ(cutCharacters("ab€cd", 2), "ab");
}

}  // namespace
}  // namespace zelvori

namespace zelvori {
namespace {

TEST_F(Presenter, ALoadedLeiTariffSwitchesADisplayInEuroToLei) {
    struct Case {
        const char* state;
        bool euroTariff;
        bool switched;
        const char* stateAfter;
    };
    // Only a display in euro that meets a lei tariff is switched. A display in lei stays so under
    // a euro tariff: loading one does not bring the euro back.
    const Case cases[] = {
        {"$", false, true, "lei"},
        {"lei", false, false, "lei"},
        {"$", true, false, "$"},
        {"lei", true, false, "lei"},
    };
    for (const Case& c : cases) {
        store.setStartup("state", c.state);
        DisplayPresenter p(store);
        EXPECT_EQ(p.followTariff(c.euroTariff), c.switched) << c.state << c.euroTariff;
        EXPECT_EQ(store.startup("state"), c.stateAfter);
        EXPECT_EQ(p.modes().showLei, std::string(c.stateAfter) == "lei");
    }
}

}  // namespace
}  // namespace zelvori
