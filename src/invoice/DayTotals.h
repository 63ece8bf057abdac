#pragma once

#include <string>

#include "platform/LocalDateTime.h"
#include "settings/SettingsStore.h"

namespace zelvori {

struct DayTotals {
    double todaySum = 0.0;
    std::string todayTime = "00:00:00";
    bool changed = false;  // a new day: the totals were reset and saved
};

// Today's totals ("totaltoday", "totaltimetoday"); on the first call of a new
// day of the month ("lastday") they start again at 0. Only the day of the
// month is compared.
DayTotals dayChange(SettingsStore& store, const LocalDateTime& now);

}  // namespace zelvori
