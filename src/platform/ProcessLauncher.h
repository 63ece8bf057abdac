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
    struct Options {
        std::filesystem::path workDir;  // the folder the program starts in; empty keeps ours
        // Its standard output and error go nowhere: for a daemon, which must
        // neither write into our terminal nor hold our output pipes open.
        bool discardOutput = false;
    };
    // How a program this launcher started is doing, asked without waiting.
    struct Status {
        enum class State {
            running,
            ended,
            unknown,  // not started here, or its end was told already
        };
        State state = State::unknown;
        int exitCode = -1;  // once ended: its exit status, or 128 + the signal that ended it
    };

    virtual ~ProcessLauncher() = default;
    virtual Result start(const std::vector<std::string>& argv, const Options& options) = 0;
    Result start(const std::vector<std::string>& argv, const std::filesystem::path& workDir) {
        return start(argv, Options{workDir, false});
    }
    Result start(const std::vector<std::string>& argv) { return start(argv, Options{}); }
    // Whether a program started here still runs. Its end is told once, and
    // that collects it; a program that ended unasked is remembered for a while.
    virtual Status status(int pid) = 0;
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
