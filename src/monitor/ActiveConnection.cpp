/*
 * Answers questions about the first listed connection, asking the remote-access layer afresh on
 * each call and keeping nothing in between.
 */
#include "monitor/ActiveConnection.h"

#include <vector>

namespace zelvori {

std::optional<ras::RasHandle> firstConnection(ras::RasService& ras) {
    std::vector<ras::ConnectionInfo> conns;
    // A failed listing counts as no connection.
    if (ras.enumConnections(conns) != 0 || conns.empty()) return std::nullopt;
    return conns.front().handle;
}

bool firstConnectionUp(ras::RasService& ras) {
    const auto h = firstConnection(ras);
    if (!h) return false;
    ras::ConnectionStatus st;
    return ras.connectionStatus(*h, st) == 0 && st.state == ras::ConnState::Connected;
}

std::optional<ras::ConnectionStatistics> firstConnectionStatistics(ras::RasService& ras) {
    const auto h = firstConnection(ras);
    ras::ConnectionStatistics st;
    // The handle is tested first because the second test dereferences it.
    if (!h || ras.connectionStatistics(*h, st) != 0) return std::nullopt;
    return st;
}

}  // namespace zelvori
