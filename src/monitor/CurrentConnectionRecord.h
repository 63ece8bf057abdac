#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/LocalDateTime.h"
#include "settings/SettingsStore.h"

namespace zelvori {

// The session under way as it is mirrored into section "CurentConexion", so
// that a session cut short can be written out at the next start.
struct CurrentConnectionValues {
    std::string sessionStartStamp;  // "dd.mm.yyyy hh:mm:ss"
    // The instants the two texts read, so that a program started again in
    // another time zone knows them: none while the start is unknown.
    std::optional<std::int64_t> sessionStartUtcMs;
    LocalDateTime now;
    std::int64_t nowUtcMs = 0;
    std::string sessionTimeText;  // "h:mm:ss"
    double sessionAmount = 0.0;
    double connectionSpeed = 0.0;  // bits per second
    std::string connectionName;
};

// Writes the values of the record; false when any write failed.
bool writeCurrentConnection(SettingsStore& store, const CurrentConnectionValues& v);

// The month's byte counters: the totals loaded at the session start plus the
// session's bytes.
bool writeMonthTraffic(SettingsStore& store, double monthReceivedAtStart, double monthSentAtStart,
                       double sessionReceived, double sessionSent);

}  // namespace zelvori
