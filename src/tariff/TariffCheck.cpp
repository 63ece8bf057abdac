/*
 * Turns a parsed tariff into sentences for the person who wrote the file. For each day row,
 * checkTariff reports problems of the line, then the field faults the parser noted, then odd
 * records, uncovered hours and overlaps. The helpers above it only build the wording. It works on
 * the parsed data and changes nothing, so the messages come out in row order.
 */
#include "tariff/TariffCheck.h"

#include <algorithm>
#include <cstdio>

#include "common/Text.h"

namespace zelvori {
namespace {

std::string hh(int h) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", h);
    return buf;
}

std::string hourRange(int from, int to) {
    return from == to ? "hour " + std::to_string(from)
                      : "hours " + std::to_string(from) + "-" + std::to_string(to);
}

std::string recordName(int k, const TariffSlot& s) {
    return "record " + std::to_string(k) + " (" + hh(s.startHour) + "-" + hh(s.endHour) + ")";
}

// Sorted hours written as runs: "hour 7", "hours 0-4, 20-23".
std::string hoursText(const std::vector<int>& hours) {
    // The singular is used for exactly one hour, not for one run: hours 3, 4 and 5 give "hours
    // 3-5".
    std::string out = hours.size() == 1 ? "hour " : "hours ";
    for (std::size_t i = 0; i < hours.size();) {
        // j moves to the end of the run that begins at i. For 0, 1, 2, 20 the first run ends at
        // index 2 and the next begins at index 3, giving "hours 0-2, 20".
        std::size_t j = i;
        while (j + 1 < hours.size() && hours[j + 1] == hours[j] + 1) ++j;
        if (i != 0) out += ", ";
        out += std::to_string(hours[i]);
        if (j != i) out += "-" + std::to_string(hours[j]);
        i = j + 1;
    }
    return out;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string s;
    for (std::size_t i = 0; i < parts.size(); ++i) s += (i ? ", " : "") + parts[i];
    return s;
}

std::string fieldName(TariffFieldFault::Field f) {
    using F = TariffFieldFault::Field;
    switch (f) {
        case F::StartHour:
            return "start hour";
        case F::FirstSeparator:
            return "separator after the start hour";
        case F::EndHour:
            return "end hour";
        case F::SecondSeparator:
            return "separator after the end hour";
        case F::PulseLength:
            return "pulse length";
        case F::Price:
            return "price";
    }
    // Reached only by a value outside the enumerators, as the switch handles each one.
    return "field";
}

std::string faultText(const TariffFieldFault& f) {
    using K = TariffFieldFault::Kind;
    const std::string name = fieldName(f.field);
    const std::string quoted = "\"" + std::string(trim(f.text)) + "\"";
    // The parser passes the part it could read only for a price that had a digit before the fault.
    // For a price of "12,5" that part is "12", so the message ends with: only "12" is read.
    const std::string reads = f.read.empty() ? "it reads 0" : "only \"" + f.read + "\" is read";
    switch (f.kind) {
        case K::Missing:
            return "the " + name + " is missing; it reads 0";
        case K::NotWhole:
            return name + " " + quoted + " is not a whole number; it reads 0";
        case K::Negative:
            return name + " " + quoted + " is negative; " + reads;
        case K::Comma:
            return name + " " + quoted + " has a \",\" where the decimal point \".\" belongs; " +
                   reads;
        case K::NotNumber:
            return name + " " + quoted + " is not a number; " + reads;
        // Fields sit at fixed byte positions, and a character outside ASCII takes two or more
        // bytes in UTF-8, so it pushes the later fields along.
        case K::NotAscii:
            return "the " + name + ", " + quoted +
                   ", is not an ASCII character; the fields after it are out of place";
    }
    return name + " " + quoted + " cannot be read";
}

}  // namespace

std::string_view tariffDayName(int row) {
    static constexpr std::string_view kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
    // Rows count from 1 and the array from 0; the range test keeps other rows from reading outside
    // it.
    return row >= 1 && row <= 7 ? kNames[row - 1] : std::string_view("?");
}

