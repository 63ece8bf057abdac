#include <gtest/gtest.h>

#include "clocksync/TimeReply.h"
#include "platform/LocalDateTime.h"

namespace zelvori {
namespace {

std::string utcText(std::int64_t unixSeconds) {
    return LocalDateTime::fromEpochMs(unixSeconds * 1000).dateTimeText();
}

std::string bytes(std::initializer_list<unsigned> b) {
    std::string s;
    for (unsigned v : b) s += static_cast<char>(v);
    return s;
}

TEST(TimeReply, HalfRoundTripRoundsHalvesToEven) {
    struct Case {
        std::int64_t elapsedMs;
        std::int64_t seconds;
    } cases[] = {
        {0, 0},    {800, 0},  {999, 0},  {1000, 0}, {1001, 1}, {2000, 1},
        {2999, 1}, {3000, 2}, {3200, 2}, {5000, 2}, {7000, 4}, {-500, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(time_reply::halfRoundTripSeconds(c.elapsedMs), c.seconds) << c.elapsedMs;
    }
}

TEST(TimeReply, ConvertsTheKnownReplyWithEachHalfRoundTrip) {
    const std::string reply = bytes({0xC6, 0x5A, 0x96, 0xC0});  // 15 June 2005 12:00:00 UTC
    struct Case {
        std::int64_t elapsedMs;  // twice the half round trip
        const char* expected;
    } cases[] = {
        {800, "15.06.2005 12:00:00"},   // 0.4 s
        {1000, "15.06.2005 12:00:00"},  // 0.5 s rounds to the even 0
        {3000, "15.06.2005 12:00:02"},  // 1.5 s rounds to the even 2
        {3200, "15.06.2005 12:00:02"},  // 1.6 s
    };
    for (const auto& c : cases) {
        const auto t = time_reply::timeToSet(reply, c.elapsedMs);
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(utcText(*t), c.expected) << c.elapsedMs;
    }
}

TEST(TimeReply, OnlyExactlyFourBytesAreAReply) {
    for (const std::string& bad : {std::string(), bytes({0xC6, 0x5A, 0x96}),
                                   bytes({0xC6, 0x5A, 0x96, 0xC0, 0x00}), std::string(1024, 'x')}) {
        EXPECT_FALSE(time_reply::decode(bad).has_value()) << bad.size();
    }
    // A last byte of 0x20 (a blank) is a byte like any other.
    const auto t = time_reply::decode(bytes({0xC6, 0x5A, 0x96, 0x20}));
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(utcText(*t), "15.06.2005 11:57:20");
}

TEST(TimeReply, ValuesBeforeThePivotBelongToTheNextEra) {
    struct Case {
        std::initializer_list<unsigned> reply;
        const char* expected;
    } cases[] = {
        {{0xA9, 0x49, 0x1C, 0x00}, "01.01.1990 00:00:00"},  // the pivot itself
        {{0xA9, 0x49, 0x1B, 0xFF}, "07.02.2126 06:28:15"},  // one second before it
        {{0xFF, 0xFF, 0xFF, 0xFF}, "07.02.2036 06:28:15"},  // the last second of era 0
        {{0x00, 0x00, 0x00, 0x00}, "07.02.2036 06:28:16"},  // the first of era 1
        {{0x00, 0x01, 0x51, 0x80}, "08.02.2036 06:28:16"},  // a day later
        {{0x83, 0xAA, 0x7E, 0x80}, "07.02.2106 06:28:16"},  // 1970 read in era 1
    };
    for (const auto& c : cases) {
        std::string reply;
        for (unsigned v : c.reply) reply += static_cast<char>(v);
        const auto t = time_reply::decode(reply);
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(utcText(*t), c.expected);
    }
}

}  // namespace
}  // namespace zelvori
