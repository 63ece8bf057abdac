/*
 * Runs the command-line tool: runCli handles the options before the command name, finds the
 * command in the table and passes it the remaining arguments in a CliContext. The context carries
 * the streams, folders and clock, and opens the settings store only when a command asks for it.
 * Results go to out and complaints to err, and the returned number is the exit code.
 */
#include "cli/CliContext.h"

#include <ostream>
#include <system_error>

#include "platform/InstallDir.h"
#include "platform/SystemClock.h"

namespace zelvori::cli {

CliContext::CliContext(std::vector<std::string> args, std::ostream& out, std::ostream& err,
                       ProgramFolders folders, const Clock& clock)
    : args_(std::move(args)), out_(out), err_(err), folders_(std::move(folders)), clock_(clock) {}

// Opens the store on the first call and gives null if that failed. The separate flag keeps a
// failed opening from being tried again and its messages from being printed twice.
Registry* CliContext::registry() {
    if (!triedRegistry_) {
        triedRegistry_ = true;
        auto opened = Registry::openDefault();
        if (!opened.warning.empty()) err_ << "zelvori-cli: " << opened.warning << "\n";
        if (!opened.error.empty()) err_ << "zelvori-cli: " << opened.error << "\n";
        registry_ = std::move(opened.registry);
    }
    return registry_.get();
}

bool wantsHelp(const std::vector<std::string>& args) {
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") return true;
    }
    return false;
}

namespace {

void printToolHelp(std::ostream& out) {
    out << "Usage: zelvori-cli [--home DIR] COMMAND [ARGS...]\n\n"
           "Zelvori's settings, tariffs and invoices from a terminal.\n\n"
           "Commands:\n";
    for (const auto& c : commands()) {
        // Pads names to 12 columns: a 7-letter name gets 5 spaces, and one of 12 or more gets a
        // single space.
        out << "  " << c.name << std::string(c.name.size() < 12 ? 12 - c.name.size() : 1, ' ')
            << c.summary << "\n";
    }
    out << "\nOptions:\n"
           "  --home DIR  installation folder, which must exist (default: the folder of\n"
           "              this program); when it was installed for every user, the\n"
           "              invoices and the user's own tariff files are read from\n"
           "              $XDG_DATA_HOME/Zelvori\n"
           "  --help      this text; COMMAND --help describes a command\n";
}

}  // namespace

// The other overload takes the clock from its caller, so a fixed time can be used there.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const SystemClock clock;
    return runCli(args, out, err, clock);
}

int runCli(const std::vector<std::string>& argsIn, std::ostream& out, std::ostream& err,
           const Clock& clock) {
    std::vector<std::string> args = argsIn;
    std::filesystem::path home = installDir();
    // Only options ahead of the command are read here; the first argument without "--" ends the
    // loop. A repeated --home replaces the earlier one.
    while (!args.empty() && args.front().starts_with("--")) {
        if (args.front() == "--home") {
            if (args.size() < 2) {
                err << "zelvori-cli: --home needs a folder\n";
                return kExitUsage;
            }
            home = args[1];
            // A mistyped folder would otherwise list nothing and look like an
            // empty installation.
            std::error_code ec;
            // With an error code these calls report failure as false instead of throwing.
            if (!std::filesystem::is_directory(home, ec)) {
                err << "zelvori-cli: --home " << home.string()
                    << (std::filesystem::exists(home, ec) ? ": not a folder\n"
                                                          : ": no such folder\n");
                return kExitUsage;
            }
            args.erase(args.begin(), args.begin() + 2);
        } else if (args.front() == "--help" || args.front() == "-h") {
            printToolHelp(out);
            return kExitOk;
        } else {
            err << "zelvori-cli: unknown option " << args.front() << "\n";
            return kExitUsage;
        }
    }
    if (args.empty()) {
        // Without a command the help is an error answer, so it goes to err, whereas --help writes
        // it to out and succeeds.
        printToolHelp(err);
        return kExitUsage;
    }
    for (const auto& c : commands()) {
        if (c.name == args.front()) {
            std::vector<std::string> rest(args.begin() + 1, args.end());
            // Help is answered here only if the command's first argument is an option; in "COMMAND
            // name --help" the command gets the arguments itself.
            if (wantsHelp(rest) && (rest.empty() || rest.front().starts_with("-"))) {
                out << c.help;
                return kExitOk;
            }
            // Installed, the invoices and the user's tariff files are in the
            // user's folder, as Zelvori keeps them.
            CliContext ctx(std::move(rest), out, err, programFolders(home), clock);
            return c.run(ctx);
        }
    }
    err << "zelvori-cli: unknown command \"" << args.front() << "\" (see zelvori-cli --help)\n";
    return kExitUsage;
}

}  // namespace zelvori::cli
