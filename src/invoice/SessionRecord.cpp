#include "invoice/SessionRecord.h"

#include <algorithm>

#include "common/Text.h"

namespace zelvori {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Characters from 1-based column `col`, at most `len` of them; empty outside the line.
std::string_view mid(std::string_view s, std::size_t col, std::size_t len = npos) {
    if (col == 0 || col > s.size()) return {};
    return s.substr(col - 1, len);
}

// 1-based column of `what` searched from column `from`; 0 when absent.
std::size_t instr(std::string_view s, std::string_view what, std::size_t from = 1) {
    if (from == 0 || from > s.size()) return 0;
    const std::size_t at = s.find(what, from - 1);
    return at == npos ? 0 : at + 1;
}

// Val of a short field; the common all-digit case without Val's general parse,
// which would cost most of the reading time of a long month.
double fieldValue(std::string_view s) {
    int v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return Val(s);
        v = v * 10 + (c - '0');
    }
    return v;
}

int number(std::string_view s) {
    const double v = fieldValue(s);
    return v >= 0 && v < 100000 ? static_cast<int>(v) : -1;
}

std::optional<LocalDateTime> startMoment(std::string_view date, std::string_view time, int year) {
    LocalDateTime t;
    t.year = year;
    t.day = number(mid(date, 1, 2));
    t.month = number(mid(date, 4, 2));
    t.hour = number(mid(time, 1, 2));
    t.minute = number(mid(time, 4, 2));
    t.second = number(mid(time, 7, 2));
    if (!t.isValid()) return std::nullopt;
    return t;
}

// The currency of a line is the unit written right after its amount, which
// starts at column 58. Searching the whole tail for the words would take an
// account named "neurolink" or "dolina" for euro; only the word in the unit's
// own place counts.
struct LineUnit {
    std::string_view currency = "lei";
    std::size_t column = 0;  // 1-based; 0 when the line has no unit there
    std::size_t length = 3;
};

bool isAmountChar(char ch) {
    return (ch >= '0' && ch <= '9') || ch == '.' || ch == ',' || ch == '+' || ch == '-' ||
           ch == 'E';
}

LineUnit unitAfterAmount(std::string_view line) {
    LineUnit u;
    std::size_t i = 57;  // column 58
    if (i >= line.size()) return u;
    while (i < line.size() && isAmountChar(line[i])) ++i;
    if (i == 57) return u;  // no amount, so no unit after it
    while (i < line.size() && line[i] == ' ') ++i;
    const std::string_view rest = line.substr(std::min(i, line.size()));
    // Old versions priced in dollars ("dol", and "$" in hand-kept lines); the
    // euro is written "eur", or "€" in hand-kept lines (UTF-8, or the single
    // Windows byte 0x80).
    static constexpr struct {
        std::string_view word;
        std::string_view currency;
    } kUnits[] = {{"lei", "lei"},          {"eur", "eur"},  {"dol", "dol"},
                  {"\xE2\x82\xAC", "eur"}, {"\x80", "eur"}, {"$", "dol"}};
    for (const auto& k : kUnits) {
        if (rest.substr(0, k.word.size()) == k.word) {
            u.currency = k.currency;
            u.column = i + 1;
            u.length = k.word.size();
            return u;
        }
    }
    return u;
}

// What follows "folosind": the account name, then maybe a reason, then the
// speed. A name is whatever the connection is called ("Mobil (Orange)",
// "100%net", "Linia 2"), so the tail is read from the right, where the
// writer's own markers stand: the speed after the last " %", and before it
// the reason the writer appends after the name.
void readAccountTail(SessionRecord& r, std::string_view tail) {
    constexpr std::string_view kProgramEnd = "(deconectarea automata)";
    constexpr std::string_view kRecovered = "S-a blocat";
    std::size_t speedAt = tail.rfind(" %");
    if (speedAt != npos) {
        ++speedAt;
    } else {
        // Lines without the blank before "%" were never written by the
        // program; they keep being read as they always were.
        speedAt = tail.find('%');
    }
    if (speedAt != npos) {
        r.speed = Val(tail.substr(speedAt + 1));
        tail = tail.substr(0, speedAt);
    }
    tail = trim(tail);
    if (tail.ends_with(kProgramEnd)) {
        // Kept as the 21 characters earlier versions stored.
        r.reason.assign(kProgramEnd.substr(0, 21));
        tail.remove_suffix(kProgramEnd.size());
    } else if (tail.ends_with(kRecovered)) {
        r.reason.assign(kRecovered);
        tail.remove_suffix(kRecovered.size());
    }
    r.account.assign(trim(tail));
}

}  // namespace

bool carriesItsAmount(std::string_view line) {
    return unitAfterAmount(line).column != 0;
}

SessionRecord load_element(std::string_view line, int billingYear) {
    SessionRecord r;
    readSessionLine(r, line, billingYear);
    return r;
}

void readSessionLine(SessionRecord& r, std::string_view line, int billingYear) {
    // Every field is set: a record read over again keeps only its memory.
    r.speed = 0.0;
    r.amount = 0.0;
    r.reason.clear();
    r.account.clear();
    r.startDate = mid(line, 1, 10);
    r.startTime = mid(line, 12, 8);
    r.stopDate = mid(line, 23, 10);
    r.stopTime = mid(line, 34, 8);
    r.duration = mid(line, 46, 8);

    const LineUnit unit = unitAfterAmount(line);
    r.currency = unit.currency;
    const std::size_t c = unit.column;
    // The amount runs from column 58 up to the unit; most lines have a blank
    // between them, hand-kept ones may not ("0.3€").
    if (c > 58) r.amount = Val(mid(line, 58, c - 58));

    // b: the last blank of the first run of blanks after the currency word.
    std::size_t b = 0;
    if (c != 0) {
        b = instr(line, " ", c + unit.length);
        while (b != 0 && b < line.size() && line[b] == ' ') ++b;
    }

    const std::size_t folosind = instr(line, "folosind");
    if (folosind == 0) {
        if (b != 0) r.reason = mid(line, b);
        if (const std::size_t pct = instr(line, "%"); pct != 0) r.speed = Val(mid(line, pct + 1));
    } else {
        readAccountTail(r, mid(line, folosind + 8));
    }

    r.durationSeconds = fieldValue(mid(r.duration, 1, 2)) * 3600 +
                        fieldValue(mid(r.duration, 4, 2)) * 60 + fieldValue(mid(r.duration, 7, 2));
    r.start = startMoment(r.startDate, r.startTime, billingYear);
}

}  // namespace zelvori
