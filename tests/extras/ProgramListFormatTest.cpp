/*
 * Pins down the text format of the stored program list in both directions. Text is cut into fields
 * at commas and line ends, then a field is cut at its first bar into a path and an enabled flag.
 * Writing turns an entry back into one field, quoted where needed, or refuses it when reading
 * could not return the same path. The two directions depend on each other, so a changed reading
 * rule may need a matching change in writing.
 */
#include <gtest/gtest.h>

#include "extras/ProgramListFormat.h"

namespace zelvori {
namespace {

using programlist::entryLine;
using programlist::fieldLine;
using programlist::parseField;
using programlist::readFields;
using Fields = std::vector<std::string>;

TEST(ProgramListFormat, ReadsFieldByField) {
    struct Case {
        std::string text;
        Fields fields;
    };
    // Quotes count just at the start of a field. After a closing quote the text up to the next
    // comma is thrown away, so "/q|True" junk,/r|False gives two fields. An unclosed quote still
    // ends at the line end, so one bad line cannot swallow the next.
    const Case cases[] = {
        {"", {}},
        {"/a|True\r\n/b|False\r\n", {"/a|True", "/b|False"}},
        {"/a|True\n/b|False", {"/a|True", "/b|False"}},    // LF only, no last line end
        {"/a|True\r/b|False\r", {"/a|True", "/b|False"}},  // lone CR
        {"/a,/b|True\r\n", {"/a", "/b|True"}},             // a comma ends a field
        {"   /a|True\r\n", {"/a|True"}},                   // leading blanks skipped
        {"/a b |True\r\n", {"/a b |True"}},                // inner and trailing blanks kept
        {"\"/x, y/p|True\"\r\n", {"/x, y/p|True"}},        // quotes hold a comma
        {"\"/q|True\" junk,/r|False\r\n", {"/q|True", "/r|False"}},
        {"\"/open|True\r\n/n|False\r\n", {"/open|True", "/n|False"}},  // unclosed quote
        {"/a\r\n\r\n/b\r\n", {"/a", "", "/b"}},                        // an empty line is a field
        {"/a,\r\n/b\r\n", {"/a", "", "/b"}},
        {"/mid\"quote|True\r\n", {"/mid\"quote|True"}},
    };
    for (const auto& c : cases) EXPECT_EQ(readFields(c.text), c.fields) << c.text;
}

TEST(ProgramListFormat, PathBeforeTheBarFlagAfterIt) {
    EXPECT_EQ(parseField("/usr/bin/mail|True"), (ProgramEntry{"/usr/bin/mail", true}));
    EXPECT_EQ(parseField("/usr/bin/mail|False"), (ProgramEntry{"/usr/bin/mail", false}));
    EXPECT_EQ(parseField("/usr/bin/mail|true"), (ProgramEntry{"/usr/bin/mail", false}));
    EXPECT_EQ(parseField("/usr/bin/mail|True "), (ProgramEntry{"/usr/bin/mail", false}));
    EXPECT_EQ(parseField("/usr/bin/mail"), (ProgramEntry{"/usr/bin/mail", false}));
    // The first bar splits: the path is /a and the flag text is b|True, which is not exactly True,
    // so the entry reads as disabled.
    EXPECT_EQ(parseField("/a|b|True"), (ProgramEntry{"/a", false}));
    EXPECT_EQ(parseField(""), (ProgramEntry{"", false}));
}

TEST(ProgramListFormat, EveryStorablePathReadsBackUnchanged) {
    const std::string paths[] = {
        "/usr/bin/mail",
        "/opt/My Programs/mail client",
        "/opt/a,b/c",
        " /leading blank",
        "/has \"inner\" quotes",
        "/x; rm -rf ~ & $(touch pwned) `id` 'q' > < * ?",
        "/päth/ünïcödé",
    };
    for (const std::string& p : paths) {
        for (bool enabled : {false, true}) {
            const auto line = entryLine({p, enabled});
            ASSERT_TRUE(line) << p;
            // entryLine gives the field without a line end, so the CR LF is added here. The path
            // with a leading blank needs quotes, since readFields skips blanks before an unquoted
            // field.
            const auto fields = readFields(*line + "\r\n");
            ASSERT_EQ(fields.size(), 1u) << *line;
            EXPECT_EQ(parseField(fields[0]), (ProgramEntry{p, enabled})) << *line;
        }
    }
    EXPECT_EQ(*entryLine({"/usr/bin/mail", false}), "/usr/bin/mail|False");
    EXPECT_EQ(*entryLine({"/a,b", true}), "\"/a,b|True\"");
}

TEST(ProgramListFormat, PathsThatCannotReadBackAreRefused) {
    // A bar would end the path early and a line break would end the field. A comma needs quotes
    // around the field, but a quote inside the path would then close them too soon. The explicit
    // length 6 keeps the NUL and the x after it.
    for (const std::string& p :
         std::vector<std::string>{"/a|b", "/line\nbreak", "/cr\rhere", "/quote\" and, comma",
                                  "\"/starts with a quote", std::string("/nul\0x", 6)}) {
        EXPECT_FALSE(entryLine({p, false})) << p;
    }
    EXPECT_FALSE(fieldLine("\"/a, b"));
    EXPECT_EQ(*fieldLine("/plain"), "/plain");
}

TEST(ProgramListFormat, FileNameIsTheTextAfterTheLastSlash) {
    EXPECT_EQ(programlist::fileName("/usr/bin/mail"), "mail");
    EXPECT_EQ(programlist::fileName("mail"), "mail");
    EXPECT_EQ(programlist::fileName("/opt/dir/"), "");
}

}  // namespace
}  // namespace zelvori
