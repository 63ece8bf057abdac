#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LocalDateTime.h"
#include "platform/TimeZone.h"
#include "tariff/TariffTable.h"

namespace zelvori {

// A session line that can be priced again: its real start and its length.
struct RepricingSession {
    std::int64_t startUtcMs = 0;
    std::int64_t durationSeconds = 0;
    double amount = 0.0;  // what the line says was paid, in its own currency
    bool euro = true;     // the line's currency: "eur" (or the old "dol"), else lei
    int lineNumber = 0;   // 1-based, in its file
};

// Why a session line is left out of the repricing: what repricing needs is
// not in it, and it is not guessed.
enum class SetApartReason {
    Damaged,       // the fixed columns are not where the program writes them
    NoStartDate,   // the start is no real date and time
    NoDuration,    // the duration is not "hh:mm:ss"
    NoAmount,      // no amount with its currency after ">>"
    SkippedStart,  // the start names a time the clock skipped when summer time began
};

struct SetApartLine {
    int lineNumber = 0;  // 1-based, in its file
    std::string text;
    SetApartReason reason = SetApartReason::Damaged;
};

// The sessions of a month file for repricing, in file order.
struct RepricingMonth {
    std::vector<RepricingSession> sessions;
    std::vector<SetApartLine> setApart;
    double paidEuro = 0.0;  // the amounts of the sessions kept, by currency
    double paidLei = 0.0;
};

// Reads one session line: the start as written (local wall clock, its own
// year) becomes a real instant through the zone; in the hour repeated when
// summer time ends, the pass whose start plus duration reads the line's stop.
// Empty, with the reason, when the line cannot be priced again.
std::optional<RepricingSession> repricingSessionOf(std::string_view line, const TimeZone& zone,
                                                   SetApartReason& why);

// Adds one line of a month file (the header, blanks and summary are passed by).
void addRepricingLine(RepricingMonth& month, std::string_view line, int lineNumber,
                      const TimeZone& zone);

// Reads a month file; false when it cannot be read (see forEachLine).
bool readRepricingMonth(const std::filesystem::path& file, const TimeZone& zone,
                        RepricingMonth& month);

// The price of one session on a tariff table, as the operator bills it.
double repriceSession(const RepricingSession& session, const TariffTable& table,
                      const TimeZone& zone);

// A tariff file read, to compare on.
struct NamedTariff {
    std::string name;  // the file name
    TariffTable table;
};

// A tariff file that was not compared, and why.
struct SkippedTariff {
    std::string tariff;
    std::string reason;
};

// Reads a tariff file to compare on: empty, with the reason, when it cannot
// be read or when "tariff check" finds something in it (a file with holes
// bills those hours at nothing, and would come out the cheapest for it).
// readDate decides how euro prices are read (see euroPriceDivisor).
std::optional<NamedTariff> readComparableTariff(const std::filesystem::path& file,
                                                const std::string& name,
                                                const LocalDateTime& readDate, std::string& why);

// Every tariff file of the folders (the first folder's file of a name wins),
// sorted by name, the tariff how-to left out; the others passed by in `skipped`.
std::vector<NamedTariff> readEveryTariff(const std::vector<std::filesystem::path>& folders,
                                         const LocalDateTime& readDate,
                                         std::vector<SkippedTariff>& skipped);

// What the month would have cost on one tariff.
struct TariffRepricing {
    std::string tariff;  // the file name
    bool euro = true;    // the tariff's currency
    double total = 0.0;  // in the tariff's currency, unrounded
    // What the lines say was paid, in the tariff's currency: the lines of the
    // other currency converted at the rate (euro x 1.19 VAT x rate in lei, as
    // the program shows euro in lei). Empty when that needs a rate and there
    // is none.
    std::optional<double> paid;
    std::optional<double> difference;  // total - paid
    // The total as the invoice window shows lei: euro x 1.19 x rate, lei as
    // they are. Empty for a euro tariff when there is no rate.
    std::optional<double> lei;
    bool cheapest = false;
};

struct TariffComparison {
    std::vector<TariffRepricing> tariffs;  // in the order given
    // The cheapest: compared in their currency when all share one, else in
    // lei at the rate; none when they differ and there is no rate (0).
    std::optional<std::size_t> cheapest;
};

TariffComparison compareTariffs(const RepricingMonth& month,
                                const std::vector<NamedTariff>& tariffs, const TimeZone& zone,
                                double rate);

}  // namespace zelvori
