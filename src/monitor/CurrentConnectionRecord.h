#pragma once

#include <string>

#include "platform/LocalDateTime.h"
#include "settings/SettingsStore.h"

namespace zelvori {

// The session under way as it is mirrored into section "CurentConexion", so
// that a session cut short can be written out at the next start.
struct CurrentConnectionValues {
    std::string sessionStartStamp;  // "dd.mm.yyyy hh:mm:ss"
    LocalDateTime now;
    std::string sessionTimeText;  // "h:mm:ss"
    double sessionAmount = 0.0;
    double connectionSpeed = 0.0;  // bits per second
    std::string connectionName;
};

// Writes the six values of the record; false when any write failed.
bool writeCurrentConnection(SettingsStore& store, const CurrentConnectionValues& v);

// The month's byte counters: the totals loaded at the session start plus the
// session's bytes.
bool writeMonthTraffic(SettingsStore& store, double monthReceivedAtStart, double monthSentAtStart,
                       double sessionReceived, double sessionSent);

}  // namespace zelvori
