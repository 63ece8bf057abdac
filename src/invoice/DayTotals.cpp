/*
 * Loads today's saved sum and time and, when the saved day number differs from the current one,
 * records the new day and zeroes both in store and result.
 */
#include "invoice/DayTotals.h"

namespace zelvori {

DayTotals dayChange(SettingsStore& store, const LocalDateTime& now) {
    constexpr std::string_view S = SettingsStore::kStartup;
    DayTotals t;
    t.todaySum = store.number(S, "totaltoday");
    t.todayTime = store.get(S, "totaltimetoday");
    if (static_cast<int>(store.number(S, "lastday")) == now.day) return t;
    store.set(S, "lastday", std::to_string(now.day));
    t.todaySum = 0.0;
    t.todayTime = "00:00:00";
    t.changed = true;
    store.set(S, "totaltoday", "0");
    store.set(S, "totaltimetoday", "00:00:00");
    return t;
}

}  // namespace zelvori
