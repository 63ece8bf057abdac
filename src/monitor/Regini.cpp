/*
 * Loads the stored counters and totals into one result for the window, writing some settings back
 * on the way. The order matters: the day change comes first, a first run then fixes the open
 * month, and only after that is the month change decided. Steps that belong elsewhere are called
 * through the seams, and an empty seam is skipped.
 */
#include "monitor/Regini.h"

#include "common/MonthNames.h"
#include "common/Text.h"
#include "extras/ProgramLookup.h"
#include "monitor/FormatBytes.h"
#include "tariff/AmountText.h"
#include "tariff/Duration.h"

namespace zelvori {

ReginiResult regini(SettingsStore& store, const LocalDateTime& now, FileTypeAssociations& assoc,
                    const ReginiSeams& seams) {
    ReginiResult r;
    constexpr std::string_view S = SettingsStore::kStartup;
    r.rate = store.number(S, "dolar");

    r.today = dayChange(store, now);
    r.totsum = leiWithVatNumber(r.today.todaySum, r.rate) + " lei";
    r.tottime = clockText(durationSeconds(r.today.todayTime));

    r.labeltreceived = "Primiti: " + FormatBytes(store.number(S, "totalrcv"));
    r.labeltsend = "Trimisi: " + FormatBytes(store.number(S, "totalsnd"));

    // The browser for Kestrany: refreshed at every load, HTM when HTML has none.
    store.setStartup("explorerpath", programForExtension(assoc, "html"));
    if (store.startup("explorerpath").empty()) {
        store.setStartup("explorerpath", programForExtension(assoc, "htm"));
    }

    r.direct = store.flag(S, "direct");
    r.billingDay = static_cast<int>(store.number(S, "theday"));
    r.showLei = store.startup("state") == "lei";
    r.currencyCaption = r.showLei ? "lei" : "€";

    r.monthLeiSum = store.number(S, "totalsum");
    r.monthEuroSum = store.number(S, "totalsumdol");
    r.monthTime = store.startup("totaltime");
    r.openMonth = store.startup("Curentmonth");
    r.openYear = static_cast<int>(store.number(S, "curyear"));
    r.runCounter = static_cast<int>(store.number(S, "runed"));

    if (r.runCounter == 0) {
        if (seams.firstRunModem) seams.firstRunModem();
        // Replaces the value read above, so that monthChangeDue below compares with the month just
        // opened and not with what the store held before the first run.
        r.openMonth = billingMonthOf(now, r.billingDay).name;
        store.setStartup("curentmonth", r.openMonth);
        store.setStartup("readed 2.66", "true");
        store.setStartup("readed 2.73", "true");
        if (seams.openManual) seams.openManual();
        if (seams.startWithDesktop) seams.startWithDesktop();
    }
    // Written after the first-run steps: if one of them throws, the counter stays at 0 and the
    // next load repeats them. The result keeps the number as read.
    store.setStartup("runed", std::to_string(r.runCounter + 1));

    // One rule for the settings load and the invoice side.
    r.monthChange = monthChangeDue(now, r.billingDay, r.openMonth, r.openYear);
    // The month totals in the result were copied before this call, so what the turnover writes to
    // the store does not show in them.
    if (r.monthChange != MonthChange::None && seams.monthTurnover) {
        seams.monthTurnover(r.monthChange);
    }
    return r;
}

}  // namespace zelvori
