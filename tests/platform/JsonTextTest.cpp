/*
 * Checks the JSON text made of strings and numbers, against literals and by reading a number back.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/JsonText.h"

namespace zelvori {
namespace {

TEST(JsonText, StringsAreEscapedAndEightBitTextIsReadAsLatin1) {
    EXPECT_EQ(jsonString("$Romtelecom_ASI.txt"), "\"$Romtelecom_ASI.txt\"");
    EXPECT_EQ(jsonString("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\n\\u0001\"");
    EXPECT_EQ(jsonString("Pre\xc8\x9b.txt"), "\"Pre\xc8\x9b.txt\"");  // UTF-8 stays
    EXPECT_EQ(jsonString("Pre\xfe.txt"), "\"Pre\\u00fe.txt\"");       // 8-bit, not UTF-8
    EXPECT_EQ(jsonString("cut\xc8"), "\"cut\\u00c8\"");               // a sequence cut short
    // The literal is split because a hex escape takes all hex digits after it and would read
    // \x9b2.
    EXPECT_EQ(jsonString("a\xc2\x9b"
                         "2J\xc8\x9b"),
              "\"a\\u009b2J\xc8\x9b\"");  // C1 escaped
}

TEST(JsonText, NumbersReadBackExactly) {
    double sum = 0;
    // 0.0139 has no exact binary form, so the sum may need its full digits to read back equal.
    for (int i = 0; i < 10; ++i) sum += 0.0139;
    EXPECT_EQ(std::strtod(jsonNumber(sum).c_str(), nullptr), sum);
    EXPECT_EQ(jsonNumber(5955), "5955");
    EXPECT_EQ(jsonNumber(-0.0), "0");
    // JSON has no infinity.
    EXPECT_EQ(jsonNumber(1.0 / 0.0), "null");
}

}  // namespace
}  // namespace zelvori
