#pragma once

#include <vector>

#include "platform/ProcessLauncher.h"

namespace zelvori {

// posix_spawn in a session of its own, so that the programs outlive the one
// that started them and are not in its process group when that one is ended.
class PosixProcessLauncher final : public ProcessLauncher {
public:
    using ProcessLauncher::start;
    Result start(const std::vector<std::string>& argv,
                 const std::filesystem::path& workDir) override;
    void reapExited() override;
    bool terminate(int pid) override;
    std::string selfIdentity() const override;

private:
    std::vector<int> children_;
};

}  // namespace zelvori
