/*
 * Prices the sessions of one invoice file again on other tariffs and prints how the totals
 * compare. repriceInvoice() checks the arguments and the file, settles the euro rate, reads the
 * month, gathers the tariffs and gives all of it to compareTariffs(); one of three printers then
 * writes the result. Messages go to the error stream, so JSON and CSV on the normal output can be
 * read by a program. A tariff that cannot be used is passed by with --all but ends the command
 * when it was named. Session lines that cannot be priced are carried along in month.setApart and
 * reported, not dropped silently.
 */
#include "cli/RepriceCommand.h"

#include <algorithm>
#include <optional>
#include <ostream>

#include "billing/Repricing.h"
#include "cli/OutputText.h"
#include "cli/RateChoice.h"
#include "cli/TariffArgument.h"
#include "common/DataFile.h"
#include "common/PrintableText.h"
#include "common/Text.h"
#include "invoice/InvoiceFiles.h"
#include "platform/SystemClock.h"
#include "platform/SystemTimeZone.h"
#include "settings/SettingsStore.h"
#include "tariff/AmountText.h"
#include "tariff/EuroRate.h"
#include "tariff/TariffLoader.h"

namespace zelvori::cli {
namespace {

// Printed in full on --help and after every argument error reported through usage(). It also lists
// the exit statuses and the JSON keys, so it has to change together with the returns of
// repriceInvoice() and with printJson().
constexpr std::string_view kHelp =
    "Usage:\n"
    "  zelvori-cli invoice reprice NAME --tariff FILE [--tariff FILE...] [--rate R]\n"
    "                              [--json|--csv]\n"
    "  zelvori-cli invoice reprice NAME --all [--rate R] [--json|--csv]\n\n"
    "Prices every session of the invoice file NAME (such as \"Mai 2005\") again on\n"
    "other tariffs, the way the operator bills it and Zelvori prices a live\n"
    "session: pulses from the session's start on real time, each paid at the\n"
    "price of the interval the local clock shows at its start, holidays on the\n"
    "Sunday row. For each tariff it gives the month's total in the tariff's\n"
    "currency, what the lines say was paid and the difference, and marks the\n"
    "cheapest. On the tariff the sessions were billed with, each session costs\n"
    "what its line says.\n\n"
    "  --tariff FILE  a tariff file: a path or a name in the Tarife folders\n"
    "  --all          every tariff file of the Tarife folders (the user's and the\n"
    "                 delivered ones); a file that cannot be read, or in which\n"
    "                 \"tariff check\" finds something, is passed by with the reason\n"
    "  --rate R       lei per euro, for comparing euro and lei: else the rate kept\n"
    "                 for NAME in \"Curs Dolar\", else the \"dolar\" setting. Euro\n"
    "                 are converted to lei with 19 % VAT, as the program shows them.\n"
    "  --json         one object: \"tariffs\" (each with \"tariff\", \"currency\",\n"
    "                 \"total\" unrounded, \"paid\" and \"difference\" in the tariff's\n"
    "                 currency, \"lei\", \"cheapest\"), \"cheapest\", \"set_apart\"\n"
    "                 (the session lines that cannot be priced again) and\n"
    "                 \"skipped\" (the tariff files passed by)\n"
    "  --csv          one row a tariff, with a header line\n\n"
    "A session line without a real start date and time, duration or amount is\n"
    "never guessed: it is left out of every total and named by its line number.\n"
    "\"paid\" is empty when the lines are in the other currency and there is no\n"
    "rate; tariffs in euro and lei are then not compared.\n\n"
    "Exit status: 0 done, 1 no such invoice file or no tariff could be read\n"
    "(--all), 2 bad arguments, a named tariff file that cannot be read or has\n"
    "faults, or a rate out of range, 3 the store or the invoice file cannot be\n"
    "read.\n";

enum class Format { Text, Json, Csv };

// The rate stays as text, because chooseEuroRate() does the reading and reports its faults; an
// empty optional sends it on to the kept rates.
struct Options {
    std::vector<std::string> positional;
    std::vector<std::string> tariffs;
    bool all = false;
    Format format = Format::Text;
    std::optional<std::string> rate;
};

// For faults in the arguments themselves. A tariff or rate that is refused later gives the same
// exit code but without the help text.
int usage(CliContext& ctx, std::string_view what) {
    ctx.err() << "zelvori-cli invoice reprice: " << what << "\n" << kHelp;
    return kExitUsage;
}

// Returns the reason for a refusal, or an empty string when `o` can be used. It does not know
// --help, which repriceInvoice() has to deal with first.
std::string parseOptions(const std::vector<std::string>& args, Options& o) {
    bool json = false, csv = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") {
            json = true;
        } else if (a == "--csv") {
            csv = true;
        } else if (a == "--all") {
            o.all = true;
        } else if (a == "--tariff" || a == "--rate") {
            if (i + 1 >= args.size()) return a + " needs a value";
            if (a == "--tariff") {
                // ++i takes the value and keeps the loop from reading it as an argument of its
                // own. The order of the --tariff options is kept, and a file named twice is
                // entered twice.
                o.tariffs.push_back(args[++i]);
            } else {
                o.rate = args[++i];
            }
        } else if (a.starts_with("--")) {
            // Only two dashes mark an option; a text such as "-x" is taken as a positional
            // argument and so as the invoice name.
            return "unknown option " + a;
        } else {
            o.positional.push_back(a);
        }
    }
    if (json && csv) return "--json and --csv exclude each other";
    if (o.positional.size() != 1) return "reprice needs one invoice NAME";
    // True in two cases: neither was given (false == false), or both were (true == true). What
    // passes is exactly one way of choosing the tariffs.
    if (o.all == !o.tariffs.empty()) return "give --tariff FILE or --all";
    // --json and --csv cannot both be set here, so the order of the two tests does not matter.
    o.format = json ? Format::Json : csv ? Format::Csv : Format::Text;
    return {};
}