std::vector<std::string> checkTariff(const ParsedTariff& t) {
    std::vector<std::string> found;
    for (int row = 1; row <= TariffTable::kRows; ++row) {
        const auto& info = t.lines[static_cast<std::size_t>(row - 1)];
        const std::string day(tariffDayName(row));
        const std::string line = "line " + std::to_string(row) + " (" + day + ")";
        if (!info.present) {
            found.push_back(line + " is missing: the day has no interval");
            // One message is enough here; going on would also list all 24 hours as uncovered.
            continue;
        }
        if (info.records == 0) {
            found.push_back(line + " defines no interval (no \"|\")");
            continue;
        }
        // There is no skip in this case: the first seven records are still checked below.
        if (info.records > TariffTable::kSlots) {
            found.push_back(line + " has " + std::to_string(info.records) +
                            " records; only the first 7 are read");
        }
        for (const auto& f : t.faults) {
            // The faults of all rows are in one list, so each row picks out its own.
            if (f.row != row) continue;
            found.push_back(line + ", record " + std::to_string(f.record) + ": " + faultText(f));
        }
        // info.records counts every "|" on the line and can exceed the slots stored, so the
        // smaller number bounds every slot index below.
        const int n = std::min(info.records, TariffTable::kSlots);
        const auto& slots = t.slots[static_cast<std::size_t>(row - 1)];
        for (int k = 1; k <= n; ++k) {
            const TariffSlot& s = slots[static_cast<std::size_t>(k - 1)];
            const std::string where = day + ", " + recordName(k, s);
            // Two digits allow hours up to 99. This test stands apart from the next one, so a
            // record of 30-24 gets both messages.
            if (s.startHour > 23 || s.endHour > 23) {
                found.push_back(where + ": an hour beyond 23");
            }
            if (s.startHour > s.endHour) {
                found.push_back(where +
                                ": the start hour is after the end hour, so it covers"
                                " no hour");
            } else if (s.pulseSeconds <= 0) {
                found.push_back(where + ": pulse length 0, its hours are not charged");
            }
        }
        std::vector<int> uncovered;
        // Coverage is asked hour by hour through covers, the same test the interval lookup uses,
        // so the report agrees with the pricing.
        for (int h = 0; h < 24; ++h) {
            bool covered = false;
            for (int k = 1; k <= n; ++k)
                covered |= slots[static_cast<std::size_t>(k - 1)].covers(h);
            if (!covered) uncovered.push_back(h);
        }
        if (!uncovered.empty()) {
            found.push_back(day + ": " + hoursText(uncovered) +
                            (uncovered.size() == 1 ? " is" : " are") +
                            " not covered by any interval");
        }
        // Hours grouped by the set of records that cover them; a set of two
        // or more is an overlap, and its last record is the one in force.
        auto coverSet = [&](int h) {
            std::vector<int> set;
            // Records are added in rising order, so two sets are equal when the same records cover
            // both hours, and the last element is the one coveringSlot would choose.
            for (int k = 1; k <= n; ++k) {
                if (slots[static_cast<std::size_t>(k - 1)].covers(h)) set.push_back(k);
            }
            return set;
        };
        // If record 1 covers 0-23 and record 2 covers 8-12, the groups are 0-7, 8-12 and 13-23.
        // Only the middle one holds two records, so one message names hours 8-12 and says record 2
        // wins.
        for (int h = 0; h < 24;) {
            const std::vector<int> set = coverSet(h);
            int last = h;
            while (last + 1 < 24 && coverSet(last + 1) == set) ++last;
            if (set.size() > 1) {
                std::vector<std::string> names;
                for (const int k : set)
                    names.push_back(recordName(k, slots[static_cast<std::size_t>(k - 1)]));
                found.push_back(day + ": " + joined(names) + " overlap at " + hourRange(h, last) +
                                "; record " + std::to_string(set.back()) + " wins there");
            }
            // Continues after the whole group, so an overlap of several hours is reported once.
            h = last + 1;
        }
    }
    // The parser sets this flag only on finding something other than blanks and line ends, so
    // empty lines at the end bring no message.
    if (t.moreLines) found.push_back("the text after line 7 is not read");
    return found;
}

}  // namespace zelvori
