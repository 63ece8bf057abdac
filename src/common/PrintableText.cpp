#include "common/PrintableText.h"

namespace zelvori {

std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t n = 0;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4;
    else
        return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    }
    if (n == 3 && c == 0xE0 && b(i + 1) < 0xA0) return 0;   // overlong
    if (n == 3 && c == 0xED && b(i + 1) >= 0xA0) return 0;  // surrogate
    if (n == 4 && c == 0xF0 && b(i + 1) < 0x90) return 0;   // overlong
    if (n == 4 && c == 0xF4 && b(i + 1) >= 0x90) return 0;  // beyond U+10FFFF
    return n;
}

bool isPrintableAscii(std::string_view text) {
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7F) return false;
    }
    return true;
}

std::size_t printableWidth(std::string_view text) {
    // withoutControls puts one character for each ASCII byte, each UTF-8
    // sequence and each byte outside UTF-8; what it puts never joins with its
    // neighbours into another sequence, so counting them is enough.
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size(); ++width) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = utf8SequenceLength(text, i);
        i += n == 0 ? 1 : n;
    }
    return width;
}

std::string withoutControls(std::string_view text) {
    std::string out;
    appendWithoutControls(out, text);
    return out;
}

void appendWithoutControls(std::string& out, std::string_view text) {
    // Nearly every field of an invoice is plain ASCII: it passes whole.
    if (isPrintableAscii(text)) {
        out.append(text);
        return;
    }
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            // A run of printable ASCII goes in one piece.
            std::size_t end = i + 1;
            while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x20 &&
                   static_cast<unsigned char>(text[end]) < 0x7F) {
                ++end;
            }
            out.append(text.substr(i, end - i));
            i = end;
            continue;
        }
        const std::size_t n = utf8SequenceLength(text, i);
        if (n == 1) {
            out.push_back(c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c));
        } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            out.push_back('?');  // U+0080..U+009F
        } else if (n > 1) {
            out.append(text.substr(i, n));
        } else {
            out.push_back(c < 0xA0 ? '?' : static_cast<char>(c));
        }
        i += n == 0 ? 1 : n;
    }
}

}  // namespace zelvori
