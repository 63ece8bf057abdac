/*
 * Carries out the `invoice` command: lists the sessions of one month file or of a span of days,
 * sums up the months of the billing year, or names the month files. The entry function takes the
 * action word off the arguments and hands forecast and reprice theirs unparsed; for the other
 * actions it fills one Options value, opens the store and calls the action's function. Options are
 * parsed without regard to the action, so each action refuses those it has no use for. Each
 * returns the exit code of the whole command.
 */
#include "cli/InvoiceCommand.h"

#include <algorithm>
#include <optional>
#include <ostream>

#include "billing/IntervalListing.h"
#include "billing/InvoiceListing.h"
#include "billing/InvoiceOpening.h"
#include "billing/ListingCsv.h"
#include "billing/MonthlyStatistics.h"
#include "cli/ForecastCommand.h"
#include "cli/ListingOutput.h"
#include "cli/OutputText.h"
#include "cli/RateChoice.h"
#include "cli/RepriceCommand.h"
#include "common/DataFile.h"
#include "common/PrintableText.h"
#include "common/Text.h"
#include "invoice/InvoiceFiles.h"
#include "platform/SystemClock.h"
#include "settings/SettingsStore.h"
#include "tariff/AmountText.h"
#include "tariff/EuroRate.h"

namespace zelvori::cli {
namespace {

constexpr std::string_view kHelp =
    "Usage:\n"
    "  zelvori-cli invoice show NAME [--rate R] [--json|--csv]\n"
    "  zelvori-cli invoice interval DD.MM DD.MM [--account NAME] [--rate R] [--json|--csv]\n"
    "  zelvori-cli invoice stats [--json]\n"
    "  zelvori-cli invoice forecast [--rate R] [--json]\n"
    "  zelvori-cli invoice months\n"
    "  zelvori-cli invoice reprice NAME (--tariff FILE | --all) [--rate R] [--json|--csv]\n\n"
    "Lists the sessions of the invoice files in the folder \"Facturi\" of the\n"
    "installation folder, as the invoice window shows them.\n\n"
    "  show      the sessions of one month file, newest first, NAME being the file\n"
    "            name such as \"Mai 2005\". The euro rate is R, else the rate kept for\n"
    "            that invoice in \"Curs Dolar\", else the \"dolar\" setting; a\n"
    "            rate is a number from 0 up to, not including, 100000.\n"
    "  interval  the sessions started between two days of the current billing year,\n"
    "            oldest first; --account keeps the rows of one account (an empty NAME:\n"
    "            the sessions without an account); the totals cover every account.\n"
    "  stats     the totals of each month of the current billing year\n"
    "  forecast  what the running billing month will have cost at its end, and\n"
    "            how sure that is (zelvori-cli invoice forecast --help)\n"
    "  months    the month files, newest first, as the month picker lists them\n"
    "  reprice   the sessions of one month file priced again on other tariffs, the\n"
    "            cheapest marked (see invoice reprice --help)\n\n"
    "  --json    one JSON object: \"rows\" and the totals and label texts\n"
    "  --csv     the rows with a header line, for a spreadsheet\n\n"
    "Only a regular file of at most 64 MiB is read as an invoice file.\n\n"
    "Exit status: 0 done, 1 no such invoice file, 2 bad arguments or a kept rate\n"
    "out of range, 3 the store or the invoice file cannot be read.\n";

enum class Format { Text, Json, Csv };

// What parseOptions found, before anyone has checked that it suits the action.
struct Options {
    std::vector<std::string> positional;
    Format format = Format::Text;
    std::optional<std::string> rate;
    // An absent account and an empty one differ: absent keeps all rows, empty asks for the
    // sessions without an account.
    std::optional<std::string> account;
};

// Returns the exit code as well, so a caller can report and leave in one statement.
int usage(CliContext& ctx, std::string_view what) {
    ctx.err() << "zelvori-cli invoice: " << what << "\n" << kHelp;
    return kExitUsage;
}

// Empty text when fine, else what is wrong.
std::string parseOptions(const std::vector<std::string>& args, Options& o) {
    bool json = false, csv = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") {
            json = true;
        } else if (a == "--csv") {
            csv = true;
        } else if (a == "--rate" || a == "--account") {
            // The next argument is taken as the value whatever it looks like, which lets --account
            // take an empty name.
            if (i + 1 >= args.size()) return a + " needs a value";
            (a == "--rate" ? o.rate : o.account) = args[++i];
        } else if (a.starts_with("--")) {
            // Only a double dash marks an option; an argument with a single dash is kept as
            // positional.
            return "unknown option " + a;
        } else {
            o.positional.push_back(a);
        }
    }
    // Checked after the loop, so the order of the two options does not matter.
    if (json && csv) return "--json and --csv exclude each other";
    o.format = json ? Format::Json : csv ? Format::Csv : Format::Text;
    return {};
}

