// The command line's JSON strings and text widths, quick ways against their
// definitions over awkward and generated texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "cli/OutputText.h"
#include "common/PrintableText.h"

namespace zelvori {
namespace {

// A JSON string as defined: C1 controls and what is not UTF-8 escaped or
// turned into its Latin-1 character, the rest as JSON wants it.
std::string jsonByDefinition(std::string_view text) {
    // The longest result is six characters and the terminating zero, so 8 bytes hold it; the codes
    // passed here stay below 0xA0.
    const auto escape = [](unsigned code) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", code);
        return std::string(buf);
    };
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = utf8SequenceLength(text, i);
        if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            out += escape(static_cast<unsigned char>(text[i + 1]));
            i += 2;
        } else if (n > 1) {
            out.append(text.substr(i, n));
            i += n;
        } else if (n == 0 && c < 0xA0) {
            out += escape(c);
            ++i;
        } else if (n == 0) {
            // From 0xA0 up the byte is taken as Latin-1 and written as two UTF-8 bytes: BA becomes
            // C2 BA, FF becomes C3 BF.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
            ++i;
        } else {
            const std::string named = c == '"'    ? "\\\""
                                      : c == '\\' ? "\\\\"
                                      : c == '\n' ? "\\n"
                                      : c == '\r' ? "\\r"
                                      : c == '\t' ? "\\t"
                                                  : "";
            if (!named.empty()) {
                out += named;
            } else if (c < 0x20 || c == 0x7f) {
                out += escape(c);
            } else {
                out += static_cast<char>(c);
            }
            ++i;
        }
    }
    return out + "\"";
}

// Counts one column a sequence, wide characters included, so the three bytes E7 BD 91 are one
// column. A byte that starts no sequence counts one and moves on by one, which also keeps the loop
// from standing still.
std::size_t widthByDefinition(std::string_view text) {
    std::size_t w = 0;
    for (std::size_t i = 0; i < text.size(); ++w) {
        const std::size_t n = utf8SequenceLength(text, i);
        i += n == 0 ? 1 : n;
    }
    return w;
}

TEST(OutputText, JsonStringsAndWidthsAsDefined) {
    std::vector<std::string> texts = {"",
                                      "Acasa",
                                      "a\"b",
                                      "back\\slash",
                                      "tab\there",
                                      "\x7f",
                                      "0.1\xe2\x82\xac 4760 lei",
                                      "\xc2\x9b",
                                      "\xba",
                                      "\xff",
                                      "\xe7\xbd\x91",
                                      "\xf0\x9f\x98\x80",
                                      "cut\xe2\x82"};
    // The seed is fixed, so a failing text comes back on the next run.
    std::mt19937 random(3);
    for (int i = 0; i < 30'000; ++i) {
        std::string t;
        const auto length = random() % 10;
        for (std::size_t k = 0; k < length; ++k) {
            // About half the bytes fall in 0x20 to 0x7F and the rest anywhere, which mixes plain
            // stretches with broken and whole sequences.
            t += static_cast<char>(random() % 2 ? 0x20 + random() % 0x60 : random() % 256);
        }
        texts.push_back(t);
    }
    for (const auto& t : texts) {
        ASSERT_EQ(cli::jsonString(t), jsonByDefinition(t)) << t;
        // Starting from a bracket shows that the appending form keeps what the buffer already
        // holds.
        std::string joined = "[";
        cli::appendJsonString(joined, t);
        ASSERT_EQ(joined, "[" + jsonByDefinition(t)) << t;
        ASSERT_EQ(cli::displayWidth(t), widthByDefinition(t)) << t;
    }
}

}  // namespace
}  // namespace zelvori
