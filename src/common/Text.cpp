#include "common/Text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace zelvori {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Val of a number of at most 15 digits with no exponent after it, the usual
// amount or speed of an invoice line: the digits make an exact integer and
// ten to the number of decimals an exact power, so their one division is
// the correctly rounded value, the very one from_chars finds. Nothing when
// the text is not of that kind.
std::optional<double> shortDecimal(std::string_view text, std::size_t i) {
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t digits = 0;
    int count = 0, decimals = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            if (++count > 15) return std::nullopt;
            digits = digits * 10 + (c - '0');
            if (point) ++decimals;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (count == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) return std::nullopt;
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double v = static_cast<double>(digits) / kPowers[decimals];
    return negative ? -v : v;
}

}  // namespace

double Val(std::string_view text) {
    std::size_t i = 0;
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < text.size() && isBlank(text[i])) ++i;
    if (const auto quick = shortDecimal(text, i)) return *quick;
    std::string num;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') num.push_back('-');
        ++i;
    }
    bool digits = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        num.push_back(text[i++]);
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        num.push_back('.');
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            num.push_back(text[i++]);
            digits = true;
        }
    }
    if (!digits) return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exp = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exp.push_back(text[j++]);
        bool expDigits = false;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])) &&
               exp.size() < 8) {
            exp.push_back(text[j++]);
            expDigits = true;
        }
        if (expDigits) num += exp;
    }
    double v = 0.0;
    const auto res = std::from_chars(num.data(), num.data() + num.size(), v);
    if (res.ec != std::errc() || !std::isfinite(v)) return 0.0;
    return v;
}

std::string toLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == sep) {
            out.emplace_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

}  // namespace zelvori

namespace zelvori {

namespace {

// The text of printf's "%.15G" the long way: 15 digits rounded, then the
// trailing zeros dropped.
void appendGeneralByPrecision(std::string& out, double v) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    for (char* c = buf; c != res.ptr; ++c) {
        if (*c == 'e') *c = 'E';
    }
    out.append(buf, res.ptr);
}

}  // namespace

void appendGeneral(std::string& out, double v) {
    if (!std::isfinite(v) || v == 0.0) {  // also turns -0 into "0"
        out += '0';
        return;
    }
    char buf[64];
    // Whole numbers of up to 15 digits, most of a listing's figures, print
    // as integers under "%.15G" too.
    if (std::fabs(v) < 1e15 && v == std::trunc(v)) {
        const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
        out.append(buf, res.ptr);
        return;
    }
    // The shortest digits that read back as v. When there are at most 15 of
    // them they are also the 15 digits "%.15G" rounds to, less its trailing
    // zeros: v lies within half a unit of the 17th significant digit of
    // them, far inside half a unit of the 15th. Only the layout is left to do.
    // A subnormal number has fewer bits than that, and goes the long way.
    if (!std::isnormal(v)) {
        appendGeneralByPrecision(out, v);
        return;
    }
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e = sci.find('e');
    const bool negative = sci.front() == '-';
    std::string_view mantissa = sci.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    char digits[24];
    std::size_t count = 0;
    for (const char c : mantissa) {
        if (c == '.') continue;
        if (count == 15) {
            appendGeneralByPrecision(out, v);
            return;
        }
        digits[count++] = c;
    }
    int exponent = 0;
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                    exponent);
    if (exponent < -4 || exponent >= 15) {
        // The same layout as printf's: "1.5E+20", "1E-07".
        for (std::size_t i = 0; i < sci.size(); ++i) out += sci[i] == 'e' ? 'E' : sci[i];
        return;
    }
    if (negative) out += '-';
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits, count);
        return;
    }
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (count <= whole) {
        out.append(digits, count);
        out.append(whole - count, '0');
        return;
    }
    out.append(digits, whole);
    out += '.';
    out.append(digits + whole, count - whole);
}

std::string formatGeneral(double v) {
    std::string s;
    appendGeneral(s, v);
    return s;
}

std::string formatRounded(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return formatGeneral(std::round(v * scale) / scale);
}

}  // namespace zelvori
