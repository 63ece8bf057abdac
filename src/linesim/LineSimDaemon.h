#pragma once

#include <cstdint>
#include <iosfwd>

namespace zelvori::linesim {

struct DaemonOptions {
    static constexpr std::int64_t kDefaultIdleEndMs = 60'000;
    std::int64_t stepMs = 500;  // $ZELVORI_LINESIM_STEP_MS or --step-ms
    // With no client and no connection or dial for this long the daemon ends
    // ($ZELVORI_LINESIM_IDLE_MS or --idle-ms); 0: never.
    std::int64_t idleEndMs = kDefaultIdleEndMs;
    bool detach = false;  // leave once listening, the daemon going on alone
};

// Runs the daemon: takes the per-user lock, listens on the owner-only socket
// and serves until SIGTERM or SIGINT, or until nobody has needed it for the
// idle limit. Returns the exit code. When a daemon already listens, returns 0
// at once.
int runDaemon(const DaemonOptions& options, std::ostream& err);

}  // namespace zelvori::linesim
