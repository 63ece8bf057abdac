/*
 * Turns the program list's text into entries and entries back into lines. Reading splits the text
 * with readFields and interprets a field with parseField; writing starts at entryLine, which joins
 * path and flag and leaves the quoting to fieldLine. The writing side refuses a value that the
 * reading side would return changed, so the two must be altered together.
 */
#include "extras/ProgramListFormat.h"

namespace zelvori::programlist {

namespace {
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}
}  // namespace

std::vector<std::string> readFields(std::string_view text) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    const std::size_t n = text.size();
    // Consumes one line end (CR LF, LF or a lone CR) at i, if there is one.
    auto skipLineEnd = [&] {
        if (i < n && text[i] == '\r') ++i;
        if (i < n && text[i] == '\n') ++i;
    };
    while (i < n) {
        while (i < n && isBlank(text[i])) ++i;
        std::string field;
        if (i < n && text[i] == '"') {
            ++i;
            while (i < n && text[i] != '"' && !isLineEnd(text[i])) field.push_back(text[i++]);
            // Text between the closing quote and the comma is dropped: "a,b"x,c reads as a,b and
            // c. An unclosed quote ends with its line.
            if (i < n && text[i] == '"') ++i;
            while (i < n && text[i] != ',' && !isLineEnd(text[i])) ++i;
        } else {
            while (i < n && text[i] != ',' && !isLineEnd(text[i])) field.push_back(text[i++]);
        }
        fields.push_back(std::move(field));
        if (i >= n) break;
        if (text[i] == ',') {
            ++i;
            // "a," at the end of a line still holds an empty second field.
            if (i >= n || isLineEnd(text[i])) {
                fields.emplace_back();
                skipLineEnd();
            }
        } else {
            // Both branches above stop only at a comma, a line end or the end of the text, so a
            // line end stands here; consuming it keeps the loop moving.
            skipLineEnd();
        }
    }
    return fields;
}

ProgramEntry parseField(std::string_view field) {
    const std::size_t bar = field.find('|');
    // A field without a bar is all path and disabled. With two bars, "/bin/a|True|x" has the flag
    // "True|x" and is disabled too.
    if (bar == std::string_view::npos) return {std::string(field), false};
    return {std::string(field.substr(0, bar)), field.substr(bar + 1) == "True"};
}

std::optional<std::string> fieldLine(std::string_view field) {
    if (field.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    const bool needsQuotes = field.find(',') != std::string_view::npos ||
                             (!field.empty() && (isBlank(field.front()) || field.front() == '"'));
    if (!needsQuotes) return std::string(field);
    // The reader knows no escape for a quote inside quotes, so a"b is stored plain but a"b,c
    // cannot be.
    if (field.find('"') != std::string_view::npos) return std::nullopt;
    std::string line;
    line.reserve(field.size() + 2);
    line += '"';
    line += field;
    line += '"';
    return line;
}

std::optional<std::string> entryLine(const ProgramEntry& entry) {
    // A NUL would also cut the path short when the program is started.
    if (entry.path.find_first_of(std::string_view("|\0", 2)) != std::string::npos) {
        return std::nullopt;
    }
    return fieldLine(entry.path + (entry.enabled ? "|True" : "|False"));
}

std::string fileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace zelvori::programlist
