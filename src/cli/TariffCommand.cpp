/*
 * Prints a tariff file as a readable table or reports what is wrong with it. Both actions share
 * the argument checks and the loading; show then combines the parsed lines with the filled table,
 * while check works from the parsed lines alone and turns its findings into the exit status.
 */
#include "cli/TariffCommand.h"

#include <cstdio>
#include <ostream>

#include "cli/TariffArgument.h"
#include "common/Text.h"
#include "platform/SystemClock.h"
#include "tariff/AmountText.h"
#include "tariff/TariffCheck.h"

namespace zelvori::cli {
namespace {

// Printed after each usage error as well as being the entry's help text.
constexpr std::string_view kHelp =
    "Usage:\n"
    "  zelvori-cli tariff show FILE\n"
    "  zelvori-cli tariff check FILE\n\n"
    "FILE is a tariff file: a path, or the name of a file in the Tarife folder\n"
    "of the installation folder. A name beginning with \"$\" prices in euro\n"
    "(before VAT), any other in lei. Only a regular file of at most 64 KiB is\n"
    "read as a tariff file.\n\n"
    "  show   prints the table day by day: the hours of each interval, the pulse\n"
    "         length and the price per pulse, and the currency\n"
    "  check  reports hours no interval covers, overlapping ranges (the last one\n"
    "         wins), pulse lengths of 0, lines that define nothing, lines with\n"
    "         more than seven records, and each field that cannot be read as\n"
    "         written (an hour or pulse length that is not a whole number, a price\n"
    "         that is negative, has a comma or other text, a separator outside\n"
    "         ASCII); exit status 0 when clean, 1 when it found something\n";

int usage(CliContext& ctx, std::string_view what) {
    ctx.err() << "zelvori-cli tariff: " << what << "\n" << kHelp;
    return kExitUsage;
}

// Pads an hour to two digits, so 7 becomes 07 and the interval columns line up.
std::string two(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

void show(CliContext& ctx, const TariffArgument& t) {
    const bool euro = t.table.euroTariff();
    const std::string unit = euro ? " €" : " lei";
    auto& out = ctx.out();
    out << "Tariff " << t.name << ": prices per pulse in " << (euro ? "euro, before VAT" : "lei")
        << "\n";
    for (int row = 1; row <= TariffTable::kRows; ++row) {
        // Rows count from 1 but the parsed lines from 0, so row 1 reads lines[0].
        const auto& info = t.parsed.lines[static_cast<std::size_t>(row - 1)];
        out << tariffDayName(row) << ":";
        if (!info.present) {
            out << " (no line)\n";
            continue;
        }
        // A line that exists but has no records is told apart from a day with no line at all.
        if (info.records == 0) {
            out << " (no interval)\n";
            continue;
        }
        out << "\n";
        for (int k = 1; k <= t.table.usableSlots(row); ++k) {
            // The slot pointer is dereferenced without a test, so k must stay within usableSlots
            // for this row.
            const TariffSlot& s = *t.table.slot(row, k);
            // The end hour is inclusive: a slot from 0 to 7 prints as 00:00-07:59.
            out << "  " << two(s.startHour) << ":00-" << two(s.endHour) << ":59  pulse "
                << pulseText(static_cast<int>(s.pulseSeconds)) << "  price "
                << formatGeneral(s.price) << unit << "\n";
        }
        // Records beyond the table's capacity are only counted: with 7 slots, a line of 9 records
        // reports 2 more.
        if (info.records > TariffTable::kSlots) {
            out << "  (" << info.records - TariffTable::kSlots << " more records not read)\n";
        }
    }
}

int run(CliContext& ctx) {
    const auto& args = ctx.args();
    if (args.empty()) return usage(ctx, "missing action");
    const std::string& action = args.front();
    // The action is checked before the count, so a misspelt action is named instead of being
    // blamed on its operands.
    if (action != "show" && action != "check")
        return usage(ctx, "unknown action \"" + action + "\"");
    if (args.size() != 2) return usage(ctx, "wrong number of arguments for " + action);

    const auto tariff = openTariffArgument(ctx, "tariff", args[1], SystemClock().localNow());
    // openTariffArgument has already printed the reason, so nothing is added here.
    if (!tariff) return kExitFailure;
    if (action == "show") {
        show(ctx, *tariff);
        return kExitOk;
    }
    // Findings are the command's result and go to the output stream. One or more give kExitFound,
    // which keeps them distinct from the kExitFailure of an unreadable file.
    const auto found = checkTariff(tariff->parsed);
    for (const auto& f : found) ctx.out() << tariff->name << ": " << f << "\n";
    if (found.empty()) ctx.out() << tariff->name << ": no problems found\n";
    return found.empty() ? kExitOk : kExitFound;
}

}  // namespace

const CliCommand kTariffCommand{"tariff", "show or check a tariff file", kHelp, run};

}  // namespace zelvori::cli
