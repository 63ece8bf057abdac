#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/LocalDateTime.h"

namespace zelvori {

// One session line of an invoice file, as the billing views use it.
struct SessionRecord {
    std::string currency;  // "eur", "lei", or "dol" in lines of old versions
    // Day and month of the start date in the year of the billing month, and the
    // start time; empty when the line does not give a real date.
    std::optional<LocalDateTime> start;
    std::string startDate;
    std::string startTime;
    std::string stopDate;
    std::string stopTime;
    std::string duration;
    double amount = 0.0;
    std::string
        reason;  // "(deconectarea automat", "S-a blocat", " (deconectarea automata)" or empty
    double durationSeconds = 0.0;
    std::string account;
    double speed = 0.0;

    // Priced in euro: marker "eur", or "dol" from the versions before the euro.
    bool euro() const { return currency == "eur" || currency == "dol"; }
};

// Reads one session line by its fixed columns and the marker words of its
// tail; the currency is the unit right after the amount, never a word found
// further on (an account's name may hold "eur" or "dol"), and the account's
// name is all that stands between "folosind" and the markers the writer puts
// after it, whatever brackets or "%" the name holds. Nothing in the line can
// make it fail: a field that cannot be read is left empty or 0. billingYear is
// the year given to the start moment.
SessionRecord load_element(std::string_view line, int billingYear);
// True when the line goes on to its amount and the currency after it, which
// a line cut short by a full disk or a crash does not.
bool carriesItsAmount(std::string_view line);
// The same into a record already there, every field set anew: reading many
// lines into one record, or into a store's new place, moves nothing.
void readSessionLine(SessionRecord& into, std::string_view line, int billingYear);

}  // namespace zelvori
