/*
 * Runs a program as a grandchild and learns through a close-on-exec pipe whether exec took place.
 * The middle child exits at once and is reaped here, so the caller waits only until the grandchild
 * has exec'd or failed.
 */
#include "platform/SpawnProgramStarter.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace zelvori {

bool SpawnProgramStarter::start(const std::vector<std::string>& argv,
                                const std::filesystem::path& workDir) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // Filled before the fork, as a child forked from a threaded process must not allocate; the
    // pointers borrow from argv.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // The grandchild writes errno here when exec fails; a clean close means it ran.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (child == 0) {
        ::close(fds[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        // A failed second fork writes nothing to the pipe, so only this exit status reports it.
        if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
        if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) {
            const int err = errno;
            (void)!::write(fds[1], &err, sizeof err);
            ::_exit(127);
        }
        ::execvp(args[0], args.data());
        const int err = errno;
        (void)!::write(fds[1], &err, sizeof err);
        ::_exit(127);
    }
    ::close(fds[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t n;
    // Returns 0 once no write end is left open, hence the parent's own close above; an errno
    // arriving instead means chdir or exec failed.
    while ((n = ::read(fds[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    ::close(fds[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

}  // namespace zelvori