// The rate as the invoice listings choose it.
std::string reasonText(SetApartReason r) {
    // There is no default case, so compilers that check switches over enums can point out a reason
    // added later without a text.
    switch (r) {
        case SetApartReason::Damaged:
            return "damaged line";
        case SetApartReason::NoStartDate:
            return "no start date";
        case SetApartReason::NoDuration:
            return "no duration";
        case SetApartReason::NoAmount:
            return "no amount";
        case SetApartReason::SkippedStart:
            return "starts in the hour skipped when summer time began";
    }
    return {};
}

// Used for the table only: JSON gives the figures unrounded, and CSV rounds through csvNumber().
std::string figure(double v) {
    return formatGeneral(roundTotal(v));
}

// A dash marks a figure that could not be worked out, so that it is not taken for 0.
std::string optionalFigure(const std::optional<double>& v) {
    return v ? figure(*v) : std::string("-");
}

// The sign is chosen after rounding, so a difference that rounds to nothing gets no plus. A
// negative zero equals 0 and is replaced by 0.0, which keeps a minus sign from showing in front of
// it.
std::string signedFigure(const std::optional<double>& v) {
    if (!v) return "-";
    const double r = roundTotal(*v);
    return (r > 0 ? "+" : "") + formatGeneral(r == 0 ? 0.0 : r);
}

