#pragma once

#include <optional>

#include "platform/ras/RasService.h"

namespace zelvori {

// The connection a session times is the first one the remote-access layer
// lists: the program watches one line.
std::optional<ras::RasHandle> firstConnection(ras::RasService& ras);
// Whether the first connection is up (connected, not dialling or dropping).
bool firstConnectionUp(ras::RasService& ras);
// The first connection's statistics; none without a connection or an answer.
std::optional<ras::ConnectionStatistics> firstConnectionStatistics(ras::RasService& ras);

}  // namespace zelvori
