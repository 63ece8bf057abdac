/*
 * Tests the form that asks a time server for the time and sets the machine's clock, with sockets,
 * timers, clock, clock setter and messages all replaced by fakes. A test loads the form, moves
 * time with the timers, hands bytes to the fake socket layer and then looks at the outcome, the
 * requested time and the messages shown. Time moves only when a test moves it, so round trips and
 * limits are exact to the millisecond. The fakes keep their records from one load to the next, so
 * loops over cases clear what they check.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "FakeSocketApi.h"
#include "FakeSystemTimeSetter.h"
#include "FakeTimerService.h"
#include "FakeUserMessages.h"
#include "clocksync/Form1.h"
#include "platform/LocalDateTime.h"

namespace zelvori {
namespace {

// The reply is a big-endian count of seconds since 1900: 0xC65A96C0 is 3327825600, and less the
// 2208988800 seconds from 1900 to 1970 it gives Unix time 1118836800.
const std::string kJune2005("\xC6\x5A\x96\xC0", 4);  // 15 June 2005 12:00:00 UTC

// Turns the seconds passed to the clock setter into text, so that a failed check shows a readable
// UTC time. The conversion wants milliseconds, hence the factor of 1000.
std::string utcText(std::int64_t unixSeconds) {
    return LocalDateTime::fromEpochMs(unixSeconds * 1000).dateTimeText();
}

class Form1Test : public ::testing::Test {
protected:
    // A machine clock two minutes behind the replies' time: well within the bound.
    test::FakeClock clock{LocalDateTime::fromDate(2005, 6, 15, 11, 58, 0)};
    test::FakeTimerService timers{clock};
    test::FakeSocketApi api;
    TTOSockShared shared{api};
    TTOSock winsock{shared};
    test::FakeSystemTimeSetter setter;
    test::FakeUserMessages messages;
    std::optional<Form1::Outcome> outcome;
    std::int64_t endedAtTick = -1;
    // Declared last so that it is destroyed first, while the clock, timers, control and messages
    // it was given still exist.
    std::unique_ptr<Form1> form;

    // Assigning a new form directly would build it before the old one was destroyed, and both
    // would use the one `winsock` for a moment. `outcome` is not cleared here: a test that loads
    // again must reset it, or the next end is reported as a second one. The handler is in place
    // before Form_Load, so no end can go unrecorded.
    void load(TemprynSettings settings = {}) {
        form.reset();  // a form in a loop of cases gives the control back first
        form = std::make_unique<Form1>(clock, timers, winsock, setter, messages, settings);
        form->onEnd = [this](Form1::Outcome o) {
            EXPECT_FALSE(outcome.has_value()) << "ended twice";
            outcome = o;
            endedAtTick = clock.tickMs();
        };
        form->Form_Load();
    }
    // The bytes must be queued before the notification, because the form reads them while it is
    // being notified. The queue belongs to the form's current socket, so load() must have
    // connected first.
    void arrive(const std::string& data) {
        api.incoming[form->socket()].push_back(data);
        api.notify(form->socket(), kFdRead);
    }
};

TEST_F(Form1Test, ConnectsToTheTimeServerOnPort37WithinTheLimit) {
    // The fake resolves names from this table, so the address seen in the connect call proves that
    // the default server was looked up. The connect timeout may not exceed the 59 s allowed for
    // the whole run.
    api.hosts[TemprynSettings::kDefaultServer] = 0x81060F1C;
    load();
    ASSERT_EQ(api.connects.size(), 1u);
    EXPECT_EQ(api.connects[0].ip, 0x81060F1Cu);
    EXPECT_EQ(api.connects[0].port, 37);
    EXPECT_LE(api.connects[0].timeoutMs, 59000);
    EXPECT_NE(form->socket(), 0);
}

TEST_F(Form1Test, SetsTheClockWithHalfTheRoundTripRoundedHalvesToEven) {
    // Half the round trip is added in whole seconds: 800 ms gives 0.4 and so 0, 1000 ms gives 0.5
    // and goes to the even 0, 3000 ms gives 1.5 and goes to the even 2, 3200 ms gives 1.6 and so
    // 2.
    struct Case {
        std::int64_t elapsedMs;
        const char* expected;
    } cases[] = {
        {800, "15.06.2005 12:00:00"},
        {1000, "15.06.2005 12:00:00"},
        {3000, "15.06.2005 12:00:02"},
        {3200, "15.06.2005 12:00:02"},
    };
    for (const auto& c : cases) {
        setter.requested.clear();
        messages.shown.clear();
        outcome.reset();
        load({"10.1.1.1", 37, 59000, false});
        timers.advance(c.elapsedMs);
        arrive(kJune2005);
        ASSERT_EQ(setter.requested.size(), 1u) << c.elapsedMs;
        EXPECT_EQ(utcText(setter.requested[0]), c.expected) << c.elapsedMs;
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_FALSE(messages.shown[0].failure);
        EXPECT_EQ(messages.shown[0].title, "Zelvori");
        EXPECT_EQ(messages.shown[0].text, "Ceasul a fost sincronizat cu succes!");
        EXPECT_EQ(outcome, Form1::Outcome::ClockSet);
        // The connection is closed and the limit no longer runs.
        EXPECT_EQ(api.selections.count(form->socket()), 0u);
        EXPECT_EQ(timers.activeCount(), 0u);
    }
}

TEST_F(Form1Test, AReplyAfterMidnightAddsHalfTheTrueElapsedTime) {
    // The request leaves at 23:59:59 local time; the reply comes 4 s later, on the next day.
    clock.setLocal(LocalDateTime::fromDate(2005, 6, 14, 23, 59, 59));
    load({"10.1.1.1", 37, 59000, false});
    timers.advance(4000);
    // Makes sure that the local day really changed during the wait. Half of 4 s adds 2 s; an
    // elapsed time taken from the time of day alone would come out negative here.
    ASSERT_EQ(clock.localNow().day, 15);
    arrive(kJune2005);
    ASSERT_EQ(setter.requested.size(), 1u);
    EXPECT_EQ(utcText(setter.requested[0]), "15.06.2005 12:00:02");
}

TEST_F(Form1Test, OverlongRepliesEndAtOnceWithoutSettingOrMessage) {
    // A short one may still be completed; it fails only when the server closes.
    for (const std::string& reply : {kJune2005 + "\x01", std::string(1024, '\xFF'),
                                     std::string("HTTP/1.0 400 Bad Request\r\n\r\n")}) {
        outcome.reset();
        load({"10.1.1.1", 37, 59000, false});
        timers.advance(100);
        arrive(reply);
        EXPECT_EQ(outcome, Form1::Outcome::BadReply) << reply.size();
        // The clock stands still during arrive(), so equal ticks mean that the form ended on the
        // reply itself and not later at its limit.
        EXPECT_EQ(endedAtTick, clock.tickMs());
    }
    EXPECT_TRUE(setter.requested.empty());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Form1Test, AReplyInPiecesIsGatheredAndTimedByItsLastPiece) {
    // Pieces come one second apart and the last one stops the measurement: two pieces take 2 s and
    // add 1 s, four take 4 s and add 2 s. Five bytes over two pieces are refused just as in a
    // single one, and three bytes alone end nothing.
    struct Case {
        std::vector<std::string> pieces;
        std::optional<Form1::Outcome> outcome;  // empty: still waiting for the rest
    } cases[] = {
        {{kJune2005.substr(0, 2), kJune2005.substr(2)}, Form1::Outcome::ClockSet},
        {{kJune2005.substr(0, 1), kJune2005.substr(1, 1), kJune2005.substr(2, 1),
          kJune2005.substr(3)},
         Form1::Outcome::ClockSet},
        {{kJune2005.substr(0, 3), kJune2005.substr(3)}, Form1::Outcome::ClockSet},
        {{kJune2005.substr(0, 2), kJune2005.substr(2) + "\x01"}, Form1::Outcome::BadReply},
        {{kJune2005.substr(0, 3)}, std::nullopt},
    };
    for (const auto& c : cases) {
        setter.requested.clear();
        messages.shown.clear();
        outcome.reset();
        load({"10.1.1.1", 37, 59000, false});
        // A second between pieces: the last one closes the round trip of 3 s.
        for (const std::string& piece : c.pieces) {
            timers.advance(1000);
            arrive(piece);
        }
        EXPECT_EQ(outcome, c.outcome) << c.pieces.size();
        if (c.outcome == Form1::Outcome::ClockSet) {
            ASSERT_EQ(setter.requested.size(), 1u);
            const std::string want =
                c.pieces.size() == 2 ? "15.06.2005 12:00:01" : "15.06.2005 12:00:02";
            EXPECT_EQ(utcText(setter.requested[0]), want) << c.pieces.size();
            EXPECT_EQ(timers.activeCount(), 0u);
        } else {
            EXPECT_TRUE(setter.requested.empty());
        }
    }
}

TEST_F(Form1Test, AFloodIsReadOnceAndSetsNothing) {
    load({"10.1.1.1", 37, 59000, false});
    // The id is kept because the second notification comes after the form has ended.
    const SocketId s = form->socket();
    api.incoming[s] = {std::string(1 << 20, '\x5A')};
    api.notify(s, kFdRead);
    api.notify(s, kFdRead);  // the layer would not deliver it; the form ignores it anyway
    // One read of 1024 bytes is enough to see that the reply exceeds four, so the rest of the 1
    // MiB is never asked for.
    EXPECT_EQ(api.recvSizes, std::vector<std::size_t>{1024});
    EXPECT_EQ(outcome, Form1::Outcome::BadReply);
    EXPECT_TRUE(setter.requested.empty());
}

TEST_F(Form1Test, WithNoServerTheProgramEndsAt59Seconds) {
    // A failed connection does not end the form by itself: it stays without a socket until the
    // limit runs out, silently and with the clock untouched. Stepping 58999 ms and then 1 ms pins
    // the end to exactly 59000.
    api.failConnect = true;
    load();
    EXPECT_EQ(form->socket(), 0);
    const std::int64_t start = clock.tickMs();
    timers.advance(58999);
    EXPECT_FALSE(outcome.has_value());
    timers.advance(1);
    EXPECT_EQ(outcome, Form1::Outcome::TimedOut);
    EXPECT_EQ(endedAtTick - start, 59000);
    EXPECT_TRUE(setter.requested.empty());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Form1Test, ASilentServerEndsAtTheLimitAndTheSocketIsClosed) {
    load({"10.1.1.1", 37, 2000, false});
    const SocketId s = form->socket();
    timers.advance(2000);
    EXPECT_EQ(outcome, Form1::Outcome::TimedOut);
    EXPECT_EQ(api.closedSockets, std::vector<SocketId>{s});
    // Data after the end changes nothing.
    api.incoming[s] = {kJune2005};
    api.notify(s, kFdRead);
    EXPECT_TRUE(setter.requested.empty());
}

TEST_F(Form1Test, AServerThatClosesEndsTheWaitAtOnce) {
    // What came before the close decides the outcome: with no bytes the server merely closed,
    // while two bytes are a reply that can no longer be completed. Until the close, those two
    // bytes leave the form waiting.
    struct Case {
        std::string before;  // what came before the close
        Form1::Outcome outcome;
    } cases[] = {
        {"", Form1::Outcome::ServerClosed},
        {kJune2005.substr(0, 2), Form1::Outcome::BadReply},
    };
    for (const auto& c : cases) {
        outcome.reset();
        load({"10.1.1.1", 37, 59000, false});
        timers.advance(300);
        if (!c.before.empty()) arrive(c.before);
        EXPECT_FALSE(outcome.has_value());
        api.notify(form->socket(), kFdClose);
        EXPECT_EQ(outcome, c.outcome) << c.before.size();
        EXPECT_EQ(endedAtTick, clock.tickMs());
        EXPECT_EQ(timers.activeCount(), 0u);
    }
    EXPECT_TRUE(setter.requested.empty());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Form1Test, AFailureToSetTheClockIsReportedAsAFailure) {
    struct Case {
        ClockSetResult::Status status;
        const char* reason;
    } cases[] = {
        {ClockSetResult::Status::NotPermitted, "nu are dreptul"},
        {ClockSetResult::Status::Failed, "nu a putut fi schimbată"},
    };
    for (const auto& c : cases) {
        messages.shown.clear();
        outcome.reset();
        // The reply itself is good; only the setter fails. The message must then give the reason
        // for that status together with the system's own text, and must not contain the words of
        // the success message.
        setter.result = {c.status, "Operation not permitted"};
        load({"10.1.1.1", 37, 59000, false});
        arrive(kJune2005);
        ASSERT_EQ(messages.shown.size(), 1u);
        const auto& m = messages.shown[0];
        EXPECT_TRUE(m.failure);
        EXPECT_EQ(m.title, "Zelvori");
        EXPECT_EQ(m.text.find("cu succes"), std::string::npos);
        EXPECT_NE(m.text.find("Ceasul nu a putut fi sincronizat!"), std::string::npos);
        EXPECT_NE(m.text.find(c.reason), std::string::npos) << m.text;
        EXPECT_NE(m.text.find("Operation not permitted"), std::string::npos);
        EXPECT_EQ(outcome, Form1::Outcome::ClockSetFailed);
    }
}

TEST_F(Form1Test, KeepsWorkingAfter2036) {
    // The 32-bit count starts again from 0 on 7 February 2036 at 06:28:16 UTC. The reply's
    // 0x000D2F00 is 864000 s, ten days later, so a small count has to be read in the new era and
    // not as January 1900. The machine is 28 min 16 s behind that time.
    clock.setLocal(LocalDateTime::fromDate(2036, 2, 17, 6, 0, 0));
    load({"10.1.1.1", 37, 59000, false});
    // The length is given because the text starts with a zero byte, which would otherwise end it
    // at once.
    arrive(std::string("\x00\x0D\x2F\x00", 4));  // 864000 s into the next era
    ASSERT_EQ(setter.requested.size(), 1u);
    EXPECT_EQ(utcText(setter.requested[0]), "17.02.2036 06:28:16");
}

TEST_F(Form1Test, ADryRunReportsTheTimeAndLeavesTheClockAlone) {
    load({"10.1.1.1", 37, 59000, true});
    timers.advance(3000);
    arrive(kJune2005);
    // A dry run goes through the whole exchange, with half of 3 s rounded to 2 s, and ends as
    // ClockSet although the setter was never called.
    EXPECT_TRUE(setter.requested.empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("15.06.2005 12:00:02 UTC"), std::string::npos);
    EXPECT_EQ(outcome, Form1::Outcome::ClockSet);
}

TEST_F(Form1Test, AReplyTooFarFromTheMachinesClockIsRefusedUnlessForced) {
    const std::string zero("\x00\x00\x00\x00", 4);  // reads as 07.02.2036 06:28:16 UTC
    struct Case {
        const char* what;
        LocalDateTime machine;
        std::string reply;
        // The bound is inclusive and holds in both directions: a difference of 86400 s passes,
        // 86401 s ahead or behind is refused. In the last case the product is 3162240000, more
        // than a signed 32-bit integer holds, so it is computed as long long.
        std::int64_t maxChangeSeconds;
        bool force;
        const char* setTo;  // null: refused
    } cases[] = {
        {"a count of 0", LocalDateTime::fromDate(2027, 1, 5, 5, 0, 0), zero, 86400, false, nullptr},
        {"a count of 0, forced", LocalDateTime::fromDate(2027, 1, 5, 5, 0, 0), zero, 86400, true,
         "07.02.2036 06:28:16"},
        {"a day ahead, exactly", LocalDateTime::fromDate(2005, 6, 14, 12, 0, 0), kJune2005, 86400,
         false, "15.06.2005 12:00:00"},
        {"a day and a second ahead", LocalDateTime::fromDate(2005, 6, 14, 11, 59, 59), kJune2005,
         86400, false, nullptr},
        {"a day and a second behind", LocalDateTime::fromDate(2005, 6, 16, 12, 0, 1), kJune2005,
         86400, false, nullptr},
        {"a minute off, bound 30 s", LocalDateTime::fromDate(2005, 6, 15, 12, 1, 0), kJune2005, 30,
         false, nullptr},
        {"a minute off, bound 60 s", LocalDateTime::fromDate(2005, 6, 15, 12, 1, 0), kJune2005, 60,
         false, "15.06.2005 12:00:00"},
        {"21 years off, bound a century", LocalDateTime::fromDate(2026, 6, 15, 12, 0, 0), kJune2005,
         100LL * 366 * 86400, false, "15.06.2005 12:00:00"},
    };
    for (const auto& c : cases) {
        setter.requested.clear();
        messages.shown.clear();
        outcome.reset();
        // The machine's time is set before the form loads, and the reply arrives with no time
        // passed, so the round trip adds nothing and the differences are exact.
        clock.setLocal(c.machine);
        TemprynSettings settings{"10.1.1.1", 37, 59000, false};
        settings.maxChangeSeconds = c.maxChangeSeconds;
        settings.force = c.force;
        load(settings);
        arrive(c.reply);
        ASSERT_EQ(messages.shown.size(), 1u) << c.what;
        if (c.setTo != nullptr) {
            ASSERT_EQ(setter.requested.size(), 1u) << c.what;
            EXPECT_EQ(utcText(setter.requested[0]), c.setTo) << c.what;
            EXPECT_EQ(outcome, Form1::Outcome::ClockSet) << c.what;
        } else {
            EXPECT_TRUE(setter.requested.empty()) << c.what;
            EXPECT_EQ(outcome, Form1::Outcome::TooFar) << c.what;
            // A refusal must tell the user that the clock was left alone, which bound applied, in
            // seconds, and which option overrides it.
            const auto& m = messages.shown[0];
            EXPECT_TRUE(m.failure) << c.what;
            EXPECT_NE(m.text.find("nu a fost schimbat"), std::string::npos) << m.text;
            EXPECT_NE(m.text.find("--force"), std::string::npos) << m.text;
            EXPECT_NE(m.text.find(std::to_string(c.maxChangeSeconds) + " secunde"),
                      std::string::npos)
                << m.text;
        }
    }
}

}  // namespace
}  // namespace zelvori
