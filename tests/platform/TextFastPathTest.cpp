// The quick ways of the text helpers against their plain definitions, over
// tables of awkward cases and many generated ones: the listings print
// exactly what they printed before the quick ways existed.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/CsvText.h"
#include "common/PrintableText.h"
#include "common/Text.h"

namespace zelvori {
namespace {

// formatGeneral's definition: printf's "%.15G", 0 for what is not finite.
std::string generalByPrintf(double v) {
    // Negative zero equals 0.0, so it also gives "0" and never "-0".
    if (!std::isfinite(v) || v == 0.0) return "0";
    char buf[64];
    // The longest result has 22 characters, as in -1.23456789012345E-308: sign, digit, point, 14
    // digits and a five-character exponent. The buffer leaves ample room.
    std::snprintf(buf, sizeof buf, "%.15G", v);
    return buf;
}

// Val as it was written first: the number's characters gathered, then read.
double valByDefinition(std::string_view text) {
    std::size_t i = 0;
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < text.size() && isBlank(text[i])) ++i;
    std::string num;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        // Only the minus is kept, since from_chars does not accept a leading plus.
        if (text[i] == '-') num.push_back('-');
        ++i;
    }
    bool digits = false;
    while (i < text.size() && isDigit(text[i])) {
        num.push_back(text[i++]);
        digits = true;
    }
    // One point at most is taken, so "1.2.3" reads as 1.2: the second point ends the number.
    if (i < text.size() && text[i] == '.') {
        num.push_back('.');
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            num.push_back(text[i++]);
            digits = true;
        }
    }
    // Digits on either side of the point will do, so ".5" and "5." are numbers and "-." is not.
    // This return gives a positive zero even after a minus, unlike "-0", which goes on to be read
    // as negative zero.
    if (!digits) return 0.0;
    // The exponent is gathered apart and joined only if it has a digit, so "1e" and "1e+" both
    // read as 1 instead of failing as a whole.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exp = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exp.push_back(text[j++]);
        bool expDigits = false;
        // The limit counts the "e" and a sign, leaving seven digits at most, or six after a sign.
        // "1e99999999" is cut to 1e9999999, which is still far out of range and so ends as 0.
        while (j < text.size() && isDigit(text[j]) && exp.size() < 8) {
            exp.push_back(text[j++]);
            expDigits = true;
        }
        if (expDigits) num += exp;
    }
    double v = 0.0;
    // from_chars ignores the locale, so the point is the decimal separator everywhere. A value too
    // large or too small for a double comes back as an error and gives 0.
    const auto res = std::from_chars(num.data(), num.data() + num.size(), v);
    if (res.ec != std::errc() || !std::isfinite(v)) return 0.0;
    return v;
}

// withoutControls read character by character, as it is defined.
std::string withoutControlsByDefinition(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = utf8SequenceLength(text, i);
        if (n == 1) {
            out.push_back(c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c));
        } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // A control from U+0080 to U+009F takes two bytes but becomes a single "?", so "x", C2
            // 9B, "31m" gives "x?31m". C2 A0 lies just past the limit and is kept.
            out.push_back('?');
        } else if (n > 1) {
            out.append(text.substr(i, n));
        } else {
            // A byte that belongs to no valid sequence is judged alone: 9B becomes "?", while BA
            // in "Bra\xbaov" stays as it is.
            out.push_back(c < 0xA0 ? '?' : static_cast<char>(c));
        }
        // A length of 0 marks an invalid byte; stepping over it by one keeps the loop from
        // standing still.
        i += n == 0 ? 1 : n;
    }
    return out;
}

// The characters of a text as a terminal reading UTF-8 counts them.
std::size_t charactersByDefinition(std::string_view text) {
    // A valid sequence counts as one and so does a stray byte. "0.1\xe2\x82\xac 4760 lei" has 15
    // bytes and 13 characters, because the three bytes after 0.1 form one.
    std::size_t w = 0;
    for (std::size_t i = 0; i < text.size(); ++w) {
        const std::size_t n = utf8SequenceLength(text, i);
        i += n == 0 ? 1 : n;
    }
    return w;
}

