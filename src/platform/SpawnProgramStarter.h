#pragma once

#include "platform/ProgramStarter.h"

namespace zelvori {

// Starts the program detached (a double fork, so no zombie is left behind and
// nobody's SIGCHLD handling is touched) and reports whether exec succeeded.
class SpawnProgramStarter final : public ProgramStarter {
public:
    bool start(const std::vector<std::string>& argv,
               const std::filesystem::path& workDir) override;
};

}  // namespace zelvori
