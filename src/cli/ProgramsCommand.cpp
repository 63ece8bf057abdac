#include "cli/ProgramsCommand.h"

#include <charconv>
#include <ostream>
#include <system_error>

#include "extras/ProgramLaunch.h"
#include "extras/ProgramList.h"
#include "platform/PosixProcessLauncher.h"
#include "settings/SettingsStore.h"

namespace zelvori::cli {
namespace {
namespace fs = std::filesystem;

// "Seven" is written out here, while the message for a full list prints ProgramList::kPlaces; a
// change of that constant has to be carried into this text.
constexpr std::string_view kHelp =
    "Usage:\n"
    "  zelvori-cli programs list\n"
    "  zelvori-cli programs add PROGRAM...\n"
    "  zelvori-cli programs toggle NUMBER\n"
    "  zelvori-cli programs remove NUMBER\n"
    "  zelvori-cli programs launch\n"
    "  zelvori-cli programs file\n\n"
    "The programs started when the Internet is first reached in a session, at most\n"
    "seven, each enabled or disabled. Zelvori and Kestrany share the list file.\n\n"
    "  list    prints NUMBER, \"on\" or \"off\" and the program's path, one a line\n"
    "  add     appends each program, disabled; a path to an existing file is made\n"
    "          absolute\n"
    "  toggle  enables or disables the program with that NUMBER (as list shows it)\n"
    "  remove  takes the program with that NUMBER out of the list\n"
    "  launch  starts the browser (when \"startexplorer\" is \"true\") and every\n"
    "          enabled program, as at connect\n"
    "  file    prints where the list file is\n";

// The help goes to the error stream, so a script reading the output of `list` or `file` does not
// take it for data.
int usage(CliContext& ctx, std::string_view what) {
    ctx.err() << "zelvori-cli programs: " << what << "\n" << kHelp;
    return kExitUsage;
}

// The place of a list number ("1" is place 0); -1 when it is no number of the list.
int place(const ProgramList& list, const std::string& text) {
    // from_chars stops at the first character that does not fit, so `end` must reach the end of
    // the text: "2x" is refused, as are "+1", an empty text and a number too large for int. With
    // three programs "3" gives 2, while "0", "-1" and "4" give -1.
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return -1;
    return n >= 1 && n <= list.count() ? n - 1 : -1;
}

int run(CliContext& ctx) {
    const auto& args = ctx.args();
    if (args.empty()) return usage(ctx, "missing action");
    const std::string& action = args.front();
    ProgramList list(ProgramList::defaultFile());
    list.load();
    // A list that could not be read is no empty list: listing, changing or
    // launching it would say nothing of the programs it holds.
    if (list.refusal() != FileRefusal::None && action != "file") {
        ctx.err() << "zelvori-cli programs: " << list.file().string() << " "
                  << refusalText(list.refusal(), ProgramList::kMaxFileBytes) << "\n";
        return kExitFailure;
    }

    if (action == "file" || action == "list") {
        if (args.size() != 1) return usage(ctx, "wrong number of arguments for " + action);
        if (action == "file") {
            ctx.out() << list.file().string() << "\n";
            return kExitOk;
        }
        int n = 0;
        for (const ProgramEntry& e : list.entries()) {
            ctx.out() << ++n << "\t" << (e.enabled ? "on" : "off") << "\t" << e.path << "\n";
        }
        return kExitOk;
    }
    if (action == "add") {
        if (args.size() < 2) return usage(ctx, "add needs a program");
        int code = kExitOk;
        for (std::size_t i = 1; i < args.size(); ++i) {
            std::string path = args[i];
            std::error_code ec;
            if (fs::exists(path, ec)) path = fs::absolute(path, ec).lexically_normal().string();
            switch (list.add(path)) {
                case ProgramList::AddResult::Added:
                    continue;
                case ProgramList::AddResult::EmptyPath:
                    ctx.err() << "zelvori-cli programs: an empty path is no program\n";
                    code = kExitUsage;
                    break;
                case ProgramList::AddResult::Full:
                    ctx.err() << "zelvori-cli programs: the list already holds "
                              << ProgramList::kPlaces << " programs; " << path << " not added\n";
                    return kExitFailure;
                case ProgramList::AddResult::Unstorable:
                    ctx.err() << "zelvori-cli programs: the list file cannot hold the path " << path
                              << " (a '|', a line break, or both a comma and a"
                              << " double quote)\n";
                    code = kExitUsage;
                    break;
                case ProgramList::AddResult::WriteFailed:
                    ctx.err() << "zelvori-cli programs: could not write " << list.file().string()
                              << "\n";
                    return kExitFailure;
            }
        }
        return code;
    }
    if (action == "toggle" || action == "remove") {
        if (args.size() != 2) return usage(ctx, "wrong number of arguments for " + action);
        const int i = place(list, args[1]);
        if (i < 0) {
            ctx.err() << "zelvori-cli programs: no program number " << args[1] << " in the list\n";
            return kExitUsage;
        }
        const bool done = action == "toggle" ? list.toggle(i) : list.remove(i);
        if (!done) {
            ctx.err() << "zelvori-cli programs: could not change " << list.file().string() << "\n";
            return kExitFailure;
        }
        return kExitOk;
    }
    if (action == "launch") {
        if (args.size() != 1) return usage(ctx, "launch takes no arguments");
        Registry* reg = ctx.registry();
        if (reg == nullptr) return kExitFailure;
        SettingsStore settings(*reg);
        PosixProcessLauncher launcher;
        const int started = launchOnConnect(settings, list.entries(), launcher);
        ctx.out() << started << " started\n";
        return kExitOk;
    }
    return usage(ctx, "unknown action \"" + action + "\"");
}

}  // namespace

const CliCommand kProgramsCommand{"programs", "the programs started on connect", kHelp, run};

}  // namespace zelvori::cli
