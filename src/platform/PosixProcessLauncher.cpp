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

ProcessLauncher::Result PosixProcessLauncher::start(const std::vector<std::string>& argv,
                                                    const std::filesystem::path& workDir) {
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
    children_.push_back(pid);
    r.started = true;
    r.pid = pid;
    return r;
}

void PosixProcessLauncher::reapExited() {
    std::erase_if(children_, [](int pid) {
        int status = 0;
        const pid_t got = waitpid(pid, &status, WNOHANG);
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