// Gathers fixed values around the places where the format changes, such as 1e15, where %.15G turns
// to an exponent, and 1e-4, the last power of ten before small numbers do. Halves, the limits of
// double, both zeros and values that are not finite join them, and 400,000 generated numbers
// follow, four from each round.
std::vector<double> awkwardNumbers() {
    std::vector<double> v = {0.1,
                             0.0139,
                             0.00005,
                             0.00015,
                             0.5,
                             1.5,
                             2.5,
                             -0.5,
                             -2.5,
                             1e-4,
                             1e-5,
                             0.000123456,
                             9.99999999999999e14,
                             999999999999999,
                             1e15,
                             1e15 + 1,
                             -1e15,
                             123456789012345.6,
                             1234567890123456,
                             1e16,
                             1e20,
                             1.5e20,
                             -1e20,
                             1e100,
                             1e-7,
                             1e-300,
                             5e-324,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             0.1 + 0.2,
                             14.976 + 4e-13,
                             1.0 / 3,
                             2.0 / 3,
                             100000.5,
                             595.466,
                             -0.0,
                             0.0,
                             std::nan(""),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    // The fixed seed makes a failing value come back on the next run with the same standard
    // library.
    std::mt19937_64 random(20050501);
    std::uniform_int_distribution<std::int64_t> whole(-2'000'000'000, 2'000'000'000);
    std::uniform_int_distribution<int> places(0, 9);
    for (int i = 0; i < 100'000; ++i) {
        // Decimal amounts and halves as files and sums make them...
        const double scale = std::pow(10.0, places(random));
        // With two places, 1234 gives 12.34 here, and the next line would turn it into 12.345, a
        // value that sits on a rounding edge.
        v.push_back(static_cast<double>(whole(random)) / scale);
        v.push_back((static_cast<double>(whole(random)) + 0.5) / scale);
        // ...the products a listing converts...
        v.push_back(static_cast<double>(whole(random) % 100000) / 10000 * 1.19 * 36500);
        // ...and any double at all.
        double any;
        // The 64 random bits are copied in as they are, so NaNs, infinities and tiny subnormal
        // numbers can turn up too.
        const std::uint64_t bits = random();
        std::memcpy(&any, &bits, sizeof any);
        v.push_back(any);
    }
    return v;
}

TEST(TextFastPath, FormatGeneralIsPrintfsFifteenDigits) {
    for (const double v : awkwardNumbers()) {
        // Hexfloat shows the exact double on failure, where a decimal print could hide the last
        // bits.
        ASSERT_EQ(formatGeneral(v), generalByPrintf(v)) << std::hexfloat << v;
    }
    // Appending must keep what is there and add no separator: "x", "1E+20" and "0.25" run
    // together.
    std::string joined = "x";
    appendGeneral(joined, 1e20);
    appendGeneral(joined, 0.25);
    EXPECT_EQ(joined, "x1E+200.25");
}

TEST(TextFastPath, ValReadsAsItsDefinitionReads) {
    std::vector<std::string> texts = {"0.0139",
                                      "  52000",
                                      "-0",
                                      "-0.5 lei",
                                      "+3",
                                      ".5",
                                      "5.",
                                      "-.",
                                      ".",
                                      "1.2.3",
                                      "12e3",
                                      "1e",
                                      "1e+",
                                      "1E-7x",
                                      "123456789012345",
                                      "1234567890123456",
                                      "0.000000000000001",
                                      "999999999999999.9",
                                      "0012",
                                      "\t7",
                                      "abc",
                                      "",
                                      "-",
                                      "1e99999999",
                                      "52000 %",
                                      "3,5"};
    std::mt19937_64 random(7);
    // The point and the minus stand twice, which makes each twice as likely as another character,
    // so misplaced ones are common.
    const std::string alphabet = "0123456789..--+eE x";
    for (int i = 0; i < 50'000; ++i) {
        std::string t;
        const auto length = random() % 20;
        for (std::size_t k = 0; k < length; ++k) t += alphabet[random() % alphabet.size()];
        texts.push_back(t);
        // Plain amounts of many lengths, the usual case.
        texts.push_back(std::to_string(random() % 1'000'000'000) + "." +
                        std::to_string(random() % 100'000'000));
    }
    for (const auto& t : texts) {
        // The two zeros compare equal, so the sign bit is compared as well; without it, a quick
        // way that lost the minus of "-0" would pass.
        const double quick = Val(t), slow = valByDefinition(t);
        ASSERT_TRUE(quick == slow && std::signbit(quick) == std::signbit(slow))
            << "\"" << t << "\": " << quick << " against " << slow;
    }
}

// The fixed texts cover controls, whole UTF-8 characters, and broken ones: cut short, overlong, a
// surrogate, a wrong continuation. Some literals are split because a hex escape would otherwise
// swallow the digits after it, as in "\x9b" before "31m".
std::vector<std::string> awkwardTexts() {
    std::vector<std::string> texts = {"",
                                      "Acasa",
                                      "0.1\xe2\x82\xac 4760 lei",
                                      "esc\x1b]0;x\x07",
                                      "a\tb\r\nc\x7f",
                                      "x\xc2\x9b"
                                      "31m",
                                      "\xc2\x80\xc2\x9f\xc2\xa0",
                                      "\xc8\x98tef\xc4\x83nescu",
                                      "\xe7\xbd\x91\xe7\xbb\x9c",
                                      "\xf0\x9f\x98\x80 smile",
                                      "Bra\xba"
                                      "ov",
                                      "x\x9by\x85",
                                      "cut\xc4",
                                      "bad\xff\xfe",
                                      "over\xc0\xaflong",
                                      "sur\xed\xa0\x80",
                                      "\xe0\x85x",
                                      "\xe2\xc2\x85",
                                      "\xe0\xa0\x41",
                                      "=cmd, \"q\"",
                                      "-1",
                                      "@x",
                                      "+",
                                      "a,b",
                                      "a\"b",
                                      "~ok~"};
    std::mt19937_64 random(11);
    for (int i = 0; i < 50'000; ++i) {
        std::string t;
        const auto length = random() % 12;
        for (std::size_t k = 0; k < length; ++k) {
            // Mostly the bytes that matter: controls, UTF-8 leads and continuations.
            static const unsigned char kBytes[] = {
                0x00, 0x07, 0x1b, 0x20, 0x22, 0x2c, 0x3d, 0x41, 0x7e, 0x7f, 0x80, 0x85, 0x9b, 0x9f,
                0xa0, 0xba, 0xbf, 0xc0, 0xc2, 0xc3, 0xe0, 0xe2, 0xed, 0xf0, 0xf4, 0xf5, 0xff};
            // One draw in three may be any byte, the rest come from the table. Zero bytes occur
            // inside the texts, so the helpers have to go by length and not stop at one.
            t += static_cast<char>(random() % 3 == 0 ? random() % 256
                                                     : kBytes[random() % sizeof kBytes]);
        }
        texts.push_back(t);
    }
    return texts;
}

TEST(TextFastPath, PrintableTextsAndWidthsAsDefined) {
    for (const auto& t : awkwardTexts()) {
        const std::string printable = withoutControlsByDefinition(t);
        ASSERT_EQ(withoutControls(t), printable) << t;
        // The text already present shows that appending neither clears nor changes it.
        std::string after = "ab";
        appendWithoutControls(after, t);
        ASSERT_EQ(after, "ab" + printable) << t;
        // The width is asked of the raw text but must match the cleaned one, where a two-byte
        // control has shrunk to one "?".
        ASSERT_EQ(printableWidth(t), charactersByDefinition(printable)) << t;
        bool ascii = true;
        // Bytes from 0x80 up fail whether char is signed or not: as negative numbers they miss the
        // lower bound, as positive ones the upper. An empty text counts as printable.
        for (const char c : t) ascii = ascii && c >= 0x20 && c < 0x7F;
        ASSERT_EQ(isPrintableAscii(t), ascii) << t;
    }
}

// A CSV field is the printable text, "'" before what a spreadsheet would
// take for a formula, and quoted when it holds a comma, a quote or a line end.
TEST(TextFastPath, CsvFieldsAsDefined) {
    for (const auto& t : awkwardTexts()) {
        std::string field = withoutControlsByDefinition(t);
        // The test looks at the cleaned text's first character alone, so a plain "-1" also becomes
        // "'-1".
        if (!field.empty() && std::string("=+-@").find(field[0]) != std::string::npos) {
            field = "'" + field;
        }
        // Quoting comes after the apostrophe so that the mark lands inside the quotes: =a,b
        // becomes "'=a,b". A quote within the field is doubled, so a"b becomes "a""b".
        if (field.find_first_of(",\"\r\n") != std::string::npos) {
            std::string quoted = "\"";
            for (const char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            field = quoted + "\"";
        }
        ASSERT_EQ(csvText(t), field) << t;
    }
}

}  // namespace
}  // namespace zelvori
