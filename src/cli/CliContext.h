#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/ProgramFolders.h"
#include "platform/Registry.h"

namespace zelvori::cli {

// What every command gets: its arguments (after the command word), the
// streams, the folders and the store, opened on first use.
class CliContext {
public:
    CliContext(std::vector<std::string> args, std::ostream& out, std::ostream& err,
               ProgramFolders folders, const Clock& clock);

    const std::vector<std::string>& args() const { return args_; }
    std::ostream& out() const { return out_; }
    std::ostream& err() const { return err_; }
    // The installation folder and the user's folder (invoices, own tariffs).
    const ProgramFolders& folders() const { return folders_; }
    // What "now" is for the commands that ask.
    const Clock& clock() const { return clock_; }

    // The per-user store; null (with the reason printed) when it cannot be opened.
    Registry* registry();

private:
    std::vector<std::string> args_;
    std::ostream& out_;
    std::ostream& err_;
    ProgramFolders folders_;
    const Clock& clock_;
    std::unique_ptr<Registry> registry_;
    bool triedRegistry_ = false;
};

// Exit codes shared by the commands.
constexpr int kExitOk = 0;
constexpr int kExitFound = 1;  // a check found something, or a value is missing
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 3;

struct CliCommand {
    std::string_view name;
    std::string_view summary;
    std::string_view help;  // full usage text, shown by --help
    std::function<int(CliContext&)> run;
};

// Every command of the tool, in the order --help lists them.
const std::vector<CliCommand>& commands();

// The whole tool: args without the program name, on the system clock.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The same on another clock.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const Clock& clock);

bool wantsHelp(const std::vector<std::string>& args);

}  // namespace zelvori::cli
