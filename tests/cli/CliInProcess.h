#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/CliContext.h"

namespace zelvori::test {

struct CliRun {
    int code;
    std::string out;
    std::string err;
};

// Runs zelvori-cli inside the test process and collects what it printed.
inline CliRun cli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = cli::runCli(args, out, err);
    return {code, out.str(), err.str()};
}

// The same with "now" read from the given clock.
inline CliRun cli(const std::vector<std::string>& args, const Clock& clock) {
    std::ostringstream out, err;
    const int code = cli::runCli(args, out, err, clock);
    return {code, out.str(), err.str()};
}

}  // namespace zelvori::test
