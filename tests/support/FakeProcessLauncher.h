#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/ProcessLauncher.h"

namespace zelvori::test {

// Records every argument vector it is asked to start and the folder it was to
// start in; programs named in `failing` fail to start.
class FakeProcessLauncher final : public ProcessLauncher {
public:
    using ProcessLauncher::start;
    Result start(const std::vector<std::string>& argv,
                 const std::filesystem::path& workDir) override {
        asked.push_back(argv);
        workDirs.push_back(workDir);
        if (!argv.empty() && failing.count(argv.front()) != 0) return {false, -1, "refused"};
        started.push_back(argv);
        return {true, nextPid++, {}};
    }
    void reapExited() override { ++reaps; }
    bool terminate(int pid) override {
        terminated.push_back(pid);
        return pid >= 4000 && pid < nextPid;
    }
    std::string selfIdentity() const override { return identity; }

    std::vector<std::vector<std::string>> asked;
    std::vector<std::filesystem::path> workDirs;  // one for each of `asked`
    std::vector<std::vector<std::string>> started;
    std::set<std::string> failing;
    std::vector<int> terminated;
    int reaps = 0;
    int nextPid = 4000;
    std::string identity;  // what selfIdentity() answers; empty: none
};

}  // namespace zelvori::test
