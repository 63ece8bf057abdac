#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ProcessLauncher.h"

namespace zelvori::test {

// Records every argument vector it is asked to start and how; programs named
// in `failing` fail to start. A started program has ended with exit code 0
// unless `statuses` says otherwise for its pid.
class FakeProcessLauncher final : public ProcessLauncher {
public:
    using ProcessLauncher::start;
    Result start(const std::vector<std::string>& argv, const Options& options) override {
        asked.push_back(argv);
        workDirs.push_back(options.workDir);
        discardedOutput.push_back(options.discardOutput);
        if (!argv.empty() && failing.count(argv.front()) != 0) return {false, -1, "refused"};
        started.push_back(argv);
        return {true, nextPid++, {}};
    }
    Status status(int pid) override {
        ++statusAsks;
        if (onStatus) onStatus(pid);
        const auto it = statuses.find(pid);
        if (it != statuses.end()) return it->second;
        if (pid >= 4000 && pid < nextPid) return {Status::State::ended, 0};
        return {};
    }
    void reapExited() override { ++reaps; }
    bool terminate(int pid) override {
        terminated.push_back(pid);
        return pid >= 4000 && pid < nextPid;
    }
    std::string selfIdentity() const override { return identity; }

    std::vector<std::vector<std::string>> asked;
    std::vector<std::filesystem::path> workDirs;  // one for each of `asked`
    std::vector<bool> discardedOutput;            // one for each of `asked`
    std::vector<std::vector<std::string>> started;
    std::set<std::string> failing;
    std::map<int, Status> statuses;         // what status() answers for a pid
    std::function<void(int pid)> onStatus;  // called on each status() question
    std::vector<int> terminated;
    int statusAsks = 0;
    int reaps = 0;
    int nextPid = 4000;
    std::string identity;  // what selfIdentity() answers; empty: none
};

}  // namespace zelvori::test
