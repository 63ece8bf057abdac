#include "monitor/Regini.h"

#include "common/Text.h"
#include "monitor/FormatBytes.h"
#include "tariff/AmountText.h"
#include "tariff/Duration.h"
#include "tariff/MonthNames.h"

namespace zelvori {

MonthChange decideMonthChange(std::string_view openMonthName, int openYear, int billingDay,
                              const LocalDateTime& now) {
    // One rule for the settings load and the invoice side.
    return monthChangeDue(now, billingDay, std::string(openMonthName), openYear);
}

std::string firstBillingMonthName(int billingDay, const LocalDateTime& now) {
    if (billingDay > 21 && now.day >= billingDay) return getluna(now.month + 1);
    return getluna(now.month);
}

DayTotals dayChange(SettingsStore& store, const LocalDateTime& now) {
    DayTotals t;
    t.todaySum = store.number(SettingsStore::kStartup, "totaltoday");
    t.todayTime = store.startup("totaltimetoday");
    if (static_cast<int>(Val(store.startup("lastday"))) != now.day ||
        store.startup("lastday").empty()) {
        store.setStartup("lastday", std::to_string(now.day));
        t.todaySum = 0.0;
        t.todayTime = "00:00:00";
        t.changed = true;
        store.setStartup("totaltoday", "0");
        store.setStartup("totaltimetoday", "00:00:00");
    }
    return t;
}

ReginiResult regini(SettingsStore& store, const LocalDateTime& now, const FileTypeLookup& lookup,
                    const ReginiSeams& seams) {
    ReginiResult r;
    constexpr std::string_view S = SettingsStore::kStartup;
    r.rate = store.number(S, "dolar");

    r.today = dayChange(store, now);
    r.totsum = formatGeneral(whole(r.today.todaySum * r.rate * kVat)) + " lei";
    r.tottime = clockText(durationSeconds(r.today.todayTime));

    r.labeltreceived = "Primiti: " + FormatBytes(store.number(S, "totalrcv"));
    r.labeltsend = "Trimisi: " + FormatBytes(store.number(S, "totalsnd"));

    // The browser for Kestrany: refreshed at every load, HTM when HTML has none.
    store.setStartup("explorerpath", lookup.commandFor("html"));
    if (store.startup("explorerpath").empty()) {
        store.setStartup("explorerpath", lookup.commandFor("htm"));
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
        r.openMonth = firstBillingMonthName(r.billingDay, now);
        store.setStartup("curentmonth", r.openMonth);
        store.setStartup("readed 2.66", "true");
        store.setStartup("readed 2.73", "true");
        if (seams.openManual) seams.openManual();
        if (seams.startWithDesktop) seams.startWithDesktop();
    }
    store.setStartup("runed", std::to_string(r.runCounter + 1));

    r.monthChange = decideMonthChange(r.openMonth, r.openYear, r.billingDay, now);
    if (r.monthChange != MonthChange::None && seams.monthTurnover) {
        seams.monthTurnover(r.monthChange);
    }
    return r;
}

}  // namespace zelvori