// The year kept in "curyear" if it lies in 1 to 9999, else the system clock's year. The range is
// tested before the cast because converting a double that does not fit an int is undefined; 2005
// is used as it is, while 0 or 20050 falls back to the clock.
int billingYear(const SettingsStore& store) {
    const double y = store.number(SettingsStore::kStartup, "curyear");
    if (y >= 1 && y <= 9999) return static_cast<int>(y);
    return SystemClock().localNow().year;
}

void printJson(std::ostream& out, const InvoiceListing& l) {
    printListingJson(out, l);
}

void printCsv(std::ostream& out, const InvoiceListing& l) {
    writeListingCsv(out, l);
}

void printTable(std::ostream& out, const InvoiceListing& l) {
    printListingTable(out, l);
}

// For listings held whole in memory, as interval makes them; show passes a row walk to the
// printing functions itself.
void print(CliContext& ctx, const InvoiceListing& l, Format f) {
    if (f == Format::Json) printJson(ctx.out(), l);
    if (f == Format::Csv) printCsv(ctx.out(), l);
    if (f == Format::Text) printTable(ctx.out(), l);
}

// An empty result means there is no usable rate; the callers then return kExitUsage without a
// message of their own.
std::optional<double> chosenRate(CliContext& ctx, const Options& o, const SettingsStore& store,
                                 const std::string& invoiceName) {
    return chooseEuroRate(ctx, o.rate, store, invoiceName);
}

// Checks from cheap to costly: arguments, name, file, rate, and then the reading of the rows. The
// file is checked before the rate, so a wrong NAME is reported as a missing file even when the
// rate is bad too.
int show(CliContext& ctx, const Options& o, SettingsStore& store) {
    if (o.positional.size() != 1) return usage(ctx, "show needs one invoice NAME");
    if (o.account) return usage(ctx, "--account belongs to interval");
    const std::string& name = o.positional[0];
    // The name is joined to the folder below; a path in it could lead out of that folder.
    if (!isPlainFileName(name)) return usage(ctx, "NAME is a file name, not a path");
    const auto folder = invoiceFolder(ctx.folders().user);
    const FileRefusal refusal = checkDataFile(folder / name, kInvoiceFileMaxBytes);
    // A missing file has its own exit code, 1, so that scripts can tell it from one that is there
    // but refused, which gives 3.
    if (refusal == FileRefusal::Missing) {
        ctx.err() << "zelvori-cli invoice: no invoice file \"" << name << "\" in "
                  << folder.string() << "\n";
        return kExitFound;
    }
    if (refusal != FileRefusal::None) {
        ctx.err() << "zelvori-cli invoice: " << (folder / name).string() << " "
                  << refusalText(refusal, kInvoiceFileMaxBytes)
                  << "; only an invoice file is read\n";
        return kExitFailure;
    }
    const auto rate = chosenRate(ctx, o, store, name);
    if (!rate) return kExitUsage;
    // A month may hold 100,000 sessions: its rows are printed as they are
    // made, never all held.
    MonthFileListing listing;
    // Opening gives the summary; the rows are read while the print functions walk them.
    const bool opened = listing.open(folder, name, billingYear(store), *rate);
    if (opened) {
        const InvoiceListing& summary = listing.summary();
        if (o.format == Format::Json) printListingJson(ctx.out(), summary, listing.rows());
        if (o.format == Format::Csv) writeListingCsv(ctx.out(), listing.rows());
        if (o.format == Format::Text) printListingTable(ctx.out(), summary, listing.rows());
    }
    // Whether the whole file could be read is known only after the walk. By then rows may already
    // be on the output stream, so a caller has to look at the exit code before relying on them.
    if (!opened || !listing.readWhole()) {
        ctx.err() << "zelvori-cli invoice: cannot read " << (folder / name).string() << "\n";
        return kExitFailure;
    }
    return kExitOk;
}

