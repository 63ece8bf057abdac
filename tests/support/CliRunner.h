#pragma once

#include <string>
#include <vector>

namespace zelvori::test {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a program with arguments (no shell) and collects its output.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& input = {});

// The same for a program that might never end: after limitMs it is killed
// (SIGKILL) and timedOut is set, so a test of a hang fails instead of hanging.
struct BoundedProcessResult : ProcessResult {
    bool timedOut = false;
};
BoundedProcessResult runProcessWithin(const std::vector<std::string>& argv, int limitMs);

}  // namespace zelvori::test
