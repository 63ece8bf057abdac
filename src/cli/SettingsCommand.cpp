#include "cli/SettingsCommand.h"

#include <ostream>

#include "common/Text.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "tariff/EuroRate.h"

namespace zelvori::cli {
namespace {

// The euro rate ("dolar") and the rates kept per month ("Curs Dolar") follow
// the one rate rule that price, invoice and the invoice window apply.
bool holdsEuroRate(std::string_view section, std::string_view key) {
    // Every key of the monthly section counts, whatever its name, while the startup section has
    // just the one. Either match sends a set through the rate check.
    return equalsNoCase(section, SettingsStore::kCursDolar) ||
           (equalsNoCase(section, SettingsStore::kStartup) && equalsNoCase(key, "dolar"));
}

constexpr std::string_view kHelp =
    "Usage:\n"
    "  zelvori-cli settings get SECTION KEY\n"
    "  zelvori-cli settings set [--force] SECTION KEY VALUE\n"
    "  zelvori-cli settings list SECTION\n"
    "  zelvori-cli settings keys\n\n"
    "Reads and writes the store that Zelvori and Kestrany share. Sections are\n"
    "\"Startup\", \"CurentConexion\", \"conturi\" and \"Curs Dolar\"; section and key\n"
    "names are compared without regard to case.\n\n"
    "  get   prints the value; exit status 1 when the key is missing\n"
    "  set   writes the value; a known key refuses a value that does not fit its\n"
    "        encoding (a flag is \"true\" or \"false\", a number is decimal, the\n"
    "        billing day \"theday\" a whole number from 1 to 31) unless --force is given\n"
    "  list  prints KEY=VALUE for every key of the section\n"
    "  keys  lists the known keys with their encoding and meaning\n";

int usage(CliContext& ctx, std::string_view what) {
    ctx.err() << "zelvori-cli settings: " << what << "\n" << kHelp;
    return kExitUsage;
}

// args is a copy, so erasing the action and the flag leaves the context's own list as it was.
int run(CliContext& ctx) {
    auto args = ctx.args();
    if (args.empty()) return usage(ctx, "missing action");
    const std::string action = args.front();
    args.erase(args.begin());
    bool force = false;
    // The predicate also records that the flag was seen, so --force may stand anywhere after the
    // action, and the operands close up to positions 0, 1 and 2.
    std::erase_if(args, [&](const std::string& a) {
        if (a == "--force") force = true;
        return a == "--force";
    });

    // Answered before the registry is asked for, so the key list prints even where no store can be
    // opened.
    if (action == "keys") {
        for (const auto& k : knownKeys()) {
            ctx.out() << k.section << "\t" << k.key << "\t" << encodingName(k.encoding) << "\t"
                      << k.meaning << "\n";
        }
        return kExitOk;
    }
    // Operands expected after the action; 0 marks an unknown action, which is why keys has to be
    // handled earlier.
    const std::size_t want = action == "get" ? 2 : action == "set" ? 3 : action == "list" ? 1 : 0;
    if (want == 0) return usage(ctx, "unknown action \"" + action + "\"");
    if (args.size() != want) return usage(ctx, "wrong number of arguments for " + action);

    Registry* reg = ctx.registry();
    if (reg == nullptr) return kExitFailure;
    SettingsStore store(*reg);

    if (action == "get") {
        // Presence is tested apart from the value, so a key that holds empty text prints an empty
        // line and succeeds instead of being reported as missing.
        if (!store.has(args[0], args[1])) {
            ctx.err() << "zelvori-cli settings: no value " << args[1] << " in section " << args[0]
                      << "\n";
            return kExitFound;
        }
        ctx.out() << store.get(args[0], args[1]) << "\n";
        return kExitOk;
    }
    if (action == "set") {
        if (!force) {
            std::string why;
            // The rate rule goes first, and the encoding check applies just to other known keys. A
            // key found by neither leaves why empty and is written unchecked.
            if (holdsEuroRate(args[0], args[1])) {
                why = readEuroRate(args[2]).problem;
            } else if (const auto info = findKey(args[0], args[1])) {
                why = checkEncoding(*info, args[2]);
            }
            if (!why.empty()) {
                ctx.err() << "zelvori-cli settings: " << why << "; not written (--force writes"
                          << " it anyway)\n";
                return kExitUsage;
            }
        }
        if (!store.set(args[0], args[1], args[2])) {
            ctx.err() << "zelvori-cli settings: could not write to " << reg->path().string()
                      << "\n";
            return kExitFailure;
        }
        return kExitOk;
    }
    // Only list can reach this point. A section that yields no entries prints nothing and still
    // succeeds.
    for (const auto& [key, value] : store.list(args[0])) {
        ctx.out() << key << "=" << value << "\n";
    }
    return kExitOk;
}

}  // namespace

const CliCommand kSettingsCommand{"settings", "read and write the shared settings store", kHelp,
                                  run};

}  // namespace zelvori::cli
