// Stands in for Zelvori as Kestrany's starter: starts Kestrany through the
// process launcher with --starter naming this process, writes Kestrany's pid
// to PIDFILE, then waits to be killed. With --via-child the start is made by a
// child that leaves at once, as a launcher that forks twice would do it, so
// that Kestrany's parent is not its starter.
//
// Usage: kestrany_starter KESTRANY PIDFILE [--via-child]
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/PosixProcessLauncher.h"

namespace {

int startAndRecord(const char* kestrany, const char* pidFile, const std::string& starter) {
    zelvori::PosixProcessLauncher launcher;
    const auto r = launcher.start({kestrany, "--starter", starter});
    if (!r.started) {
        std::fprintf(stderr, "kestrany_starter: %s\n", r.error.c_str());
        return 1;
    }
    const std::string tmp = std::string(pidFile) + ".tmp";
    std::ofstream(tmp) << r.pid << "\n";
    std::filesystem::rename(tmp, pidFile);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 64;
    const bool viaChild = argc > 3 && std::strcmp(argv[3], "--via-child") == 0;
    const std::string me = zelvori::PosixProcessLauncher().selfIdentity();
    if (me.empty()) return 2;
    if (viaChild) {
        const pid_t child = fork();
        if (child < 0) return 1;
        if (child == 0) _exit(startAndRecord(argv[1], argv[2], me));
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    } else if (startAndRecord(argv[1], argv[2], me) != 0) {
        return 1;
    }
    for (;;) pause();
}
