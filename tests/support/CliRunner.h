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

}  // namespace zelvori::test
