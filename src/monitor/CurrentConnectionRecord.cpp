#include "monitor/CurrentConnectionRecord.h"

#include "common/Text.h"

namespace zelvori {

bool writeCurrentConnection(SettingsStore& store, const CurrentConnectionValues& v) {
    constexpr std::string_view C = SettingsStore::kCurentConexion;
    // One transaction: a program killed while writing leaves the whole
    // previous record or the whole new one, never a start without its account.
    return store.registry().atomically([&] {
        bool ok = store.set(C, "starttime", v.sessionStartStamp);
        ok = store.set(C, "StopTime", v.now.dateTimeText()) && ok;
        ok = store.set(C, "timespend", v.sessionTimeText) && ok;
        ok = store.set(C, "suma", formatRounded(v.sessionAmount, 4)) && ok;
        ok = store.set(C, "ispeed", formatGeneral(v.connectionSpeed)) && ok;
        ok = store.set(C, "cont", v.connectionName) && ok;
        return ok;
    });
}

bool writeMonthTraffic(SettingsStore& store, double monthReceivedAtStart, double monthSentAtStart,
                       double sessionReceived, double sessionSent) {
    bool ok = store.setStartup("totalsnd", formatGeneral(monthSentAtStart + sessionSent));
    ok = store.setStartup("totalrcv", formatGeneral(monthReceivedAtStart + sessionReceived)) && ok;
    return ok;
}

}  // namespace zelvori
