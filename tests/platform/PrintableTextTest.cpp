#include <gtest/gtest.h>

#include "common/CsvText.h"
#include "common/PrintableText.h"

namespace zelvori {
namespace {

TEST(PrintableText, ControlCharactersGoAndLettersStay) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"Acasa", "Acasa"},
        {"\x1b]0;titlu\x07", "?]0;titlu?"},  // ESC and BEL
        {"a\tb\r\nc\x7f", "a?b??c?"},        // other C0 and DEL
        {"x\xc2\x9b"
         "31m",
         "x?31m"},                                   // CSI, a C1 control in UTF-8
        {"\xc2\x80\xc2\x9f\xc2\xa0", "??\xc2\xa0"},  // C1 ends at U+009F
        // Romanian letters in UTF-8, some with continuation bytes in 0x80..0x9F.
        {"\xc4\x83\xc3\xa2\xc3\xae\xc8\x99\xc8\x9b\xc5\x9f\xc5\xa3\xc4\x82\xc8\x98",
         "\xc4\x83\xc3\xa2\xc3\xae\xc8\x99\xc8\x9b\xc5\x9f\xc5\xa3\xc4\x82\xc8\x98"},
        {"\xe2\x82\xac 5", "\xe2\x82\xac 5"},  // the euro sign
        // A single-byte (Windows-1250) file: "şa" and "ţ" stay, 0x9B (a C1
        // control to a terminal that reads bytes) and 0x85 go.
        {"\xba"
         "a \xfe",
         "\xba"
         "a \xfe"},
        {"x\x9by\x85", "x?y?"},
        {"cut\xc4", "cut\xc4"},  // a sequence cut short
    };
    for (const auto& c : cases) EXPECT_EQ(withoutControls(c.in), c.out) << c.in;
}

TEST(PrintableText, CsvFieldsCarryNoControlCharacters) {
    EXPECT_EQ(csvText("Birou\x1b[2J\x07"), "Birou?[2J?");
    EXPECT_EQ(csvText("\xc8\x98tefan, \"B\""), "\"\xc8\x98tefan, \"\"B\"\"\"");
    EXPECT_EQ(csvText("=1+1"), "'=1+1");
}

}  // namespace
}  // namespace zelvori
