#include "platform/PosixProcessLauncher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>

#include "platform/ProcessIdentity.h"

extern char** environ;

namespace zelvori {

namespace {

// A program's end as one number, the way a shell reports it.
int exitCodeOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

// How many unasked ends are kept: enough for the programs started between
// two questions, bounded for a process that starts programs for months.
constexpr std::size_t kEndsKept = 32;

}  // namespace

ProcessLauncher::Result PosixProcessLauncher::start(const std::vector<std::string>& argv,
                                                    const Options& options) {
    const std::filesystem::path& workDir = options.workDir;
    reapExited();
    Result r;
    if (argv.empty() || argv.front().empty()) {
        r.error = "no program given";
        return r;
    }
    for (const std::string& a : argv) {
        // c_str() would cut the word at the NUL and start some other program.
        if (a.find('\0') != std::string::npos) {
            r.error = "an argument holds a NUL character";
            return r;
        }
    }
    if (workDir.native().find('\0') != std::string::npos) {
        r.error = "the folder holds a NUL character";
        return r;
    }
    std::vector<char*> cargv;
    cargv.reserve(argv.size() + 1);
    for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (options.discardOutput) {
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    }
    // A folder that cannot be entered fails the start instead of running the
    // program somewhere else.
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&fa, workDir.c_str());
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, cargv[0], &fa, &attr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        r.error = std::strerror(rc);
        return r;
    }
    // A process id comes round again: an end remembered for it is not this one's.
    std::erase_if(ended_, [pid](const auto& e) { return e.first == pid; });
    children_.push_back(pid);
    r.started = true;
    r.pid = pid;
    return r;
}

ProcessLauncher::Status PosixProcessLauncher::status(int pid) {
    const auto told =
        std::find_if(ended_.begin(), ended_.end(), [pid](const auto& e) { return e.first == pid; });
    if (told != ended_.end()) {
        const int code = told->second;
        ended_.erase(told);
        return {Status::State::ended, code};
    }
    const auto child = std::find(children_.begin(), children_.end(), pid);
    if (child == children_.end()) return {};
    int waitStatus = 0;
    const pid_t got = waitpid(pid, &waitStatus, WNOHANG);
    if (got == 0) return {Status::State::running, -1};
    children_.erase(child);
    if (got != pid) return {};
    return {Status::State::ended, exitCodeOf(waitStatus)};
}

void PosixProcessLauncher::remember(int pid, int exitCode) {
    ended_.emplace_back(pid, exitCode);
    if (ended_.size() > kEndsKept) ended_.pop_front();
}

void PosixProcessLauncher::reapExited() {
    std::erase_if(children_, [this](int pid) {
        int waitStatus = 0;
        const pid_t got = waitpid(pid, &waitStatus, WNOHANG);
        if (got == pid) remember(pid, exitCodeOf(waitStatus));
        return got == pid || got < 0;
    });
}

bool PosixProcessLauncher::terminate(int pid) {
    reapExited();
    if (pid <= 0 || std::find(children_.begin(), children_.end(), pid) == children_.end())
        return false;
    return ::kill(pid, SIGTERM) == 0;
}

std::string PosixProcessLauncher::selfIdentity() const {
    const auto me = currentProcessIdentity();
    return me ? me->text() : std::string();
}

}  // namespace zelvori
