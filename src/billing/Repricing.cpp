/*
 * Works out what a month's sessions would have cost under other tariffs and which tariff comes out
 * cheapest. Each session line is checked strictly by column and becomes either a session with a
 * UTC start or an entry set apart with its reason; the amounts of the accepted sessions add up to
 * what was paid. Tariff files are read and checked separately, and those refused are listed with
 * the reason. The comparison then prices the accepted sessions with each tariff and sets the total
 * against the paid sum, converting between lei and euro only where the currencies differ.
 */
#include "billing/Repricing.h"

#include <charconv>
#include <limits>
#include <unordered_map>

#include "common/DataFile.h"
#include "common/Text.h"
#include "invoice/InvoiceFiles.h"
#include "invoice/SessionRecord.h"
#include "platform/LocalDateTime.h"
#include "tariff/AmountText.h"
#include "tariff/PulseWalk.h"
#include "tariff/TariffCheck.h"
#include "tariff/TariffFile.h"
#include "tariff/TariffLoader.h"

namespace zelvori {
namespace {

// An empty text is refused, and only ASCII digits pass, whatever the locale.
bool digits(std::string_view s) {
    if (s.empty()) return false;
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Reads s[0] and s[1] unchecked, so callers must have passed both through digits() first.
int twoDigits(std::string_view s) {
    return (s[0] - '0') * 10 + (s[1] - '0');
}

// "hh:mm:ss" with minutes and seconds below 60; -1 otherwise.
std::int64_t durationOf(std::string_view s) {
    if (s.size() != 8 || s[2] != ':' || s[5] != ':') return -1;
    const std::string_view h = s.substr(0, 2), m = s.substr(3, 2), sec = s.substr(6, 2);
    if (!digits(h) || !digits(m) || !digits(sec)) return -1;
    if (twoDigits(m) > 59 || twoDigits(sec) > 59) return -1;
    // Hours are not limited to 23: "99:59:59" gives 359,999 seconds. A duration of 0 is valid,
    // which is why failure is -1.
    return twoDigits(h) * 3600LL + twoDigits(m) * 60LL + twoDigits(sec);
}

// "dd.mm.yyyy" and "hh:mm:ss" as the program writes them.
std::optional<LocalDateTime> momentOf(std::string_view date, std::string_view time) {
    if (date.size() != 10 || time.size() != 8 || date[2] != '.' || date[5] != '.' ||
        time[2] != ':' || time[5] != ':') {
        return std::nullopt;
    }
    if (!digits(date.substr(0, 2)) || !digits(date.substr(3, 2)) || !digits(date.substr(6, 4)) ||
        !digits(time.substr(0, 2)) || !digits(time.substr(3, 2)) || !digits(time.substr(6, 2))) {
        return std::nullopt;
    }
    LocalDateTime t;
    t.day = twoDigits(date.substr(0, 2));
    t.month = twoDigits(date.substr(3, 2));
    // The year is put together from two pairs: "2015" gives 20 * 100 + 15.
    t.year = twoDigits(date.substr(6, 2)) * 100 + twoDigits(date.substr(8, 2));
    t.hour = twoDigits(time.substr(0, 2));
    t.minute = twoDigits(time.substr(3, 2));
    t.second = twoDigits(time.substr(6, 2));
    // Digits in the right places can still make no date, such as month 13, so the assembled value
    // is checked as well.
    if (!t.isValid() || t.year < LocalDateTime::kFirstYear || t.year > LocalDateTime::kLastYear) {
        return std::nullopt;
    }
    return t;
}

// The amount after ">> " is a number followed by its unit; the reader of
// the listings takes 0 for anything else, which repricing must not compare.
bool amountReadable(std::string_view line) {
    constexpr std::size_t kAmountAt = 57;  // column 58
    if (line.size() <= kAmountAt) return false;
    std::size_t i = kAmountAt;
    while (i < line.size() &&
           ((line[i] >= '0' && line[i] <= '9') || line[i] == '.' || line[i] == '-' ||
            line[i] == '+' || line[i] == 'E' || line[i] == 'e')) {
        ++i;
    }
    if (i == kAmountAt) return false;
    double value = 0.0;
    const char* first = line.data() + kAmountAt;
    const auto [end, ec] = std::from_chars(first, line.data() + i, value);
    // The number must use up the whole run of number characters: in "1.2.3" from_chars stops at
    // the second dot, and the line is refused. It also takes no leading "+".
    if (ec != std::errc() || end != line.data() + i) return false;
    while (i < line.size() && line[i] == ' ') ++i;
    const std::string_view unit = line.substr(i);
    // Only the start of the unit is compared, so "euro" passes as "eur".
    for (const std::string_view u : {"lei", "eur", "dol", "\xE2\x82\xAC", "\x80", "$"}) {
        if (unit.starts_with(u)) return true;
    }
    return false;
}

// Months of sessions ask the zone for the same few hundred hours again and
// again; the system's zone answers each from the C library. An hour whose
// offset is the same at its first and its last millisecond is taken to keep
// it throughout (no zone changes twice within an hour); another is asked
// each time.
class HourlyOffsets final : public TimeZone {
public:
    explicit HourlyOffsets(const TimeZone& zone) : zone_(zone) {}

    std::int64_t offsetMsAt(std::int64_t utcMs) const override {
        constexpr std::int64_t kHourMs = 3'600'000;
        // Rounds down for times before 1970 too: -1 ms belongs to hour -1, where plain division
        // would put it in hour 0 and mix two hours under one key.
        const std::int64_t hour = utcMs >= 0 ? utcMs / kHourMs : -((-utcMs - 1) / kHourMs) - 1;
        auto found = hours_.find(hour);
        if (found == hours_.end()) {
            const std::int64_t first = zone_.offsetMsAt(hour * kHourMs);
            const std::int64_t last = zone_.offsetMsAt(hour * kHourMs + kHourMs - 1);
            // An hour with a change inside is remembered as kMixed, so its two ends are not asked
            // again; only the exact instant is.
            found = hours_.emplace(hour, first == last ? first : kMixed).first;
        }
        return found->second == kMixed ? zone_.offsetMsAt(utcMs) : found->second;
    }

private:
    // Marks an hour without a single offset; no real offset comes near this value.
    static constexpr std::int64_t kMixed = std::numeric_limits<std::int64_t>::min();
    // Held by reference: the wrapped zone must outlive this object.
    const TimeZone& zone_;
    // Mutable because offsetMsAt is const yet fills the cache. There is no lock, so an instance
    // belongs to one thread at a time.
    mutable std::unordered_map<std::int64_t, std::int64_t> hours_;
};

}  // namespace

std::optional<RepricingSession> repricingSessionOf(std::string_view line, const TimeZone& zone,
                                                   SetApartReason& why) {
    // start "-->" stop "   |" duration " >> " amount: the columns composeInvoiceLine writes.
    if (line.size() < 58 || line.substr(19, 3) != "-->" || line[44] != '|' ||
        line.substr(53, 4) != " >> ") {
        why = SetApartReason::Damaged;
        return std::nullopt;
    }
    const auto start = momentOf(line.substr(0, 10), line.substr(11, 8));
    if (!start) {
        why = SetApartReason::NoStartDate;
        return std::nullopt;
    }
    const std::int64_t seconds = durationOf(line.substr(45, 8));
    if (seconds < 0) {
        why = SetApartReason::NoDuration;
        return std::nullopt;
    }
    if (!amountReadable(line)) {
        why = SetApartReason::NoAmount;
        return std::nullopt;
    }
    const TimeZone::Instants at = zone.instantsOf(*start);
    // A start that the clock skipped when it was set forward names no real instant, so there is
    // nothing to price from.
    if (at.kind == TimeZone::Instants::Kind::Gap) {
        why = SetApartReason::SkippedStart;
        return std::nullopt;
    }
    RepricingSession s;
    s.startUtcMs = at.earlier;
    if (at.kind == TimeZone::Instants::Kind::Ambiguous) {
        // The program writes the stop as the wall clock read it at the end.
        const std::string_view stop = line.substr(22, 19);
        // The later instant is taken only if it alone explains the stop. With the clock going from
        // 03:00 back to 02:00, a start at 02:30 lasting 30 minutes stops at 02:00 from the earlier
        // instant and at 03:00 from the later. A session of 10 minutes reads 02:40 either way and
        // keeps the earlier.
        if (zone.localAt(at.later + seconds * 1000).dateTimeText() == stop &&
            zone.localAt(at.earlier + seconds * 1000).dateTimeText() != stop) {
            s.startUtcMs = at.later;
        }
    }
    const SessionRecord record = load_element(line, start->year);
    s.durationSeconds = seconds;
    s.amount = record.amount;
    s.euro = record.euro();
    return s;
}

void addRepricingLine(RepricingMonth& month, std::string_view line, int lineNumber,
                      const TimeZone& zone) {
    // Lines that are not sessions leave no trace; any other line ends up in exactly one of the two
    // lists.
    if (!isSessionLine(line)) return;
    SetApartReason why = SetApartReason::Damaged;
    if (auto s = repricingSessionOf(line, zone, why)) {
        s->lineNumber = lineNumber;
        (s->euro ? month.paidEuro : month.paidLei) += s->amount;
        month.sessions.push_back(*s);
    } else {
        month.setApart.push_back({lineNumber, std::string(line), why});
    }
}

bool readRepricingMonth(const std::filesystem::path& file, const TimeZone& zone,
                        RepricingMonth& month) {
    int number = 0;
    // The number rises for every line handed over, sessions or not, so it counts from 1 through
    // the file. Lines go straight into month, so a false return can leave part of the file there.
    return forEachLine(
        file, [&](std::string_view line) { addRepricingLine(month, line, ++number, zone); });
}

double repriceSession(const RepricingSession& session, const TariffTable& table,
                      const TimeZone& zone) {
    // The end is the start plus the real duration in UTC, so a clock change during the session
    // does not alter its length.
    return priceSessionInRuns(table, zone, session.startUtcMs,
                              session.startUtcMs + session.durationSeconds * 1000)
        .sum;
}

std::optional<NamedTariff> readComparableTariff(const std::filesystem::path& file,
                                                const std::string& name,
                                                const LocalDateTime& readDate, std::string& why) {
    const TariffFileRead read = readTariffFile(file, isEuroTariffName(name), readDate);
    if (read.refusal != FileRefusal::None) {
        why = file.string() + " " + refusalText(read.refusal, kTariffFileMaxBytes);
        return std::nullopt;
    }
    // One finding is enough to refuse the tariff; the findings are joined with "; " into a single
    // reason.
    if (const auto found = checkTariff(read.parsed); !found.empty()) {
        why = "tariff check: ";
        for (std::size_t i = 0; i < found.size(); ++i) why += (i ? "; " : "") + found[i];
        return std::nullopt;
    }
    NamedTariff t;
    t.name = name;
    applyTariff(read.parsed, t.table);
    return t;
}

std::vector<NamedTariff> readEveryTariff(const std::vector<std::filesystem::path>& folders,
                                         const LocalDateTime& readDate,
                                         std::vector<SkippedTariff>& skipped) {
    std::vector<NamedTariff> tariffs;
    for (const std::string& name : tariffFileNames(folders)) {
        // This file is passed over silently, without an entry in skipped.
        if (equalsNoCase(name, kTariffHowToFile)) continue;
        // Stands as the reason when no path is found; readComparableTariff overwrites it when it
        // refuses a file.
        std::string why = "not found";
        const auto path = findTariffFile(folders, name);
        if (auto t = path ? readComparableTariff(*path, name, readDate, why) : std::nullopt) {
            tariffs.push_back(std::move(*t));
        } else {
            skipped.push_back({name, why});
        }
    }
    return tariffs;
}

TariffComparison compareTariffs(const RepricingMonth& month,
                                const std::vector<NamedTariff>& tariffs, const TimeZone& zone,
                                double rate) {
    // One cache serves the whole comparison: each tariff prices the same sessions, so the hours
    // looked up for the first are ready for the rest.
    const HourlyOffsets offsets(zone);
    const double leiPerEuro = kVat * rate;
    TariffComparison c;
    for (const NamedTariff& t : tariffs) {
        TariffRepricing r;
        r.tariff = t.name;
        r.euro = t.table.euroTariff();
        for (const RepricingSession& s : month.sessions) {
            r.total += repriceSession(s, t.table, offsets);
        }
        const double same = r.euro ? month.paidEuro : month.paidLei;
        const double other = r.euro ? month.paidLei : month.paidEuro;
        // With nothing paid in the other currency no rate is needed. Otherwise, at 6 lei per euro,
        // 10 euro and 12 lei paid make 12 for a euro tariff. Without a rate, paid stays empty, and
        // so does the difference.
        if (other == 0.0) {
            r.paid = same;
        } else if (rate > 0) {
            r.paid = same + (r.euro ? other / leiPerEuro : other * leiPerEuro);
        }
        // Positive when the tariff would have cost more than was paid.
        if (r.paid) r.difference = r.total - *r.paid;
        if (!r.euro) {
            r.lei = r.total;
        } else if (rate > 0) {
            r.lei = r.total * leiPerEuro;
        }
        c.tariffs.push_back(std::move(r));
    }
    bool oneCurrency = true;
    // When the tariffs share one currency their totals compare directly, even without a rate;
    // otherwise the lei figures are used.
    for (const auto& r : c.tariffs) oneCurrency = oneCurrency && r.euro == c.tariffs.front().euro;
    for (std::size_t i = 0; i < c.tariffs.size(); ++i) {
        const auto& r = c.tariffs[i];
        const std::optional<double> figure = oneCurrency ? std::optional(r.total) : r.lei;
        if (!figure) continue;
        if (!c.cheapest) {
            c.cheapest = i;
            continue;
        }
        const auto& best = c.tariffs[*c.cheapest];
        // The strict comparison keeps the earlier tariff on a tie. best.lei is set here, because a
        // tariff without a figure never becomes the cheapest.
        if (*figure < (oneCurrency ? best.total : *best.lei)) c.cheapest = i;
    }
    // Mixed currencies with no rate: a lei tariff alone has a lei figure,
    // which says nothing of the euro ones.
    if (!oneCurrency && rate <= 0) c.cheapest.reset();
    if (c.cheapest) c.tariffs[*c.cheapest].cheapest = true;
    return c;
}

}  // namespace zelvori
