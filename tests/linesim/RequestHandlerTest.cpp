/*
 * Sends request lines straight to RequestHandler, with no socket, and compares the reply text. The
 * handler works on a real Phonebook and LineSimulator, whose time comes from a fake clock and fake
 * timers, so a call advances only when a test moves the time. Replies start with OK or with ERR
 * and a code, and fields are escaped as in the protocol, a lone "%" being the empty one.
 */
#include <gtest/gtest.h>

#include "FakeClock.h"
#include "FakeTimerService.h"
#include "TempDir.h"
#include "linesim/RequestHandler.h"
#include "platform/ras/RasProtocol.h"

namespace zelvori::linesim {
namespace {
using namespace ras;

// The order of the members matters: the constructor builds timers from clock, line from timers and
// book, and handler from line and book, so each must be declared after what it uses.
class Requests : public ::testing::Test {
protected:
    Requests()
        : timers(clock),
          book(dir.path() / "book"),
          line(clock, timers, book, nullptr, LineSimulator::Options{}),
          handler(line, book, RequestHandler::Diagnostics{42, nullptr}) {}
    // Every call passes the same ClientInterest, so a subscription made by one request is still
    // visible after the next.
    std::string ask(const std::string& text) { return handler.handle(1, interest, text); }

    test::TempDir dir;
    test::FakeClock clock;
    test::FakeTimerService timers;
    Phonebook book;
    LineSimulator line;
    RequestHandler handler;
    ClientInterest interest;
};

TEST_F(Requests, GarbageAndMalformedRequestsGetAnError) {
    const std::string huge(proto::kMaxRequestLine + 1, 'A');
    for (const std::string& bad :
         {std::string(""), std::string("NOPE"), std::string("hello"), std::string("DIAL"),
          std::string("DIAL a b"), std::string("HANGUP"), std::string("HANGUP x"),
          std::string("HANGUP 0"), std::string("HANGUP 99999999999"), std::string("STATUS -1"),
          std::string("NEW a b c d 2 e none"), std::string("NEW a b c d 1 e sometimes"),
          std::string("SETPARAMS a b c d e f 7"), std::string("%zz"), std::string("\x01\x02"),
          std::string("ENTRIES extra"), huge}) {
        const std::string r = ask(bad);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(r.rfind("ERR ", 0), 0u) << bad.substr(0, 40) << " -> " << r;
    }
    // This handle is well formed but belongs to no connection, so it gets a code of its own. The
    // 42 below comes from the Diagnostics given in the fixture.
    EXPECT_EQ(ask("HANGUP 12345"), "ERR 6");
    EXPECT_EQ(ask("HELLO"), "OK 42");
}

TEST_F(Requests, PhonebookThroughRequests) {
    // "%20" arrives as a space within the password, and the lone "%" leaves the domain empty.
    EXPECT_EQ(ask("NEW Home 0860 bob se%20cret 1 % busy"), "OK");
    EXPECT_EQ(ask("NEW home 1 2 3 1 % none"), "ERR 183");
    EXPECT_EQ(ask("VALIDATE Home"), "ERR 183");
    EXPECT_EQ(ask("VALIDATE Work"), "OK");
    EXPECT_EQ(ask("ENTRIES"), "OK Home");
    // The summary for listings never carries the password; the dial parameters do.
    EXPECT_EQ(ask("ENTRY Home"), "OK Home 0860 bob % busy 1");
    EXPECT_EQ(ask("PARAMS Home"), "OK Home 0860 % bob % 1 se%20cret");
    EXPECT_EQ(ask("RENAME Home Work"), "OK");
    // The entry was renamed just above, so the old name is no longer found.
    EXPECT_EQ(ask("DELETE Home"), "ERR 623");
    EXPECT_EQ(ask("DELETE Work"), "OK");
    EXPECT_EQ(ask("ENTRIES"), "OK");
}

TEST_F(Requests, SubscriptionsAreRemembered) {
    EXPECT_EQ(ask("EVENTS"), "OK");
    EXPECT_EQ(ask("LINE"), "OK");
    EXPECT_TRUE(interest.events);
    EXPECT_TRUE(interest.calls);
}

}  // namespace
}  // namespace zelvori::linesim

namespace zelvori::linesim {
namespace {

// One READ says of every connection what CONNS, STATUS, STATS and IP say of it.
TEST_F(Requests, OneReadSaysWhatTheFourRequestsSay) {
    EXPECT_EQ(ask("READ"), "OK");  // no connection yet
    ASSERT_EQ(ask("NEW Home 0860 bob secret 1 % none"), "OK");
    const std::string dialled = ask("DIAL Home 0860 % bob secret %");
    ASSERT_EQ(dialled.rfind("OK ", 0), 0u) << dialled;
    timers.advance(60'000);  // connected, with traffic and time on the line
    std::vector<std::string> conns, read;
    ASSERT_TRUE(proto::parse(ask("CONNS"), conns));
    ASSERT_EQ(conns.size(), 5u);  // OK and one connection
    const std::string& h = conns[1];
    // Built up in the order READ must use: the four CONNS fields first, then a result and the
    // values for each of the three verbs.
    std::vector<std::string> expected(conns.begin() + 1, conns.end());
    for (const char* verb : {"STATUS", "STATS", "IP"}) {
        std::vector<std::string> part;
        ASSERT_TRUE(proto::parse(ask(verb + std::string(" ") + h), part));
        ASSERT_EQ(part[0], "OK") << verb;
        expected.push_back("0");  // each part's own result: success
        if (std::string(verb) == "STATUS") {
            expected.insert(expected.end(), {part[1], part[2]});  // state and error
        } else {
            expected.insert(expected.end(), part.begin() + 1, part.end());
        }
    }
    ASSERT_TRUE(proto::parse(ask("READ"), read));
    ASSERT_EQ(read[0], "OK");
    EXPECT_EQ(std::vector<std::string>(read.begin() + 1, read.end()), expected);
    // Indexes 0 to 3 hold the CONNS fields and 4 the result of STATUS, so 5 is the state. Without
    // this check, the comparison would also pass for a call that never connected.
    EXPECT_EQ(expected[5], "8192");  // connected
}

}  // namespace
}  // namespace zelvori::linesim
