#pragma once

#include <deque>
#include <utility>
#include <vector>

#include "platform/ProcessLauncher.h"

namespace zelvori {

// posix_spawn in a session of its own, so that the programs outlive the one
// that started them and are not in its process group when that one is ended.
class PosixProcessLauncher final : public ProcessLauncher {
public:
    using ProcessLauncher::start;
    Result start(const std::vector<std::string>& argv, const Options& options) override;
    Status status(int pid) override;
    void reapExited() override;
    bool terminate(int pid) override;
    std::string selfIdentity() const override;

private:
    void remember(int pid, int exitCode);

    std::vector<int> children_;
    // Ends collected before anyone asked: the latest few, oldest first.
    std::deque<std::pair<int, int>> ended_;
};

}  // namespace zelvori
