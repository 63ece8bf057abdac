/*
 * Runs a simulated phone line through dials, failures, hang-ups, drops and modem logging, with
 * time moved by hand. A test dials a phonebook entry, advances the fake timers so the queued dial
 * steps fire, then compares the events the line sent to its sink, or what the line reports for the
 * handle. Events pile up in one vector across dials, so tests that look at a single phase clear it
 * first. The line carries one call at a time, so a test that dials repeatedly hangs up in between.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "FakeClock.h"
#include "FakeTimerService.h"
#include "TempDir.h"
#include "linesim/LineSimulator.h"
#include "platform/ras/ModemKeys.h"

namespace zelvori::linesim {
namespace {
using namespace ras;

// Members are built in the order they are declared: the line takes the clock, timers, phonebook
// and modem log, and the log takes the registry pointer, so each must stay above its users. The
// constructor ends with the entry "Home", which has no failure mode set.
class Line : public ::testing::Test {
protected:
    Line()
        : reg(Registry::openDefault().registry),
          timers(clock),
          book(home.path() / "book"),
          modem(reg.get(), clock, home.path() / "ModemLog.txt"),
          line(clock, timers, book, &modem, LineSimulator::Options{100, 60'000}) {
        line.setSink([this](const LineEvent& e) { events.push_back(e); });
        add("Home", FailMode::None);
    }

    // Returns void because ASSERT_EQ needs that; a failed create leaves this function but not the
    // calling test.
    void add(const std::string& name, FailMode fail) {
        EntryProperties e;
        e.name = name;
        e.phoneNumber = "0860";
        e.userName = "bob";
        e.password = "pw";
        e.fail = fail;
        ASSERT_EQ(book.create(e), 0);
    }
    // A zero return means the dial was accepted, not that it connected; later failures arrive as
    // events. The check is EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    RasHandle dial(const std::string& name, const std::string& password = "pw",
                   std::uint64_t owner = 1) {
        RasHandle h = 0;
        EXPECT_EQ(line.dial(DialParams{name, "", "", "bob", password, ""}, owner, h), 0);
        return h;
    }
    // Values keep their order of arrival, so comparing the whole vector also checks the sequence.
    std::vector<std::uint32_t> seen(LineEvent::Kind kind) const {
        std::vector<std::uint32_t> out;
        for (const auto& e : events) {
            if (e.kind == kind) out.push_back(e.value);
        }
        return out;
    }
    // Searches from the newest event back, so after two dials it gives the later one's result. -1
    // means no dial state came at all, which keeps it apart from 0, no error.
    int lastError() const {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->kind == LineEvent::Kind::DialState) return it->error;
        }
        return -1;
    }
    // A file that does not exist reads as empty text here, so its absence has to be tested on the
    // path.
    std::string logText() const {
        std::ifstream in(modem.file(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    test::TempConfigHome home;
    std::unique_ptr<Registry> reg;
    test::FakeClock clock;
    test::FakeTimerService timers;
    Phonebook book;
    ModemLog modem;
    LineSimulator line;
    std::vector<LineEvent> events;
};

TEST_F(Line, DialWalksEveryStateInOrderAndConnects) {
    const RasHandle h = dial("Home");
    ConnectionStatus st;
    ASSERT_EQ(line.status(h, st), 0);
    EXPECT_EQ(st.state, ConnState::OpenPort);
    EXPECT_TRUE(events.empty());  // the first state comes from the loop, after the reply
    // Eight states at the 100 ms step given in the constructor fit well within 2000 ms.
    timers.advance(2000);
    EXPECT_EQ(seen(LineEvent::Kind::DialState),
              (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 14, 8192}));
    EXPECT_EQ(seen(LineEvent::Kind::CallState),
              (std::vector<std::uint32_t>{callstate::kDialing, callstate::kProceeding,
                                          callstate::kConnected}));
    EXPECT_EQ(seen(LineEvent::Kind::ConnectionCreated).size(), 1u);
    ASSERT_EQ(line.status(h, st), 0);
    EXPECT_EQ(st.state, ConnState::Connected);
    EXPECT_EQ(st.error, 0);
    EXPECT_EQ(st.deviceName, "Linesim Modem");
    EXPECT_EQ(line.connectedName(), "Home");
    EXPECT_EQ(timers.activeCount(), 0u);  // nothing runs while the line is up
}

TEST_F(Line, TrafficGrowsWhileConnected) {
    const RasHandle h = dial("Home");
    timers.advance(2000);
    ConnectionStatistics a, b;
    ASSERT_EQ(line.statistics(h, a), 0);
    // The connected line has no timer running, so moving the clock alone is enough; the duration
    // must grow by exactly this amount.
    clock.advance(60'000);
    ASSERT_EQ(line.statistics(h, b), 0);
    EXPECT_GT(b.bytesReceived, a.bytesReceived);
    EXPECT_GT(b.bytesSent, a.bytesSent);
    EXPECT_EQ(b.connectDurationMs - a.connectDurationMs, 60'000u);
    EXPECT_GE(b.bitsPerSecond, 44000u);
    std::string ip;
    ASSERT_EQ(line.ipAddress(h, ip), 0);
    // rfind with position 0 matches at the start or not at all, so this is a prefix test.
    EXPECT_EQ(ip.rfind("10.77.", 0), 0u);
}

TEST_F(Line, EachFailureModeFailsWithItsCode) {
    struct Case {
        FailMode mode;
        int code;
        // The state in which the dial stops; status still reports it, with the error, until the
        // handle is hung up.
        std::uint32_t state;
        std::uint32_t callState;  // the last call state before hang-up, 0 when no call
    } cases[] = {
        {FailMode::Busy, err::kLineBusy, 2, callstate::kBusy},
        {FailMode::Auth, err::kAuthenticationFailure, 5, callstate::kDisconnected},
        {FailMode::NoAnswer, err::kPppTimeout, 2, callstate::kDisconnected},
        {FailMode::Port, err::kPortAlreadyOpen, 0, 0},
    };
    int i = 0;
    for (const auto& c : cases) {
        const std::string name = "F" + std::to_string(i++);
        add(name, c.mode);
        events.clear();
        const RasHandle h = dial(name);
        timers.advance(3000);
        EXPECT_EQ(lastError(), c.code) << name;
        ConnectionStatus st;
        ASSERT_EQ(line.status(h, st), 0);
        EXPECT_EQ(st.error, c.code);
        EXPECT_EQ(static_cast<std::uint32_t>(st.state), c.state);
        const auto calls = seen(LineEvent::Kind::CallState);
        if (c.callState == 0) {
            EXPECT_TRUE(calls.empty());
        } else {
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.back(), c.callState);
        }
        EXPECT_TRUE(seen(LineEvent::Kind::ConnectionCreated).empty());
        // Frees the line for the next case, whose dial would otherwise find the port already open.
        ASSERT_EQ(line.hangUp(h), 0);
        // The port failure comes before a call exists, so there is no call to return to idle.
        if (c.callState != 0) {
            EXPECT_EQ(seen(LineEvent::Kind::CallState).back(), callstate::kIdle);
        }
        EXPECT_EQ(line.status(h, st), err::kInvalidHandle);
    }
}

TEST_F(Line, WrongPasswordFailsAuthentication) {
    // The entry itself has no failure mode, so the error can only come from the password given
    // with the dial.
    dial("Home", "nope");
    timers.advance(3000);
    EXPECT_EQ(lastError(), err::kAuthenticationFailure);
}

TEST_F(Line, SecondDialWhileTheLineIsHeldFindsThePortOpen) {
    dial("Home");
    timers.advance(2000);
    add("Other", FailMode::None);
    // Accepted like any other dial; the busy port shows up as an error event once the timers move.
    dial("Other");
    timers.advance(100);
    EXPECT_EQ(lastError(), err::kPortAlreadyOpen);
}

TEST_F(Line, UnknownEntryIsRefusedAtOnce) {
    RasHandle h = 0;
    // Refused through the return value, without leaving a connection behind.
    EXPECT_EQ(line.dial(DialParams{"ghost", "", "", "", "", ""}, 1, h), err::kCannotFindEntry);
    EXPECT_TRUE(line.connections().empty());
}

TEST_F(Line, HangUpEndsCallAndConnection) {
    const RasHandle h = dial("Home");
    timers.advance(2000);
    events.clear();
    ASSERT_EQ(line.hangUp(h), 0);
    EXPECT_EQ(seen(LineEvent::Kind::CallState),
              (std::vector<std::uint32_t>{callstate::kDisconnected, callstate::kIdle}));
    EXPECT_EQ(seen(LineEvent::Kind::ConnectionEnded).size(), 1u);
    EXPECT_TRUE(line.connections().empty());
    EXPECT_EQ(line.hangUp(h), err::kInvalidHandle);
    EXPECT_EQ(line.connectedName(), "");
}

TEST_F(Line, LineDropEndsTheNamedConnection) {
    EXPECT_EQ(line.drop(""), err::kNoConnection);
    dial("Home");
    timers.advance(2000);
    EXPECT_EQ(line.drop("other"), err::kNoConnection);
    // Upper case on purpose: entry names match without regard to case.
    ASSERT_EQ(line.drop("HOME"), 0);
    EXPECT_TRUE(line.connections().empty());
    EXPECT_EQ(seen(LineEvent::Kind::ConnectionEnded).size(), 1u);
}

TEST_F(Line, ClientGoneAbandonsItsDialButNotAConnectedLine) {
    dial("Home", "pw", 7);
    // At 100 ms a step the dial is a few states in and far from connected.
    timers.advance(250);  // mid-dial
    line.ownerGone(7);
    EXPECT_TRUE(line.connections().empty());
    EXPECT_EQ(timers.activeCount(), 0u);

    dial("Home", "pw", 8);
    timers.advance(2000);
    line.ownerGone(8);
    EXPECT_EQ(line.connections().size(), 1u);
}

TEST_F(Line, FailedDialNobodyHangsUpIsCleared) {
    add("Busy", FailMode::Busy);
    dial("Busy");
    timers.advance(1000);
    // The failed dial stays listed for a while, so its client can still read the error.
    EXPECT_EQ(line.connections().size(), 1u);
    timers.advance(60'000);
    EXPECT_TRUE(line.connections().empty());
}

TEST_F(Line, ModemIsRegisteredAndLogsOnlyWhenLoggingIsOn) {
    modem.registerModem();
    for (const auto classKey : kModemClassKeys) {
        const std::string key = std::string(classKey) + "\\0000";
        auto path = reg->value(RegRoot::HKEY_LOCAL_MACHINE, key, "LoggingPath");
        ASSERT_TRUE(path.has_value()) << key;
        EXPECT_EQ(std::get<std::string>(*path), modem.file().string());
        EXPECT_TRUE(reg->value(RegRoot::HKEY_LOCAL_MACHINE, key, "UserInit").has_value());
    }
    RasHandle h = dial("Home");
    timers.advance(2000);
    // Hanging up also clears the line for the second dial, this time with logging on.
    line.hangUp(h);
    EXPECT_FALSE(std::filesystem::exists(modem.file()));

    const std::string key = std::string(kModemClassKeys[2]) + "\\0000";
    // Set under one class key alone and after the modem was registered; the next dial picks it up.
    reg->setValue(RegRoot::HKEY_LOCAL_MACHINE, key, "logging", RegValue(RegBytes{1}));
    reg->setValue(RegRoot::HKEY_LOCAL_MACHINE, key, "UserInit", RegValue(std::string("S11=19")));
    // Fixes the stamps: opening at .000, the init command one 100 ms step later, dialling at .200,
    // and the answer 20 ms after that.
    clock.setLocal(LocalDateTime::fromDate(2005, 4, 5, 19, 0, 0));
    h = dial("Home");
    timers.advance(2000);
    line.hangUp(h);
    const std::string log = logText();
    EXPECT_NE(log.find("04-05-2005 19:00:00.000 - Opening Modem\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("04-05-2005 19:00:00.100 - Send: ATS11=19<cr>\r\n"), std::string::npos);
    EXPECT_NE(log.find("04-05-2005 19:00:00.200 - Send: ATDT###<cr>\r\n"), std::string::npos);
    // S11=19 dials the number in a fifth of the usual time.
    EXPECT_NE(log.find("04-05-2005 19:00:00.220 - Interpreted response: Connect\r\n"),
              std::string::npos);
    EXPECT_LT(log.find("Send: ATDT###"), log.find("Interpreted response: Connect"));
    // The password used for the dial must not reach the log; the number is masked as ### above.
    EXPECT_EQ(log.find("pw"), std::string::npos);
    // Each line starts with the 19-character stamp: month, day, year, a blank, the time.
    std::istringstream lines(log);
    std::string l;
    while (std::getline(lines, l)) {
        ASSERT_GE(l.size(), 19u);
        EXPECT_EQ(l[2], '-');
        EXPECT_EQ(l[5], '-');
        EXPECT_EQ(l[10], ' ');
        EXPECT_EQ(l.substr(6, 4), "2005");
    }
}

TEST_F(Line, TheFastDialCommandShortensDialling) {
    modem.registerModem();
    // The time from dialling the number to the modems meeting, for each
    // initialisation command of the first modem key.
    const auto dialTime = [this](const std::string& init) {
        const std::string key = std::string(kModemClassKeys[0]) + "\\0000";
        reg->setValue(RegRoot::HKEY_LOCAL_MACHINE, key, "UserInit", RegValue(init));
        events.clear();
        const RasHandle h = dial("Home");
        std::int64_t dialling = -1;
        std::int64_t met = -1;
        // Steps of 1 ms give the result to the millisecond. Both times are counted from the same
        // start, so the offset cancels out.
        for (int ms = 0; ms < 2000 && met < 0; ++ms) {
            timers.advance(1);
            for (const auto& e : events) {
                if (e.kind != LineEvent::Kind::DialState) continue;
                // The events are scanned from the start at each step, so without the check for a
                // negative value the start time would be overwritten every millisecond.
                if (e.value == static_cast<std::uint32_t>(ConnState::ConnectDevice) && dialling < 0)
                    dialling = ms;
                if (e.value == static_cast<std::uint32_t>(ConnState::DeviceConnected)) met = ms;
            }
        }
        line.hangUp(h);
        return met - dialling;
    };
    EXPECT_EQ(dialTime(""), 100);
    EXPECT_EQ(dialTime("S11=19"), 20);
    // The results fit step * S11 / 95, rounded down: 100 * 50 / 95 gives 52 and 100 * 19 / 95
    // gives 20. The register is found in either case and among other commands.
    EXPECT_EQ(dialTime("&F s11=50 E0"), 52);
    // Another register leaves the full step of 100 ms.
    EXPECT_EQ(dialTime("S7=60"), 100);
    // The same rule with a longer step: 500 * 19 / 95 is 100.
    EXPECT_EQ(LineSimulator::dialingMs(500, "S11=19"), 100);
}

}  // namespace
}  // namespace zelvori::linesim
