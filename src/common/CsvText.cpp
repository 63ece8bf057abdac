#include "common/CsvText.h"

#include "common/PrintableText.h"
#include "common/Text.h"

namespace zelvori {

std::string csvText(std::string_view text) {
    // ESC or BEL in a cell would reach whoever prints the file on a terminal.
    std::string field = withoutControls(text);
    if (!field.empty() &&
        (field[0] == '=' || field[0] == '+' || field[0] == '-' || field[0] == '@')) {
        field = "'" + field;
    }
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string out = "\"";
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string csvNumber(double v) {
    return formatGeneral(v);
}

}  // namespace zelvori
