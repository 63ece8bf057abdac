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

using Fault = TariffFieldFault;

// Where one record's faults go; null when nobody asked.
struct FaultSink {
    std::vector<Fault>* faults = nullptr;
    int row = 0;
    int record = 0;
    void add(Fault::Field field, Fault::Kind kind, std::string_view text,
             std::string_view read = {}) const {
        if (faults == nullptr) return;
        faults->push_back({row, record, field, kind, std::string(text), std::string(read)});
    }
};

// A whole number with blanks around it; anything else in the field reads 0.
int wholeField(std::string_view s, Fault::Field what, const FaultSink& sink) {
    const std::string_view t = trim(s);
    if (t.empty()) {
        sink.add(what, Fault::Kind::Missing, s);
        return 0;
    }
    int v = 0;
    for (const char c : t) {
        if (c < '0' || c > '9') {
            sink.add(what, Fault::Kind::NotWhole, s);
            return 0;
        }
        v = v * 10 + (c - '0');
    }
    return v;
}

// The leading number of a price field: digits and one "." with blanks skipped
// wherever they are; 0 when there is no digit before anything else. A "|"
// starts the next record, so a price written right up to it ends there.
double priceField(std::string_view s, const FaultSink& sink) {
    std::string kept;
    bool point = false;
    bool digit = false;
    for (const char c : s) {
        if (isBlank(c)) continue;
        if (c >= '0' && c <= '9') {
            kept.push_back(c);
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
            kept.push_back(c);
        } else {
            if (c != '|') {
                const std::string_view text = s.substr(0, s.find('|'));
                const auto kind = c == '-' && !digit ? Fault::Kind::Negative
                                  : c == ','         ? Fault::Kind::Comma
                                                     : Fault::Kind::NotNumber;
                sink.add(Fault::Field::Price, kind, text, digit ? kept : std::string());
                return Val(kept);
            }
            break;
        }
    }
    if (!digit) sink.add(Fault::Field::Price, Fault::Kind::Missing, s.substr(0, s.find('|')));
    return Val(kept);
}

void separator(std::string_view line, std::size_t pos, Fault::Field what, const FaultSink& sink) {
    if (pos < line.size() && static_cast<unsigned char>(line[pos]) >= 0x80) {
        // The whole character, so the report shows what was written.
        std::size_t end = pos + 1;
        while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) ++end;
        sink.add(what, Fault::Kind::NotAscii, line.substr(pos, end - pos));
    }
}

TariffSlot readRecord(std::string_view line, std::size_t bar, bool euro, double divisor,
                      const FaultSink& sink) {
    TariffSlot s;
    s.startHour = static_cast<std::uint8_t>(
        wholeField(field(line, bar + 1, 2), Fault::Field::StartHour, sink));
    separator(line, bar + 3, Fault::Field::FirstSeparator, sink);
    s.endHour =
        static_cast<std::uint8_t>(wholeField(field(line, bar + 4, 2), Fault::Field::EndHour, sink));
    separator(line, bar + 6, Fault::Field::SecondSeparator, sink);
    s.pulseSeconds = wholeField(field(line, bar + 7, 3), Fault::Field::PulseLength, sink);
    s.price = euro ? priceField(field(line, bar + 10, 5), sink) / divisor
                   : priceField(field(line, bar + 12, 5), sink);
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
            const FaultSink sink{&p.faults, row, k};
            p.slots[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(k - 1)] =
                readRecord(line, bar, euro, divisor, sink);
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
