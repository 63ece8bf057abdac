/*
 * Prices one session between two times on a tariff file and prints the result as text or as one
 * JSON object. run() has parseOptions() fill an Options, then readInstant() turn each time into a
 * UTC instant; the order, length and pricing of the session all rest on these instants, never on
 * the local readings. priceSession() hands over each pulse through a callback while it sums. Text
 * output prints the pulses during that walk, so they stand above the totals; JSON puts them below
 * and walks a second time. Bad arguments leave through usage() before the tariff is opened.
 */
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
#include "platform/IsoInstant.h"
#include "platform/SystemTimeZone.h"
#include "tariff/AmountText.h"
#include "tariff/EuroRate.h"
#include "tariff/PulseWalk.h"

namespace zelvori::cli {
namespace {

// Printed by usage() and also handed to the command entry at the end. The years are written out
// here, while kTimeForm takes them from LocalDateTime, so a change of those constants has to be
// carried into this text.
constexpr std::string_view kHelp =
    "Usage:\n"
    "  zelvori-cli price --tariff FILE --from TIME --to TIME [--rate R] [--pulses]\n"
    "                    [--json]\n\n"
    "Prices one finished session the way the operator bills it: pulses begin at\n"
    "--from, each paid at its start at the price of the interval in force then\n"
    "(holidays on the Sunday row), the next one that interval's pulse length\n"
    "later; every pulse begun before --to is paid, and at least one. Hours that\n"
    "no interval covers are not charged. Pulses run on real time; the price of\n"
    "each is the one of the interval the local clock shows at its start, so a\n"
    "session across a summer-time change lasts and costs what it really did.\n\n"
    "A TIME is local time, \"dd.mm.yyyy hh:mm:ss\", or an instant with its UTC\n"
    "offset, \"2026-10-25T03:15:00+03:00\" (the way to name the second pass of\n"
    "the hour repeated when summer time ends; a local time in that hour means\n"
    "its first pass). A local time skipped when summer time begins is refused.\n"
    "Years from 1970 to 2099, written with four digits.\n\n"
    "  --tariff FILE  a tariff file: a path or a name in the Tarife folder\n"
    "  --rate R       lei per euro: also prints the amount shown in lei\n"
    "                 (euro x 1.19 VAT x R, rounded to whole lei, or to two\n"
    "                 decimals when R is under 100); R is a number from 0 up\n"
    "                 to, not including, 100000\n"
    "  --pulses       lists every pulse: start, day row, slot and price\n"
    "  --json         prints one object: \"from\" and \"to\" (local time),\n"
    "                 \"from_instant\" and \"to_instant\" (with their UTC offset),\n"
    "                 \"currency\" (\"eur\" or \"lei\"), \"pulses\", \"sum\" (tariff\n"
    "                 currency, unrounded), \"lei\" with --rate, and \"pulse_list\"\n"
    "                 with --pulses\n";

// A session longer than this is a typing error, and walking it would take long.
constexpr std::int64_t kLongestSessionMs = 366LL * 86'400'000;

// Writes to the error stream, which keeps the normal output free for results, and returns the exit
// code so that a caller can leave with `return usage(...)`.
int usage(CliContext& ctx, std::string_view what) {
    ctx.err() << "zelvori-cli price: " << what << "\n" << kHelp;
    return kExitUsage;
}

// An empty string stands for an option not given. The rate is an optional instead, because 0 is a
// rate the help text allows and could not mark a missing one.
struct Options {
    std::string tariff, from, to;
    std::optional<double> rate;
    bool pulses = false;
    bool json = false;
};

// Returns the reason for a refusal, or an empty string when `o` is complete. An option given twice
// keeps its last value.
std::string parseOptions(const std::vector<std::string>& args, Options& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` onto the value, and the loop's own ++i then steps past it: with "--from", "X",
        // "--json" it goes from 0 to 1, and the loop goes on at 2. The next argument is taken
        // whatever it looks like, even when it begins with "--".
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
                // The rate is read while parsing, so o.rate is set only by a reading that
                // succeeded, and run() can use it without another check.
                const RateReading rate = readEuroRate(v);
                if (!rate.rate) return "--rate: " + rate.problem;
                o.rate = rate.rate;
            }
        } else {
            return "unknown argument \"" + a + "\"";
        }
    }
    // Checked after the loop, since the options may come in any order. A value given as an empty
    // string is refused here as well.
    if (o.tariff.empty()) return "--tariff is required";
    if (o.from.empty()) return "--from is required";
    if (o.to.empty()) return "--to is required";
    return {};
}

// Takes the years from LocalDateTime, so the message follows the range the constants state.
const std::string kTimeForm = " (dd.mm.yyyy hh:mm:ss, or yyyy-mm-ddThh:mm:ss+hh:mm; a year from " +
                              std::to_string(LocalDateTime::kFirstYear) + " to " +
                              std::to_string(LocalDateTime::kLastYear) + ")";

// The instant a --from or --to names; empty, with the reason, when it names
// none. A local time of the repeated autumn hour is its first pass, said on
// stderr with the way to name the other.
struct NamedInstant {
    // Filled when the text names an instant; otherwise `problem` holds the reason that run()
    // passes to usage().
    std::optional<std::int64_t> utcMs;
    std::string problem;
};

NamedInstant readInstant(CliContext& ctx, const TimeZone& zone, std::string_view option,
                         const std::string& text) {
    // The form with an offset is tried first: it names its instant by itself, so neither the gap
    // nor the doubled hour has to be looked at.
    if (const auto iso = parseIsoInstant(text)) return {iso, {}};
    const auto local = LocalDateTime::parse(text);
    if (!local) {
        return {std::nullopt,
                std::string(option) + " is not a date and time" + kTimeForm + ": \"" + text + "\""};
    }
    const TimeZone::Instants named = zone.instantsOf(*local);
    using Kind = TimeZone::Instants::Kind;
    // The clock never shows such a reading, so there is no instant to choose; the session is
    // refused rather than shifted to a neighbouring time.
    if (named.kind == Kind::Gap) {
        return {std::nullopt, std::string(option) + ": " + local->dateTimeText() +
                                  " is not a time of this machine's clock: it falls where the "
                                  "clock is set forward for summer time"};
    }
    // A note and not a refusal: pricing goes on with the first pass. It goes to the error stream,
    // so JSON on the normal output stays whole, and it shows the text of both instants so the
    // other can be given instead.
    if (named.kind == Kind::Ambiguous) {
        ctx.err() << "zelvori-cli price: " << option << " " << local->dateTimeText()
                  << " comes twice, the clock being set back; taken as its first pass, "
                  << isoInstantText(zone, named.earlier) << " (the second is "
                  << isoInstantText(zone, named.later) << ")\n";
    }
    // Used for a reading that comes once as well as for the first pass of a doubled one.
    return {named.earlier, {}};
}

// The wall-clock text of an instant, with its offset where the clock shows
// the same reading twice.
std::string wallText(const TimeZone& zone, std::int64_t utcMs) {
    const LocalDateTime local = zone.localAt(utcMs);
    std::string text = local.dateTimeText();
    // The local reading is given back to the zone to learn whether it is doubled; from `utcMs`
    // alone the text would not show which pass is meant.
    if (zone.instantsOf(local).kind == TimeZone::Instants::Kind::Ambiguous) {
        // The date, the "T" and the time take 10 + 1 + 8 = 19 characters, so what is left is the
        // offset: "2026-10-25T03:15:00+03:00" gives "+03:00".
        text += " (" + isoInstantText(zone, utcMs).substr(19) + ")";
    }
    return text;
}

int run(CliContext& ctx) {
    Options o;
    if (const std::string why = parseOptions(ctx.args(), o); !why.empty()) return usage(ctx, why);
    const SystemTimeZone zone;
    const NamedInstant from = readInstant(ctx, zone, "--from", o.from);
    if (!from.utcMs) return usage(ctx, from.problem);
    const NamedInstant to = readInstant(ctx, zone, "--to", o.to);
    if (!to.utcMs) return usage(ctx, to.problem);
    const std::int64_t fromMs = *from.utcMs;
    const std::int64_t toMs = *to.utcMs;
    // Equal times pass. The comparison is between instants, so a session from the first to the
    // second pass of a doubled hour is in order even when its local readings seem to run
    // backwards.
    if (toMs < fromMs) return usage(ctx, "--to is before --from");
    // Exactly 366 days, 31,622,400,000 ms, is still accepted. The limit has to be tested before
    // priceSession(), whose walk grows with the length of the session.
    if (toMs - fromMs > kLongestSessionMs) {
        return usage(ctx, "the session is longer than 366 days");
    }

    // Prices read as Zelvori read them on the day of the session.
    const auto tariff = openTariffArgument(ctx, "price", o.tariff, zone.localAt(fromMs));
    // Ends without the help text, unlike the refusals above: the arguments were well formed, and
    // it is the tariff that could not be had.
    if (!tariff) return kExitFailure;
    const bool euro = tariff->table.euroTariff();

    const std::string unit = euro ? " €" : " lei";
    auto& out = ctx.out();
    // Pulses are written as the walk finds them: a long session with short
    // pulses has millions, and none of them need be held.
    const auto textLine = [&](const PulseStep& s) {
        // The callback is passed for text output even without --pulses, and then leaves at once.
        if (!o.pulses) return;
        out << wallText(zone, s.startMs) << "  row " << s.interval.row << "  slot "
            << s.interval.index << "  " << formatGeneral(s.price) << unit << "\n";
    };
    // With --json an empty function is passed, because a pulse line printed now would land in
    // front of the object. The other branch is converted to std::function, so both sides of the
    // choice have one type.
    const SessionPrice price =
        priceSession(tariff->table, zone, fromMs, toMs,
                     o.json ? std::function<void(const PulseStep&)>{} : textLine);
    // The figure the lei display shows: a euro sum converted and rounded.
    std::optional<std::string> lei;
    // Depends on --rate alone, so it is worked out for a tariff in lei too; `euro` tells
    // amountNumber() which currency the sum is in.
    if (o.rate) lei = amountNumber(price.sum, AmountStyle{euro, true, *o.rate});

    if (o.json) {
        out << "{\"tariff\":" << jsonString(tariff->name) << ",\"currency\":\""
            << (euro ? "eur" : "lei") << "\",\"from\":\"" << zone.localAt(fromMs).dateTimeText()
            << "\",\"to\":\"" << zone.localAt(toMs).dateTimeText() << "\",\"from_instant\":\""
            << isoInstantText(zone, fromMs) << "\",\"to_instant\":\"" << isoInstantText(zone, toMs)
            << "\",\"pulses\":" << price.pulses << ",\"sum\":" << jsonNumber(price.sum);
        // The text is read back as a number, so JSON carries the same rounded figure as the text
        // output, while "sum" stays unrounded.
        if (lei) out << ",\"lei\":" << jsonNumber(Val(*lei));
        if (o.pulses) {
            // The list comes after the totals, so the walk runs again.
            out << ",\"pulse_list\":[";
            bool first = true;
            // Same tariff, zone and instants as the first walk, so the list matches the "pulses"
            // and "sum" already written.
            priceSession(tariff->table, zone, fromMs, toMs, [&](const PulseStep& s) {
                out << (first ? "" : ",") << "{\"start\":\"" << s.local.dateTimeText()
                    << "\",\"instant\":\"" << isoInstantText(zone, s.startMs)
                    << "\",\"row\":" << s.interval.row << ",\"slot\":" << s.interval.index
                    << ",\"price\":" << jsonNumber(s.price) << "}";
                first = false;
            });
            out << "]";
        }
        out << "}\n";
        return kExitOk;
    }
    // Pulse lines, if asked for, are already out by now. The sum is rounded here, unlike in JSON.
    out << "Tariff: " << tariff->name << " (" << (euro ? "euro, before VAT" : "lei") << ")\n"
        << "From:   " << wallText(zone, fromMs) << "\n"
        << "To:     " << wallText(zone, toMs) << "\n"
        << "Pulses: " << price.pulses << "\n"
        << "Sum:    " << formatGeneral(roundTotal(price.sum)) << unit << "\n";
    if (lei) out << "Lei:    " << *lei << " lei\n";
    return kExitOk;
}

}  // namespace

// The header's extern declaration gives this constant external linkage; a namespace-scope const
// without it would be visible in this source file only.
const CliCommand kPriceCommand{"price", "price one finished session with a tariff file", kHelp,
                               run};

}  // namespace zelvori::cli
