#include "cli/PriceCommand.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "cli/TariffArgument.h"
#include "common/JsonText.h"
#include "common/Text.h"
#include "tariff/AmountText.h"
#include "tariff/EuroRate.h"
#include "tariff/PulseWalk.h"

namespace zelvori::cli {
namespace {

constexpr std::string_view kHelp =
    "Usage:\n"
    "  zelvori-cli price --tariff FILE --from \"dd.mm.yyyy hh:mm:ss\"\n"
    "                    --to \"dd.mm.yyyy hh:mm:ss\" [--rate R] [--pulses] [--json]\n\n"
    "Prices one finished session the way the operator bills it: pulses begin at\n"
    "--from, each paid at its start at the price of the interval in force then\n"
    "(holidays on the Sunday row), the next one that interval's pulse length\n"
    "later; every pulse begun before --to is paid, and at least one. Hours that\n"
    "no interval covers are not charged. Times are local time, in the years\n"
    "1970 to 2099.\n\n"
    "  --tariff FILE  a tariff file: a path or a name in the Tarife folder\n"
    "  --rate R       lei per euro: also prints the amount shown in lei\n"
    "                 (euro x 1.19 VAT x R, rounded to whole lei, or to two\n"
    "                 decimals when R is under 100); R is a number from 0 up\n"
    "                 to, not including, 100000\n"
    "  --pulses       lists every pulse: start, day row, slot and price\n"
    "  --json         prints one object: \"currency\" (\"eur\" or \"lei\"), \"pulses\",\n"
    "                 \"sum\" (tariff currency, unrounded), \"lei\" with --rate,\n"
    "                 and \"pulse_list\" with --pulses\n";

// A session longer than this is a typing error, and walking it would take long.
constexpr std::int64_t kLongestSessionMs = 366LL * 86'400'000;

const std::string kDateForm = " (dd.mm.yyyy hh:mm:ss, a year from " +
                              std::to_string(LocalDateTime::kFirstYear) + " to " +
                              std::to_string(LocalDateTime::kLastYear) + ")";

int usage(CliContext& ctx, std::string_view what) {
    ctx.err() << "zelvori-cli price: " << what << "\n" << kHelp;
    return kExitUsage;
}

struct Options {
    std::string tariff, from, to;
    std::optional<double> rate;
    bool pulses = false;
    bool json = false;
};

std::string parseOptions(const std::vector<std::string>& args, Options& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) -> bool {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        if (a == "--pulses") {
            o.pulses = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--tariff" || a == "--from" || a == "--to" || a == "--rate") {
            std::string v;
            if (!value(v)) return a + " needs a value";
            if (a == "--tariff") o.tariff = v;
            if (a == "--from") o.from = v;
            if (a == "--to") o.to = v;
            if (a == "--rate") {
                const RateReading rate = readEuroRate(v);
                if (!rate.rate) return "--rate: " + rate.problem;
                o.rate = rate.rate;
            }
        } else {
            return "unknown argument \"" + a + "\"";
        }
    }
    if (o.tariff.empty()) return "--tariff is required";
    if (o.from.empty()) return "--from is required";
    if (o.to.empty()) return "--to is required";
    return {};
}

int run(CliContext& ctx) {
    Options o;
    if (const std::string why = parseOptions(ctx.args(), o); !why.empty()) return usage(ctx, why);
    const auto from = LocalDateTime::parse(o.from);
    if (!from)
        return usage(ctx, "--from is not a date and time" + kDateForm + ": \"" + o.from + "\"");
    const auto to = LocalDateTime::parse(o.to);
    if (!to) return usage(ctx, "--to is not a date and time" + kDateForm + ": \"" + o.to + "\"");
    if (*to < *from) return usage(ctx, "--to is before --from");
    if (to->epochMs() - from->epochMs() > kLongestSessionMs) {
        return usage(ctx, "the session is longer than 366 days");
    }

    // Prices read as Zelvori read them on the day of the session.
    const auto tariff = openTariffArgument(ctx, "price", o.tariff, *from);
    if (!tariff) return kExitFailure;
    const bool euro = tariff->table.euroTariff();

    const std::string unit = euro ? " €" : " lei";
    auto& out = ctx.out();
    // Pulses are written as the walk finds them: a long session with short
    // pulses has millions, and none of them need be held.
    const auto textLine = [&](const PulseStep& s) {
        if (!o.pulses) return;
        out << LocalDateTime::fromEpochMs(s.startMs).dateTimeText() << "  row " << s.interval.row
            << "  slot " << s.interval.index << "  " << formatGeneral(s.price) << unit << "\n";
    };
    const SessionPrice price =
        priceSession(tariff->table, from->epochMs(), to->epochMs(),
                     o.json ? std::function<void(const PulseStep&)>{} : textLine);
    // The figure the lei display shows: a euro sum converted and rounded.
    std::optional<std::string> lei;
    if (o.rate) lei = amountNumber(price.sum, AmountStyle{euro, true, *o.rate});

    if (o.json) {
        out << "{\"tariff\":" << jsonString(tariff->name) << ",\"currency\":\""
            << (euro ? "eur" : "lei") << "\",\"from\":\"" << from->dateTimeText() << "\",\"to\":\""
            << to->dateTimeText() << "\",\"pulses\":" << price.pulses
            << ",\"sum\":" << jsonNumber(price.sum);
        if (lei) out << ",\"lei\":" << jsonNumber(Val(*lei));
        if (o.pulses) {
            // The list comes after the totals, so the walk runs again.
            out << ",\"pulse_list\":[";
            bool first = true;
            priceSession(tariff->table, from->epochMs(), to->epochMs(), [&](const PulseStep& s) {
                out << (first ? "" : ",") << "{\"start\":\""
                    << LocalDateTime::fromEpochMs(s.startMs).dateTimeText()
                    << "\",\"row\":" << s.interval.row << ",\"slot\":" << s.interval.index
                    << ",\"price\":" << jsonNumber(s.price) << "}";
                first = false;
            });
            out << "]";
        }
        out << "}\n";
        return kExitOk;
    }
    out << "Tariff: " << tariff->name << " (" << (euro ? "euro, before VAT" : "lei") << ")\n"
        << "From:   " << from->dateTimeText() << "\n"
        << "To:     " << to->dateTimeText() << "\n"
        << "Pulses: " << price.pulses << "\n"
        << "Sum:    " << formatGeneral(roundTotal(price.sum)) << unit << "\n";
    if (lei) out << "Lei:    " << *lei << " lei\n";
    return kExitOk;
}

}  // namespace

const CliCommand kPriceCommand{"price", "price one finished session with a tariff file", kHelp,
                               run};

}  // namespace zelvori::cli