// Builds every cell as text first, header included, because the width of a column is known only
// when its last row is. Names and invoice lines pass through withoutControls(), since control
// characters would act on the terminal and upset the columns.
void printText(std::ostream& out, const std::string& name, const RepricingMonth& month,
               const TariffComparison& c, double rate) {
    out << withoutControls(name) << ": sessions priced again: " << month.sessions.size();
    if (!month.setApart.empty()) out << ", set apart: " << month.setApart.size();
    out << "\n\n";
    std::vector<std::array<std::string, 7>> cells;
    // The last heading is empty: that column holds just the mark of the cheapest tariff. The
    // number of columns appears in the type of `cells` and again in `width`, and the two must
    // agree.
    cells.push_back({"Tarif", "Moneda", "Total", "Lei cu TVA", "Platit", "Diferenta", ""});
    for (const auto& t : c.tariffs) {
        cells.push_back({withoutControls(t.tariff), t.euro ? "eur" : "lei", figure(t.total),
                         t.lei ? leiNumber(*t.lei, rate) : std::string("-"), optionalFigure(t.paid),
                         signedFigure(t.difference), t.cheapest ? "cel mai ieftin" : ""});
    }
    // The braces set all widths to 0, which the std::max below needs as its starting point.
    std::array<std::size_t, 7> width{};
    for (const auto& r : cells) {
        for (std::size_t i = 0; i < r.size(); ++i)
            width[i] = std::max(width[i], displayWidth(r[i]));
    }
    for (const auto& r : cells) {
        std::string line;
        for (std::size_t i = 0; i < r.size(); ++i) {
            line += r[i];
            // Padding is counted in characters, not bytes, so a name with letters outside ASCII
            // still lines up. The second column is 6 wide because of "Moneda", so "eur" is
            // followed by 6 - 3 + 2 = 5 blanks. The width is never below the text's own, so the
            // unsigned subtraction cannot wrap.
            if (i + 1 < r.size()) line += std::string(width[i] - displayWidth(r[i]) + 2, ' ');
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // The blanks at the end are gone by now: a row without the mark has an empty last cell and
        // would otherwise end in the padding of the cell before it.
        out << line << "\n";
    }
    if (!month.setApart.empty()) {
        out << "\nSet apart, not priced:\n";
        for (const auto& s : month.setApart) {
            out << "  line " << s.lineNumber << " (" << reasonText(s.reason)
                << "): " << withoutControls(s.text) << "\n";
        }
    }
}

// Numbers are written unrounded, and names and line texts go through jsonString(), which escapes
// control characters where the table replaces them. Set-apart lines and passed-by tariffs are part
// of the object, so a reader does not need the error stream.
void printJson(std::ostream& out, const std::string& name, const RepricingMonth& month,
               const TariffComparison& c, double rate, const std::vector<SkippedTariff>& skipped) {
    // A missing figure becomes null, because jsonNumber() could only offer a number, and 0 would
    // read as a real amount.
    const auto optional = [](const std::optional<double>& v) {
        return v ? jsonNumber(*v) : std::string("null");
    };
    out << "{\"month\":" << jsonString(name) << ",\"rate\":" << jsonNumber(rate)
        << ",\"sessions\":" << month.sessions.size() << ",\"tariffs\":[";
    for (std::size_t i = 0; i < c.tariffs.size(); ++i) {
        const auto& t = c.tariffs[i];
        out << (i ? "," : "") << "{\"tariff\":" << jsonString(t.tariff)
            << ",\"currency\":" << jsonString(t.euro ? "eur" : "lei")
            << ",\"total\":" << jsonNumber(t.total) << ",\"paid\":" << optional(t.paid)
            << ",\"difference\":" << optional(t.difference) << ",\"lei\":" << optional(t.lei)
            << ",\"cheapest\":" << (t.cheapest ? "true" : "false") << "}";
    }
    // `c.cheapest` is an index into c.tariffs, not a name, so the vector must keep its order
    // between the comparison and this line. Without a cheapest tariff the value is null.
    out << "],\"cheapest\":"
        << (c.cheapest ? jsonString(c.tariffs[*c.cheapest].tariff) : std::string("null"))
        << ",\"set_apart\":[";
    for (std::size_t i = 0; i < month.setApart.size(); ++i) {
        const auto& s = month.setApart[i];
        out << (i ? "," : "") << "{\"line\":" << s.lineNumber
            << ",\"reason\":" << jsonString(reasonText(s.reason))
            << ",\"text\":" << jsonString(s.text) << "}";
    }
    out << "],\"skipped\":[";
    for (std::size_t i = 0; i < skipped.size(); ++i) {
        out << (i ? "," : "") << "{\"tariff\":" << jsonString(skipped[i].tariff)
            << ",\"reason\":" << jsonString(skipped[i].reason) << "}";
    }
    out << "]}\n";
}

// Figures are rounded as in the table, and a missing one is an empty field. The rows have no room
// for set-apart lines, which is why repriceInvoice() names those on the error stream. Rows end in
// CR LF, the usual line end of CSV.
void printCsv(std::ostream& out, const TariffComparison& c) {
    const auto optional = [](const std::optional<double>& v) {
        return v ? csvNumber(roundTotal(*v)) : std::string();
    };
    out << "tariff,currency,total,paid,difference,lei,cheapest\r\n";
    for (const auto& t : c.tariffs) {
        out << csvText(t.tariff) << "," << (t.euro ? "eur" : "lei") << ","
            << csvNumber(roundTotal(t.total)) << "," << optional(t.paid) << ","
            << optional(t.difference) << "," << optional(t.lei) << "," << (t.cheapest ? "1" : "0")
            << "\r\n";
    }
}

}  // namespace

