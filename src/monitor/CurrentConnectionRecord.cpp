#include "monitor/CurrentConnectionRecord.h"

#include "common/Text.h"

namespace zelvori {
namespace {

std::string epochSecondsText(std::int64_t utcMs) {
    const std::int64_t s = utcMs / 1000 - (utcMs % 1000 < 0 ? 1 : 0);
    return std::to_string(s);
}

}  // namespace

bool writeCurrentConnection(SettingsStore& store, const CurrentConnectionValues& v) {
    constexpr std::string_view C = SettingsStore::kCurentConexion;
    // One transaction: a program killed while writing leaves the whole
    // previous record or the whole new one, never a start without its account.
    return store.registry().atomically([&] {
        bool ok = store.set(C, "starttime", v.sessionStartStamp);
        // Written with its text every time, so that it never outlives it.
        ok = store.set(C, "startutc",
                       v.sessionStartUtcMs ? epochSecondsText(*v.sessionStartUtcMs) : "") &&
             ok;
        ok = store.set(C, "StopTime", v.now.dateTimeText()) && ok;
        ok = store.set(C, "stoputc", epochSecondsText(v.nowUtcMs)) && ok;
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
