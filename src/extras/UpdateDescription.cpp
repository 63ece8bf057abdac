#include "extras/UpdateDescription.h"

#include <charconv>
#include <cstdint>

#include "common/Text.h"
#include "tariff/EuroRate.h"

namespace zelvori {

namespace {

constexpr std::string_view S = SettingsStore::kStartup;

// Splits at LF, CR LF or a lone CR. A final line break ends the last line
// rather than starting an empty one.
std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

// The first delimited field of a line: up to a comma, blanks trimmed, or
// the text between double quotes.
std::string firstField(std::string_view line) {
    line = trim(line);
    if (!line.empty() && line.front() == '"') {
        const std::size_t close = line.find('"', 1);
        return std::string(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
    }
    return std::string(trim(line.substr(0, line.find(','))));
}

// Characters `from` (1-based) to `from + count - 1`, as far as the line goes.
std::string_view mid(std::string_view s, std::size_t from,
                     std::size_t count = std::string_view::npos) {
    if (from - 1 >= s.size()) return {};
    return s.substr(from - 1, count);
}

bool saysYes(std::string_view line) {
    return line.substr(0, 3) == "yes";
}

std::optional<std::int64_t> wholeNumber(std::string_view text) {
    text = trim(text);
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return n;
}

// The news date test: undated news passes; dated news passes when its day,
// month and year are each not past today's.
bool newsDateAllows(std::string_view line, const LocalDateTime& today) {
    if (mid(line, 4, 1) != "*") return true;
    const double day = Val(mid(line, 5, 2));
    const double month = Val(mid(line, 7, 2));
    const double year = Val(mid(line, 9, 4));
    return day <= today.day && month <= today.month && year <= today.year;
}

}  // namespace

bool isWebAddress(std::string_view address) {
    const std::string lower = toLowerAscii(address);
    std::string_view rest;
    if (lower.rfind("https://", 0) == 0) {
        rest = std::string_view(address).substr(8);
    } else if (lower.rfind("http://", 0) == 0) {
        rest = std::string_view(address).substr(7);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '/' || rest.front() == ':') return false;
    for (const char c : address) {
        // No blanks or control characters: the address is one argument, whole.
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    }
    return true;
}

UpdateDescription readUpdateDescription(std::string_view text) {
    const std::vector<std::string> lines = linesOf(text);
    auto line = [&lines](std::size_t n) {
        return n <= lines.size() ? lines[n - 1] : std::string();
    };
    UpdateDescription d;
    d.serial = firstField(line(1));
    d.webpage = firstField(line(2));
    d.rate = firstField(line(3));
    d.versionLine = line(4);
    d.programLine = line(5);
    d.newsLine = line(6);
    for (std::size_t n = 7; n <= lines.size(); ++n) d.news.push_back(lines[n - 1]);
    return d;
}

UpdateAnalysis analyzeUpdate(const UpdateDescription& d, SettingsStore& store,
                             const LocalDateTime& today, std::string_view runningVersion) {
    UpdateAnalysis a;
    const std::optional<std::int64_t> serial = wholeNumber(d.serial);
    if (!serial) {
        a.problems.push_back("the update description's serial \"" + d.serial +
                             "\" is not a whole number; it is not acted on");
        return a;
    }
    const auto lastUpdate = static_cast<std::int64_t>(store.number(S, "last update"));
    if (*serial <= lastUpdate) return a;
    a.actedOn = true;
    store.setStartup("last update", std::to_string(*serial));

    // The address goes to a browser later: only a web address is kept.
    if (isWebAddress(d.webpage)) {
        store.setStartup("webpage", d.webpage);
    } else {
        a.problems.push_back("the update description's web page \"" + d.webpage +
                             "\" is not an http address; \"webpage\" is kept");
    }
    const RateReading rate = readEuroRate(d.rate);
    if (rate.rate && *rate.rate > 0) {
        const std::string text(trim(d.rate));
        store.setStartup("dolar", text);
        a.newRate = text;
    } else {
        a.problems.push_back("the update description's rate \"" + d.rate +
                             "\" is not a positive number; \"dolar\" keeps " +
                             store.startup("dolar"));
    }

    UpdateNotices& n = a.notices;
    const std::string_view version = d.versionLine;
    if (saysYes(version) && Val(trim(mid(version, 4, 6))) > Val(runningVersion)) {
        n.newVersion = true;
        // The version field is characters 4 to 8; the address begins at 9.
        n.textul1 = "Da! A aparut versiunea " + std::string(trim(mid(version, 4, 5))) + "\n";
        const std::string address(trim(mid(version, 9)));
        if (isWebAddress(address)) n.downloadAddress = address;
    }
    if (saysYes(d.programLine)) {
        n.newProgram = true;
        n.textul2 =
            "Da. A aparut " + std::string(mid(d.programLine, 5)) + "\n " + store.startup("webpage");
    }
    if (saysYes(d.newsLine) && newsDateAllows(d.newsLine, today)) {
        n.news = true;
        n.text1.clear();
        for (const std::string& line : d.news) n.text1 += line + "\n";
    }
    a.showWindow = n.anyPositive();
    return a;
}

}  // namespace zelvori