// Each step ends the command on failure, so nothing has been written to the normal output until
// all inputs are read. Tariffs are read for the date of the first session; with no session to take
// it from, today's date is used, since front() of an empty vector must not be called.
int repriceInvoice(CliContext& ctx, const std::vector<std::string>& args) {
    // Looks through all arguments before parsing, so help is given even when the rest of the line
    // is wrong or incomplete, and also when "-h" stands where a value belongs.
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") {
            ctx.out() << kHelp;
            return kExitOk;
        }
    }
    Options o;
    if (const std::string why = parseOptions(args, o); !why.empty()) return usage(ctx, why);
    const std::string& name = o.positional[0];
    // Must come before `folder / name`: an absolute path on the right side of that operator
    // replaces the folder, and one with ".." in it would lead out of it.
    if (!isPlainFileName(name)) return usage(ctx, "NAME is a file name, not a path");
    Registry* reg = ctx.registry();
    if (reg == nullptr) return kExitFailure;
    const SettingsStore store(*reg);

    const auto folder = invoiceFolder(ctx.folders().user);
    // The file is checked for its kind and size before it is read. A missing file has an exit code
    // of its own, so a script can tell it from one that is there but refused.
    const FileRefusal refusal = checkDataFile(folder / name, kInvoiceFileMaxBytes);
    if (refusal == FileRefusal::Missing) {
        ctx.err() << "zelvori-cli invoice reprice: no invoice file \"" << name << "\" in "
                  << folder.string() << "\n";
        return kExitFound;
    }
    if (refusal != FileRefusal::None) {
        ctx.err() << "zelvori-cli invoice reprice: " << (folder / name).string() << " "
                  << refusalText(refusal, kInvoiceFileMaxBytes)
                  << "; only an invoice file is read\n";
        return kExitFailure;
    }
    // The rate is settled even when all tariffs turn out to be in lei, so a kept rate out of range
    // stops the command. chooseEuroRate() has already told the reason, which is why nothing is
    // printed here.
    const auto rate = chooseEuroRate(ctx, o.rate, store, name);
    if (!rate) return kExitUsage;

    const SystemTimeZone zone;
    RepricingMonth month;
    // Fills `month` with both the sessions to price and the lines set apart. The zone is needed
    // because the lines hold local times while the sessions are kept as UTC instants.
    if (!readRepricingMonth(folder / name, zone, month)) {
        ctx.err() << "zelvori-cli invoice reprice: cannot read " << (folder / name).string()
                  << "\n";
        return kExitFailure;
    }
    // Prices are read as Zelvori read them when the month's sessions ran.
    const LocalDateTime readDate = month.sessions.empty()
                                       ? SystemClock().localNow()
                                       : zone.localAt(month.sessions.front().startUtcMs);

    std::vector<NamedTariff> tariffs;
    std::vector<SkippedTariff> skipped;
    if (o.all) {
        // Fills `skipped` with the files passed by and their reasons; for named tariffs it stays
        // empty.
        tariffs = readEveryTariff(tariffFolders(ctx.folders()), readDate, skipped);
        // Told for every format, since only printJson() receives the list as well.
        for (const auto& s : skipped) {
            ctx.err() << "zelvori-cli invoice reprice: passed by \"" << withoutControls(s.tariff)
                      << "\": " << withoutControls(s.reason) << "\n";
        }
        // Reached when every file was passed by, or when the folders held none; there is nothing
        // left to compare.
        if (tariffs.empty()) {
            ctx.err() << "zelvori-cli invoice reprice: no tariff file could be read\n";
            return kExitFound;
        }
    } else {
        for (const std::string& file : o.tariffs) {
            // Finds the file for the name given. Only its path and name are used afterwards, as
            // the tariff is read again below in the form the comparison needs.
            const auto named = openTariffArgument(ctx, "invoice reprice", file, readDate);
            if (!named) return kExitUsage;
            std::string why;
            // A tariff the user named is not passed by: a comparison lacking it would not answer
            // the question, so `why` is printed and the command ends.
            auto t = readComparableTariff(named->path, named->name, readDate, why);
            if (!t) {
                ctx.err() << "zelvori-cli invoice reprice: " << named->path.string() << ": " << why
                          << "\n";
                return kExitUsage;
            }
            tariffs.push_back(std::move(*t));
        }
    }

    // All sessions and tariffs are compared in one call, because which one is cheapest is known
    // only when every total is there.
    const TariffComparison c = compareTariffs(month, tariffs, zone, *rate);
    if (o.format == Format::Json) {
        printJson(ctx.out(), name, month, c, *rate, skipped);
    } else if (o.format == Format::Csv) {
        printCsv(ctx.out(), c);
        // The table and the JSON object list these lines themselves. For CSV they go to the error
        // stream, so the output holds nothing but rows.
        if (!month.setApart.empty()) {
            ctx.err() << "zelvori-cli invoice reprice: " << month.setApart.size()
                      << " session lines set apart, not priced:";
            for (const auto& s : month.setApart) {
                ctx.err() << " line " << s.lineNumber << " (" << reasonText(s.reason) << ")";
            }
            ctx.err() << "\n";
        }
    } else {
        printText(ctx.out(), name, month, c, *rate);
    }
    // Lines set apart and tariffs passed by do not change the exit code; a script that needs to
    // know of them has to read the output or the messages.
    return kExitOk;
}

}  // namespace zelvori::cli
