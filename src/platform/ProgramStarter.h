#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zelvori {

// Starts a program from an argument vector (never through a shell) and does
// not wait for it.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // False when the program could not be started.
    virtual bool start(const std::vector<std::string>& argv,
                       const std::filesystem::path& workDir) = 0;
};

}  // namespace zelvori
