#include "invoice/SessionRecord.h"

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

}  // namespace

SessionRecord load_element(std::string_view line, int billingYear) {
    SessionRecord r;

    if (const std::size_t pct = instr(line, "%"); pct != 0) r.speed = Val(mid(line, pct + 1));
    r.startDate = mid(line, 1, 10);
    r.startTime = mid(line, 12, 8);
    r.stopDate = mid(line, 23, 10);
    r.stopTime = mid(line, 34, 8);
    r.duration = mid(line, 46, 8);

    const std::size_t lei = instr(line, "lei", 58);
    const std::size_t dol = instr(line, "dol", 58);
    const std::size_t eur = instr(line, "eur", 58);
    std::size_t c = 0;
    if (dol != 0) {
        r.currency = "dol";
        c = dol;
    } else if (eur != 0) {
        r.currency = "eur";
        c = eur;
    } else {
        r.currency = "lei";
        c = lei;
    }
    // The amount runs from column 58 to two columns before the currency word.
    // Older versions summed the three positions; with one word present that is
    // its own position. Only the leading number counts, so text caught after
    // it when two words occur does not turn the amount into 0.
    const std::size_t p = lei + dol + eur;
    if (p > 59) r.amount = Val(mid(line, 58, p - 59));

    // b: the last blank of the first run of blanks after the currency word.
    std::size_t b = 0;
    if (c != 0) {
        b = instr(line, " ", c + 3);
        while (b != 0 && b < line.size() && line[b] == ' ') ++b;
    }

    const std::size_t folosind = instr(line, "folosind");
    if (folosind == 0) {
        if (b != 0) r.reason = mid(line, b);
    } else {
        const std::size_t afterName = folosind + 8;
        std::size_t reasonAt = instr(line, "(");
        int kind = reasonAt != 0 ? 1 : 0;
        if (kind == 0) {
            reasonAt = instr(line, "S-a blocat");
            kind = reasonAt != 0 ? 2 : 0;
        }
        std::size_t accountEnd = reasonAt;
        if (kind == 0) accountEnd = instr(line, "%");
        if (accountEnd == 0) accountEnd = line.size() + 1;
        if (accountEnd > afterName) {
            r.account = std::string(trim(mid(line, afterName, accountEnd - afterName)));
        }
        if (kind == 1) r.reason = std::string(trim(mid(line, reasonAt, 21)));
        if (kind == 2) r.reason = std::string(mid(line, reasonAt, 10));
    }

    r.durationSeconds = fieldValue(mid(r.duration, 1, 2)) * 3600 +
                        fieldValue(mid(r.duration, 4, 2)) * 60 + fieldValue(mid(r.duration, 7, 2));
    r.start = startMoment(r.startDate, r.startTime, billingYear);
    return r;
}

}  // namespace zelvori
