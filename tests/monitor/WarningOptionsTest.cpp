// The settings of the money warnings and the sounds, by the options' rules.

#include "monitor/WarningOptions.h"

#include <gtest/gtest.h>

#include <memory>

#include "TempDir.h"
#include "common/Text.h"
#include "platform/Registry.h"

namespace zelvori {
namespace {

constexpr std::string_view S = SettingsStore::kStartup;

// GoogleTest builds a new fixture for each test, so the store is opened afresh every time. The
// registry pointer must stay declared before the store, which is initialised from it.
class WarningOptionsTest : public ::testing::Test {
protected:
    test::TempConfigHome home;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};
};

TEST_F(WarningOptionsTest, TheKeysReadAsTheWarningsUseThem) {
    // Matching is case-sensitive: "True" in the last row leaves the warnings off and does not
    // select the popup. In these rows the mode follows vizuala, since audio differs between the
    // first and third while both give Sound. An unknown tip such as "latimp" gives None. An empty
    // lasuma yields no step, but "0" still counts as a value.
    struct Case {
        const char *notificare, *audio, *vizuala, *tip, *lasuma;
        bool on;
        WarningMode mode;
        WarningKind kind;
        bool step;
    } cases[] = {
        // The first-run defaults: off, both modes "false" (a sound), a step.
        {"false", "False", "false", "lasuma", "10000", false, WarningMode::Sound, WarningKind::Step,
         true},
        {"true", "false", "true", "lasumatotala", "", true, WarningMode::Popup,
         WarningKind::MonthLimit, false},
        {"true", "true", "false", "latimp", "0", true, WarningMode::Sound, WarningKind::None, true},
        {"True", "true", "True", "lasuma", "1", false, WarningMode::Sound, WarningKind::Step, true},
    };
    // The rows share one store, so each writes all five keys; a key left out would keep the
    // previous row's value.
    for (const Case& c : cases) {
        store.set(S, "notificare", c.notificare);
        store.set(S, "audio", c.audio);
        store.set(S, "vizuala", c.vizuala);
        store.set(S, "tip", c.tip);
        store.set(S, "lasuma", c.lasuma);
        const WarningOptions o = readWarningOptions(store);
        SCOPED_TRACE(std::string(c.notificare) + " " + c.vizuala + " " + c.tip);
        EXPECT_EQ(o.on, c.on);
        EXPECT_EQ(o.mode, c.mode);
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.stepEuro.has_value(), c.step);
    }
}

TEST_F(WarningOptionsTest, TheOptionButtonsWriteBothKeys) {
    // The two keys are written as opposites, so switching the mode must also reset the one that
    // was on before.
    setWarningMode(store, WarningMode::Popup);
    EXPECT_EQ(store.get(S, "audio"), "false");
    EXPECT_EQ(store.get(S, "vizuala"), "true");
    setWarningMode(store, WarningMode::Sound);
    EXPECT_EQ(store.get(S, "audio"), "true");
    EXPECT_EQ(store.get(S, "vizuala"), "false");
    setWarningKind(store, WarningKind::MonthLimit);
    EXPECT_EQ(store.get(S, "tip"), "lasumatotala");
    setWarningKind(store, WarningKind::Step);
    EXPECT_EQ(store.get(S, "tip"), "lasuma");
    setWarningsOn(store, true);
    EXPECT_EQ(store.get(S, "notificare"), "true");
}

