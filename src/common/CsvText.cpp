#include "common/CsvText.h"

#include "common/PrintableText.h"
#include "common/Text.h"

namespace zelvori {

namespace {

bool looksLikeFormula(char first) {
    return first == '=' || first == '+' || first == '-' || first == '@';
}

}  // namespace

void appendCsvText(std::string& out, std::string_view text) {
    // Most fields are printable ASCII that needs neither quotes nor a prefix:
    // they pass whole.
    if (isPrintableAscii(text) && (text.empty() || !looksLikeFormula(text.front())) &&
        text.find_first_of(",\"") == std::string_view::npos) {
        out.append(text);
        return;
    }
    // ESC or BEL in a cell would reach whoever prints the file on a terminal.
    std::string field = withoutControls(text);
    if (!field.empty() && looksLikeFormula(field[0])) field = "'" + field;
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

std::string csvText(std::string_view text) {
    std::string out;
    appendCsvText(out, text);
    return out;
}

std::string csvNumber(double v) {
    return formatGeneral(v);
}

}  // namespace zelvori
