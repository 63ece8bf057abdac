#include "cli/OutputText.h"

#include <cstdio>

#include "common/PrintableText.h"
#include "common/Text.h"

namespace zelvori::cli {
namespace {

std::size_t utf8Length(std::string_view s, std::size_t i) {
    return utf8SequenceLength(s, i);
}

void appendEscape(std::string& out, unsigned code) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", code);
    out += buf;
}

}  // namespace

std::string jsonString(std::string_view text) {
    std::string out;
    appendJsonString(out, text);
    return out;
}

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    // Most fields are plain ASCII with nothing to escape: they pass whole.
    if (isPrintableAscii(text) && text.find_first_of("\"\\") == std::string_view::npos) {
        out.append(text);
        out += '"';
        return;
    }
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t n = utf8Length(text, i);
        if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // A C1 control, kept but escaped: printed raw it drives a terminal.
            appendEscape(out, static_cast<unsigned char>(text[i + 1]));
            i += 2;
            continue;
        }
        if (n > 1) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        ++i;
        if (n == 0 && c < 0xA0) {
            appendEscape(out, c);  // read as Latin-1, a C1 control as well
        } else if (n == 0) {
            // Latin-1 byte as a two-byte UTF-8 character.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            appendEscape(out, c);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    out += '"';
}

std::string jsonNumber(double v) {
    return formatGeneral(v);
}

std::size_t displayWidth(std::string_view text) {
    // ASCII bytes are a character each; the rest is read sequence by sequence.
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    std::size_t w = i;
    while (i < text.size()) {
        const std::size_t n = utf8Length(text, i);
        i += n == 0 ? 1 : n;
        ++w;
    }
    return w;
}

}  // namespace zelvori::cli
