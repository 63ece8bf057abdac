#include "common/CommandLine.h"

namespace zelvori::commandline {

namespace {
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool escapedInQuotes(char c) {
    return c == '"' || c == '`' || c == '$' || c == '\\';
}
// Characters that a desktop entry must quote; quoting them keeps the text
// readable by other tools that follow those rules.
bool needsQuotes(char c) {
    constexpr std::string_view reserved = " \t\n\r\"'\\><~|&;$*?#()`";
    return reserved.find(c) != std::string_view::npos;
}
}  // namespace

std::optional<std::vector<std::string>> split(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < text.size() && escapedInQuotes(text[i + 1])) {
                word.push_back(text[++i]);
            } else {
                word.push_back(c);
            }
        } else if (c == '"') {
            quoted = true;
            inWord = true;
        } else if (isBlank(c)) {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (quoted) return std::nullopt;
    if (inWord) words.push_back(std::move(word));
    return words;
}

std::string join(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) {
        if (!out.empty()) out += ' ';
        bool quote = w.empty();
        for (char c : w) quote = quote || needsQuotes(c);
        if (!quote) {
            out += w;
            continue;
        }
        out += '"';
        for (char c : w) {
            if (escapedInQuotes(c)) out += '\\';
            out += c;
        }
        out += '"';
    }
    return out;
}

}  // namespace zelvori::commandline