// What the step box shows after a change, and shows again at the next
// start-up from the stored euro.
TEST_F(WarningOptionsTest, TheStepBoxKeepsTheLeiTheUserTyped) {
    // An empty or zero entry falls back to the pulse price, cut and not rounded: 1014.7 gives 1014
    // at the rate of 41000, and 0.05831 gives 0.05 at 4.9.
    struct Case {
        const char* typed;
        double rate, pulseLei;
        const char *box, *boxAtStart;
    } cases[] = {
        {"2", 41000, 1014.7, "2", "2"},  // 0.000041 euro: four decimals would keep none
        {"5", 41000, 1014.7, "5", "5"},
        {"1500", 41000, 1014.7, "1500", "1500"},
        {"12345678", 41000, 1014.7, "1234567", "1234567"},  // the first 7 characters
        {"", 41000, 1014.7, "1014", "1014"},                // one pulse, whole lei
        {"0", 41000, 1014.7, "1014", "1014"},
        {"0", 4.9, 0.05831, "0.05", "0.05"},  // at the new leu, to the ban
        {"0.15", 4.9, 0.05831, "0.15", "0.15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " at " + formatGeneral(c.rate));
        // enterStep has to run first, because stepBoxText rebuilds its text from what was just
        // stored. Both need the same rate, or the lei would not come back as typed.
        EXPECT_EQ(enterStep(store, c.typed, c.rate, c.pulseLei), c.box);
        EXPECT_EQ(stepBoxText(store, c.rate), c.boxAtStart);
        // A plain decimal, as the store keeps numbers.
        EXPECT_EQ(store.get(S, "lasuma").find('E'), std::string::npos) << store.get(S, "lasuma");
    }
}

TEST_F(WarningOptionsTest, WithoutARateNothingIsStored) {
    // Known values are stored first so that an unwanted write would show up below.
    store.set(S, "lasuma", "0.5");
    store.set(S, "lasumatotala", "7");
    // A rate of 0 allows no conversion between lei and euro, so the typed text comes back as it is
    // and the stored amounts stay untouched.
    EXPECT_EQ(enterStep(store, "20", 0, 0), "20");
    EXPECT_EQ(enterLimit(store, "20", 0), "20");
    EXPECT_EQ(store.get(S, "lasuma"), "0.5");
    EXPECT_EQ(store.get(S, "lasumatotala"), "7");
}

TEST_F(WarningOptionsTest, TheLimitBoxTakesUpToTenMillionLei) {
    // The upper bound is inclusive: 10000000 is kept, while 10000001 drops to 0 instead of being
    // clamped. The two texts can differ: at 4.9 the box shows 60 right after typing but 60.00 when
    // rebuilt from the store.
    struct Case {
        const char *typed, *box, *boxAtStart;
        double rate;
    } cases[] = {
        {"", "0", "0", 41000},
        {"2", "2", "2", 41000},
        {"250000", "250000", "250000", 41000},
        {"10000000", "10000000", "10000000", 41000},
        {"10000001", "0", "0", 41000},
        {"60", "60", "60.00", 4.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(enterLimit(store, c.typed, c.rate), c.box);
        EXPECT_EQ(limitBoxText(store, c.rate), c.boxAtStart);
    }
}

TEST_F(WarningOptionsTest, TheChosenSoundsAndTheirDefaults) {
    const std::filesystem::path folder = "/opt/ZELVORI";
    // The test creates none of these sound files and compares only the paths, so the expectations
    // depend on the setters accepting files that do not exist.
    chooseSound(store, SoundChoice::Alert, "", folder);
    EXPECT_EQ(soundFile(store, SoundChoice::Alert), "/opt/ZELVORI/alerta.mp3");
    chooseSound(store, SoundChoice::Alert, "/home/ana/Muzica/sonerie veche.ogg", folder);
    EXPECT_EQ(store.get(S, "sunet"), "/home/ana/Muzica/sonerie veche.ogg");

    // Ticked keeps a sound chosen before; cleared means none.
    chooseSound(store, SoundChoice::Connect, "/home/ana/salut.wav", folder);
    setSessionSoundOn(store, SoundChoice::Connect, true, folder);
    EXPECT_EQ(store.get(S, "soundconnect"), "/home/ana/salut.wav");
    setSessionSoundOn(store, SoundChoice::Connect, false, folder);
    EXPECT_EQ(store.get(S, "soundconnect"), "");
    // Unticking replaced the chosen path with an empty value, so ticking again has nothing to keep
    // and takes the default from the program folder; salut.wav does not return.
    setSessionSoundOn(store, SoundChoice::Connect, true, folder);
    EXPECT_EQ(store.get(S, "soundconnect"), "/opt/ZELVORI/connect.wav");
    // An empty choice means the default sound here, not silence; silence came from unticking
    // above.
    chooseSound(store, SoundChoice::Disconnect, "", folder);
    EXPECT_EQ(store.get(S, "sounddisconnect"), "/opt/ZELVORI/disconnect.wav");
}

}  // namespace
}  // namespace zelvori