// "DD.MM" with a day 1..31 and a month 1..12.
std::optional<std::pair<int, int>> parseDayMonth(std::string_view s) {
    const auto parts = split(s, '.');
    if (parts.size() != 2) return std::nullopt;
    int v[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const std::string& p = parts[static_cast<std::size_t>(k)];
        // One or two digits and nothing else, so std::stoi below can neither throw nor overflow,
        // and signs and blanks are refused.
        if (p.empty() || p.size() > 2 ||
            !std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        v[k] = std::stoi(p);
    }
    // The day is not compared with the length of its month: "01.03" gives (1, 3), and "31.02"
    // passes as (31, 2).
    if (v[0] < 1 || v[0] > 31 || v[1] < 1 || v[1] > 12) return std::nullopt;
    return std::make_pair(v[0], v[1]);
}

int interval(CliContext& ctx, const Options& o, SettingsStore& store) {
    if (o.positional.size() != 2) return usage(ctx, "interval needs a start and a stop DD.MM");
    const auto from = parseDayMonth(o.positional[0]);
    const auto to = parseDayMonth(o.positional[1]);
    if (!from || !to) return usage(ctx, "a day is written DD.MM, such as 01.03");
    // An interval belongs to no single invoice, so the invoice name is left empty here.
    const auto rate = chosenRate(ctx, o, store, {});
    if (!rate) return kExitUsage;

    IntervalRequest req;
    req.startDay = from->first;
    req.startMonth = from->second;
    req.stopDay = to->first;
    req.stopMonth = to->second;
    req.billingDay = static_cast<int>(store.number(SettingsStore::kStartup, "theday"));
    req.billingYear = billingYear(store);
    req.rate = *rate;
    if (o.account) {
        // Trimming serves only this test; a name that is not blank is passed on with its spaces as
        // typed.
        if (trim(*o.account).empty()) {
            req.choice = 1;  // the final " " entry: sessions without an account
        } else {
            // The list holds just the requested account, so choice 0 points at it.
            req.accounts = {*o.account};
            req.choice = 0;
        }
    }
    SessionStore sessions;
    print(ctx, intervalListing(sessions, invoiceFolder(ctx.folders().user), req), o.format);
    return kExitOk;
}

int stats(CliContext& ctx, const Options& o, SettingsStore& store) {
    // Options are shared by the actions, so those without meaning here are refused rather than
    // silently ignored.
    if (!o.positional.empty() || o.rate || o.account) return usage(ctx, "stats takes only --json");
    if (o.format == Format::Csv) return usage(ctx, "stats has no --csv");
    const int year = billingYear(store);
    const auto rows = monthlyStatistics(invoiceFolder(ctx.folders().user), year, store);
    if (o.format == Format::Json) {
        ctx.out() << "{\"year\":" << year << ",\"months\":[";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& r = rows[i];
            // The comma goes before every element but the first, so a year without rows still
            // gives a valid empty array.
            ctx.out() << (i == 0 ? "" : ",") << "{\"month\":" << jsonString(r.name)
                      << ",\"euro_total\":" << jsonNumber(roundTotal(r.euroTotal))
                      << ",\"lei_total\":" << jsonNumber(roundTotal(r.leiTotal))
                      << ",\"time\":" << jsonString(r.time) << ",\"rate\":" << jsonNumber(r.rate)
                      << ",\"suma\":" << jsonString(r.suma()) << "}";
        }
        ctx.out() << "]}\n";
        return kExitOk;
    }
    ctx.out() << "Luna        Suma                                Timpul      Curs dolar\n";
    for (const auto& r : rows) {
        const std::string suma = r.suma();
        // Pads the name to 12 columns: "Mai 2005" has 8 characters and gets 4 spaces. Capping the
        // length at 11 leaves at least one space after a long name and keeps the unsigned
        // subtraction from wrapping. The sum below is padded to 36 in the same way, but by display
        // width instead of bytes.
        ctx.out() << r.name << std::string(12 - std::min<std::size_t>(11, r.name.size()), ' ')
                  << suma << std::string(36 - std::min<std::size_t>(35, displayWidth(suma)), ' ')
                  << r.time << std::string(12 - std::min<std::size_t>(11, r.time.size()), ' ')
                  << r.rateText() << "\n";
    }
    return kExitOk;
}

// Takes nothing beyond the action word, so a --json here is an error and not plain text in
// disguise.
int months(CliContext& ctx, const Options& o, SettingsStore& store) {
    if (!o.positional.empty() || o.rate || o.account || o.format != Format::Text) {
        return usage(ctx, "months takes no arguments");
    }
    for (const auto& name :
         monthPickerList(invoiceFolder(ctx.folders().user), billingYear(store))) {
        ctx.out() << name << "\n";
    }
    return kExitOk;
}

int run(CliContext& ctx) {
    auto args = ctx.args();
    if (args.empty()) return usage(ctx, "missing action");
    const std::string action = args.front();
    args.erase(args.begin());
    // These two go first because they have options of their own, such as --tariff, which
    // parseOptions would refuse as unknown.
    if (action == "forecast") return invoiceForecast(ctx, args);
    if (action == "reprice") return repriceInvoice(ctx, args);
    Options o;
    if (const std::string why = parseOptions(args, o); !why.empty()) return usage(ctx, why);
    // Tested before the store is opened, so a mistyped action is reported even where the store
    // cannot be opened. A new action has to be added both here and to the calls below.
    if (action != "show" && action != "interval" && action != "stats" && action != "months") {
        return usage(ctx, "unknown action \"" + action + "\"");
    }
    Registry* reg = ctx.registry();
    if (reg == nullptr) return kExitFailure;
    SettingsStore store(*reg);
    if (action == "show") return show(ctx, o, store);
    if (action == "interval") return interval(ctx, o, store);
    if (action == "stats") return stats(ctx, o, store);
    // The test above leaves only months at this point.
    return months(ctx, o, store);
}

}  // namespace

// A const object at namespace scope is local to its file by default; the extern declaration in the
// included header is what lets other files link to it.
const CliCommand kInvoiceCommand{"invoice", "list invoice files: a month, an interval, statistics",
                                 kHelp, run};

}  // namespace zelvori::cli
