#pragma once

#include <cstdint>
#include <iosfwd>

namespace zelvori::linesim {

struct DaemonOptions {
    std::int64_t stepMs = 500;  // $ZELVORI_LINESIM_STEP_MS or --step-ms
    bool detach = false;        // leave once listening, the daemon going on alone
};

// Runs the daemon: takes the per-user lock, listens on the owner-only socket
// and serves until SIGTERM or SIGINT. Returns the exit code. When a daemon
// already listens, returns 0 at once.
int runDaemon(const DaemonOptions& options, std::ostream& err);

}  // namespace zelvori::linesim
