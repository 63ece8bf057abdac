#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zelvori {

// Starts programs from an argument vector. argv[0] is the program: a path when
// it holds a "/", else a name looked up in PATH. No shell ever sees the words.
class ProcessLauncher {
public:
    struct Result {
        bool started = false;
        int pid = -1;
        std::string error;  // why it did not start, for the user or a log
    };

    virtual ~ProcessLauncher() = default;
    // workDir: the folder the program starts in; empty keeps ours.
    virtual Result start(const std::vector<std::string>& argv,
                         const std::filesystem::path& workDir) = 0;
    Result start(const std::vector<std::string>& argv) { return start(argv, {}); }
    // Collects programs started earlier that have ended, so that none lingers
    // as a zombie while the starting process lives on.
    virtual void reapExited() = 0;
    // Asks a program this launcher started, and that has not ended yet, to end
    // (SIGTERM). Any other process id is refused, so a recycled id can never
    // reach a stranger. False when refused or the signal failed.
    virtual bool terminate(int pid) = 0;
    // A text naming this process, for a program it starts that must not
    // outlive it whatever ends this one (Kestrany's --starter); empty when
    // the platform cannot name it.
    virtual std::string selfIdentity() const { return {}; }
};

}  // namespace zelvori
