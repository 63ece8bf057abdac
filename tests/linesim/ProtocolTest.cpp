/*
 * Checks the text protocol in both directions: join() and parse() must undo each other, LineBuffer
 * cuts a byte stream into lines, and parseUint() accepts plain digits only. Malformed input is
 * reported through the return value or overflowed().
 */
#include <gtest/gtest.h>

#include "platform/ras/RasProtocol.h"

namespace zelvori::ras::proto {
namespace {

TEST(Protocol, FieldsRoundTripWhateverTheyHold) {
    // The explicit length keeps the NUL byte, where a plain literal would end at it and become
    // empty.
    const std::vector<std::string> fields = {
        "DIAL", "", "a b", "100%", "tab\there", "nl\r\n", std::string("\0x", 2), "ăîș"};
    const std::string line = join(fields);
    // A raw newline inside a field would make LineBuffer split one message into two.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    std::vector<std::string> back;
    ASSERT_TRUE(parse(line, back));
    EXPECT_EQ(back, fields);
}

TEST(Protocol, MalformedLinesAreRefused) {
    std::vector<std::string> f;
    for (const char* bad : {"", " ", "A  B", "A %", "A %4", "A %G1", "A B ", "A\tB"}) {
        const std::string line = bad;
        if (line == "A %") {
            // A lone "%" is the empty field.
            EXPECT_TRUE(parse(line, f));
            continue;
        }
        EXPECT_FALSE(parse(line, f)) << "'" << bad << "'";
    }
}

TEST(Protocol, LineBufferSplitsAndRefusesOverlongLines) {
    LineBuffer buf(10);
    std::string line;
    buf.append("ab\ncd", 5);
    ASSERT_TRUE(buf.next(line));
    EXPECT_EQ(line, "ab");
    EXPECT_FALSE(buf.next(line));  // half a message waits
    buf.append("e\n", 2);
    ASSERT_TRUE(buf.next(line));
    EXPECT_EQ(line, "cde");
    EXPECT_FALSE(buf.overflowed());
    // Eleven bytes with no newline, one over the limit of 10 given above.
    const std::string big(11, 'x');
    buf.append(big.data(), big.size());
    EXPECT_TRUE(buf.overflowed());
}

TEST(Protocol, NumbersAreWholeAndPlain) {
    unsigned long long v = 0;
    EXPECT_TRUE(parseUint("65537", v));
    EXPECT_EQ(v, 65537u);
    for (const char* bad : {"", "-1", "1x", " 1", "99999999999999999999999"}) {
        EXPECT_FALSE(parseUint(bad, v)) << bad;
    }
}

}  // namespace
}  // namespace zelvori::ras::proto
