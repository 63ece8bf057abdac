#include "tariff/TariffFile.h"

#include <istream>
#include <limits>
#include <sstream>
#include <string>

#include "common/Text.h"

namespace zelvori {
namespace {

// Keeping this much of a line reaches the fields of its seventh record in any
// file a person writes; longer lines are still scanned for their record count.
constexpr std::size_t kKeptLine = 64 * 1024;

std::string_view field(std::string_view line, std::size_t pos, std::size_t len) {
    if (pos >= line.size()) return {};
    return line.substr(pos, len);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// A whole number with blanks around it; anything else in the field reads 0.
int wholeField(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    if (s.empty()) return 0;
    int v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The leading number of a price field: digits and one "." with blanks skipped
// wherever they are; 0 when there is no digit before anything else.
double priceField(std::string_view s) {
    std::string kept;
    bool point = false;
    for (const char c : s) {
        if (isBlank(c)) continue;
        if (c >= '0' && c <= '9') {
            kept.push_back(c);
        } else if (c == '.' && !point) {
            point = true;
            kept.push_back(c);
        } else {
            break;
        }
    }
    return Val(kept);
}

TariffSlot readRecord(std::string_view line, std::size_t bar, bool euro, double divisor) {
    TariffSlot s;
    s.startHour = static_cast<std::uint8_t>(wholeField(field(line, bar + 1, 2)));
    s.endHour = static_cast<std::uint8_t>(wholeField(field(line, bar + 4, 2)));
    s.pulseSeconds = wholeField(field(line, bar + 7, 3));
    s.price = euro ? priceField(field(line, bar + 10, 5)) / divisor
                   : priceField(field(line, bar + 12, 5));
    return s;
}

// One line without its end (CR LF, LF or a lone CR). Returns false at the end
// of the input when nothing was read.
bool readLine(std::istream& in, std::string& kept, int& bars) {
    kept.clear();
    bars = 0;
    bool any = false;
    std::streambuf* sb = in.rdbuf();
    if (sb == nullptr) return false;
    for (;;) {
        const int c = sb->sbumpc();
        if (c == std::char_traits<char>::eof()) return any;
        any = true;
        if (c == '\n') return true;
        if (c == '\r') {
            if (sb->sgetc() == '\n') sb->sbumpc();
            return true;
        }
        if (c == '|' && bars < std::numeric_limits<int>::max()) ++bars;
        if (kept.size() < kKeptLine) kept.push_back(static_cast<char>(c));
    }
}

}  // namespace

bool isEuroTariffName(std::string_view fileName) {
    return !fileName.empty() && fileName.front() == '$';
}

double euroPriceDivisor(const LocalDateTime& today) {
    return today.year == 2004 && today.month < 6 ? 1000.0 : 10000.0;
}

ParsedTariff parseTariff(std::istream& in, bool euro, const LocalDateTime& today) {
    ParsedTariff p;
    p.euro = euro;
    const double divisor = euroPriceDivisor(today);
    std::string line;
    int bars = 0;
    for (int row = 1; row <= TariffTable::kRows; ++row) {
        if (!readLine(in, line, bars)) return p;
        auto& info = p.lines[static_cast<std::size_t>(row - 1)];
        info.present = true;
        info.records = bars;
        std::size_t from = 0;
        for (int k = 1; k <= TariffTable::kSlots; ++k) {
            const std::size_t bar = line.find('|', from);
            if (bar == std::string::npos) break;
            p.slots[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(k - 1)] =
                readRecord(line, bar, euro, divisor);
            from = bar + 1;
        }
    }
    // Only text that someone may expect to count is worth a word; blank lines
    // at the end are not. A bounded look is enough to tell.
    if (std::streambuf* sb = in.rdbuf(); sb != nullptr) {
        for (std::size_t i = 0; i < kKeptLine; ++i) {
            const int c = sb->sbumpc();
            if (c == std::char_traits<char>::eof()) break;
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
                p.moreLines = true;
                break;
            }
        }
    }
    return p;
}

ParsedTariff parseTariff(std::string_view text, bool euro, const LocalDateTime& today) {
    std::istringstream in{std::string(text)};
    return parseTariff(in, euro, today);
}

TariffFileRead readTariffFile(const std::filesystem::path& file, bool euro,
                              const LocalDateTime& today) {
    TariffFileRead r;
    std::string text;
    r.refusal = readDataFile(file, kTariffFileMaxBytes, text);
    if (r.refusal == FileRefusal::None) r.parsed = parseTariff(text, euro, today);
    return r;
}

void applyTariff(const ParsedTariff& parsed, TariffTable& table) {
    table.clearSlots();
    table.setEuroTariff(parsed.euro);
    for (int row = 1; row <= TariffTable::kRows; ++row) {
        const auto& info = parsed.lines[static_cast<std::size_t>(row - 1)];
        if (!info.present) continue;
        table.setCount(row, info.records);
        for (int k = 1; k <= TariffTable::kSlots; ++k) {
            *table.slot(row, k) =
                parsed.slots[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(k - 1)];
        }
    }
}

}  // namespace zelvori
