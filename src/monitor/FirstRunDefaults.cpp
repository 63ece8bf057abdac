#include "monitor/FirstRunDefaults.h"

#include "common/MonthNames.h"
#include "common/Text.h"
#include "platform/RegistryAccess.h"

namespace zelvori {

std::vector<DefaultRow> firstRunDefaults(const FirstRunContext& c) {
    constexpr std::string_view S = SettingsStore::kStartup;
    constexpr std::string_view C = SettingsStore::kCurentConexion;
    const std::string folder = c.programFolder;
    auto v = [](std::string s) { return std::optional<std::string>(std::move(s)); };
    return {
        {1, S, "soundconnect", false, v(folder + "/connect.wav")},
        {2, S, "sounddisconnect", false, v(folder + "/disconnect.wav")},
        {3, S, "checktime", false, v("0")},
        {4, C, "starttime", false, v(c.sessionStartText)},
        {5, C, "StopTime", false, v(c.now.dateTimeText())},
        {6, C, "timespend", false, v(c.sessionTimeText)},
        {7, C, "suma", false, v(formatRounded(c.sessionAmount, 4))},
        {8, C, "ispeed", false, v(formatGeneral(c.connectionSpeed))},
        {9, C, "cont", false, v(c.connectionName)},
        {10, S, "displaytipe", false, v("1")},
        {11, S, "showtotaltime", false, v("0")},
        {12, S, "displaytipemic", false, v("1")},
        {13, S, "lastday", false, v(std::to_string(c.now.day))},
        {14, S, "totaltoday", false, v("0")},
        {15, S, "totaltimetoday", false, v("00:00:00")},
        {16, S, "totalsumdol", false, v("0")},
        {17, S, "state", false, v("$")},
        // Lei of today (RON), not the old leu the first rates were written in.
        {18, S, "dolar", false, v(std::string(kDefaultEuroRate))},
        {19, S, "niv transparenta", false, v("50")},
        {20, S, "cc", false, v("false")},
        {21, S, "transparent", false, v("false")},
        {22, S, "pingtime", false, v("5")},
        {23, S, "webpage", false, v(std::string(kProductWebSite))},
        {24, S, "last update", true, v("7")},
        {25, S, "pingadress", false, v(std::string(kDefaultProbeAddress))},
        {26, S, "last", false, v("0")},
        {27, S, "online", false, v("false")},
        {28, S, "all", false, v("false")},
        {29, S, "inact", false, v("false")},
        {30, S, "theday", false, std::nullopt},
        {31, S, "totalsum", false, v("0")},
        {32, S, "totaltime", false, v("0:00:00")},
        {33, S, "autoupdate", false, v("false")},
        {34, S, "curentmonth", false, v(getluna(c.now.month))},
        {35, S, "runed", true, v("0")},
        {36, S, "showonconect", false, v("true")},
        {37, S, "readed 2.66", true, v("true")},
        {38, S, "readed 2.73", true, v("true")},
        {39, S, "notificare", false, v("false")},
        {40, S, "tip", false, v("lasuma")},
        {41, S, "lasuma", false, v("10000")},
        {42, S, "lasumatotala", false, v("0")},
        {43, S, "showtotal", true, v("true")},
        {44, S, "stayontop", false, v("true")},
        {45, S, "audio", false, v("False")},
        {46, S, "vizuala", false, v("false")},
        {47, S, "temporizare", false, v("false")},
        {48, S, "timpstop", false, v("0:00:00")},
        {49, S, "stopsum", false, v("30000")},
        {50, S, "tiptemporizare", false, v("ceas")},
        {51, S, "laora", false, v("00:00:00")},
        {52, S, "curyear", false, v(std::to_string(c.now.year))},
        {53, S, "remember", false, v("false")},
        {54, S, "startminimize", false, v("true")},
        {55, S, "sunet", false, v(folder + "/alerta.mp3")},
        {56, S, "showme", false, v("false")},
        {57, S, "oprit", false, v("true")},
        {58, S, "direct", false, v("false")},
        {59, S, "smallleft", false, v("12120")},
        {60, S, "smalltop", false, v("11145")},
        {61, S, "bigleft", false, v("4260")},
        {62, S, "bigtop", false, v("3345")},
        {63, S, "explorerpath", false, v(c.browserCommand)},
        {64, S, "startexplorer", false, v("false")},
        {65, S, "onstart", false, v("true")},
    };
}

std::vector<std::string> applyFirstRunDefaults(SettingsStore& store, const FirstRunContext& ctx) {
    // Filled inside the transaction but returned after it, so the caller puts its question to the
    // user without holding the transaction open.
    std::vector<std::string> ask;
    // One transaction: one wait for the disk for them all.
    store.registry().atomically([&] {
        for (const DefaultRow& row : firstRunDefaults(ctx)) {
            // A present key keeps the user's value unless the row is an "always" one: a stored
            // "dolar" stays, while "last update" goes back to "7".
            if (!row.always && store.has(row.section, row.key)) continue;
            // Checked after the presence test, so a key without a default is reported only while
            // it is missing. Nothing is written for it here.
            if (!row.value) {
                ask.emplace_back(row.key);
                continue;
            }
            // Written through the registry path, as the first-run block does.
            SaveSettingString(store.registry(), RegRoot::HKEY_CURRENT_USER,
                              SettingsStore::sectionPath(row.section), row.key, *row.value);
        }
        return true;
    });
    return ask;
}

// Fills in "runed" and "readed 2.73" as well when they are missing, so firstRunDue has to be
// consulted before this call; afterwards the first-run block no longer counts as due.
void restoreMissingDefaults(SettingsStore& store, const FirstRunContext& ctx) {
    // One transaction, so one wait for the disk however many are missing: a
    // store with few keys would otherwise hold up the window's first paint.
    store.registry().atomically([&] {
        for (const DefaultRow& row : firstRunDefaults(ctx)) {
            // The "always" flag is deliberately not consulted: a present "last update" keeps its
            // number, where the first-run pass would reset it. A missing "theday" is skipped,
            // since there is no value to write and nobody is asked here.
            if (!row.value || store.has(row.section, row.key)) continue;
            SaveSettingString(store.registry(), RegRoot::HKEY_CURRENT_USER,
                              SettingsStore::sectionPath(row.section), row.key, *row.value);
        }
        return true;
    });
}

}  // namespace zelvori
