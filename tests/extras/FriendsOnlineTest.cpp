/*
 * Checks a list of at most six friends, kept in a text file, whose online state is asked from a
 * web service one name at a time. check() sends the first query through a shared transfer control,
 * and each answer sends the next until the walk is done. The fake fetcher records the addresses
 * and holds a query until the test answers it, so a test can act in between. The control may also
 * carry other transfers, which the friends list must neither disturb nor mistake for its own.
 * Session, interval and service address decide whether a check asks at all.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "FakeClock.h"
#include "FakeHttpFetcher.h"
#include "FileText.h"
#include "TempDir.h"
#include "extras/FriendsOnline.h"
#include "extras/PresenceQuery.h"
#include "extras/ProgramListFormat.h"
#include "platform/Registry.h"

namespace zelvori {
namespace {
namespace fs = std::filesystem;

constexpr const char* kService = "http://127.0.0.1:8080";

class FriendsOnlineTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the registry and the friends file both live in this
    // folder.
    test::TempDir dir;
    std::unique_ptr<Registry> reg = Registry::open(dir.path() / "registry.db").registry;
    SettingsStore store{*reg};
    test::FakeHttpFetcher fetcher;
    test::FakeClock clock;
    fs::path file = dir.path() / "ZELVO" / FriendsOnline::kFileName;
    // Read through the lambda given in SetUp, so a test can end the session by changing this
    // value.
    bool session = true;
    int changes = 0;
    std::unique_ptr<FriendsOnline> friends;

    void SetUp() override {
        store.setStartup(FriendsOnline::kAddressKey, kService);
        friends = std::make_unique<FriendsOnline>(
            FriendsOnline::Services{store, &fetcher, file, [this] { return session; }});
        friends->changed = [this] { ++changes; };
    }

    void writeFile(const std::string& text) {
        fs::create_directories(file.parent_path());
        // Binary mode keeps \n and \r\n exactly as the test wrote them on every platform.
        std::ofstream(file, std::ios::binary) << text;
    }
    void loadNames(const std::string& text) {
        writeFile(text);
        friends->load();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& f : friends->friends()) out.push_back(f.name);
        return out;
    }
    std::vector<bool> states() const {
        std::vector<bool> out;
        for (const auto& f : friends->friends()) out.push_back(f.online);
        return out;
    }
    // Answers every query of the walk in turn with the bodies given.
    void answerAll(const std::vector<std::string>& bodies) {
        // A failed ASSERT leaves only this helper, not the test that called it.
        for (const auto& b : bodies) ASSERT_TRUE(fetcher.answerOk(b));
    }
    // Puts the name in as it is, so it suits plain names only; the test of awkward names spells
    // out the encoded form.
    static std::string url(const std::string& name) {
        return std::string(kService) + "/online?u=" + name + "&m=j";
    }
};

TEST_F(FriendsOnlineTest, TheFileIsReadAsDelimitedFieldsIntoACleanList) {
    // Quotes keep the comma inside one name, an unquoted comma separates two, and blanks around a
    // quoted name are dropped, so four lines give five names.
    loadNames("ana\r\n\"dan, the man\"\r\nion,vlad\r\n  \"mara\"  \r\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"ana", "dan, the man", "ion", "vlad", "mara"}));
    EXPECT_EQ(states(), std::vector<bool>(5, false));
    // A second load replaces, it does not append.
    loadNames("solo\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"solo"}));
}

TEST_F(FriendsOnlineTest, OnlySixNamesAreTakenFromALongerFile) {
    loadNames("a\nb\nc\nd\ne\nf\ng\nh\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
}

TEST_F(FriendsOnlineTest, AMissingFileIsAnEmptyList) {
    friends->load();
    EXPECT_EQ(friends->count(), 0);
    EXPECT_FALSE(friends->canRemove());
}

TEST_F(FriendsOnlineTest, NamesWithCommasAndQuotesComeBackAsTheyWereAdded) {
    // With no session, adding a name sends no query, and only the file matters here.
    session = false;
    for (const char* n : {"plain", "with, comma", "o'brien", "say \"hi\"", "#1 & co/x?y%"}) {
        ASSERT_EQ(friends->add(n), FriendsOnline::AddResult::Added) << n;
    }
    // A second object reads the file afresh, which shows that the names survive there and not just
    // in memory.
    FriendsOnline other({store, &fetcher, file, [] { return false; }});
    other.load();
    std::vector<std::string> back;
    for (const auto& f : other.friends()) back.push_back(f.name);
    EXPECT_EQ(back, names());
    // Only the name with a comma is quoted; quotes inside a name that has no comma are written as
    // they are. The temporary file must be gone once the list is saved.
    EXPECT_EQ(test::fileText(file),
              "plain\r\n\"with, comma\"\r\no'brien\r\nsay \"hi\"\r\n#1 & co/x?y%\r\n");
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST_F(FriendsOnlineTest, ANameTheFileCannotKeepIsRefusedAndNothingChanges) {
    session = false;
    ASSERT_EQ(friends->add("ana"), FriendsOnline::AddResult::Added);
    const std::string before = test::fileText(file);
    EXPECT_EQ(friends->add("two\nlines"), FriendsOnline::AddResult::Unstorable);
    // It begins with a quote and holds a comma as well, a form that would not read back as the
    // same name.
    EXPECT_EQ(friends->add("\"quoted, with comma\""), FriendsOnline::AddResult::Unstorable);
    EXPECT_EQ(friends->add("   "), FriendsOnline::AddResult::Empty);
    EXPECT_EQ(names(), (std::vector<std::string>{"ana"}));
    EXPECT_EQ(test::fileText(file), before);
}

TEST_F(FriendsOnlineTest, ASeventhFriendIsRefused) {
    session = false;
    loadNames("a\nb\nc\nd\ne\nf\n");
    // Refusing the seventh name must leave the file byte for byte as it was.
    const std::string before = test::fileText(file);
    EXPECT_FALSE(friends->canAdd());
    EXPECT_EQ(friends->add("g"), FriendsOnline::AddResult::Full);
    EXPECT_EQ(friends->count(), 6);
    EXPECT_EQ(test::fileText(file), before);
}

TEST_F(FriendsOnlineTest, RemoveTakesEveryNameEqualIgnoringCaseAndRewritesTheFile) {
    session = false;
    loadNames("Ana\nbob\nANA\nanabela\n");
    // Whole names are compared, so "Ana" and "ANA" go while "anabela" stays. The result is the
    // number removed.
    EXPECT_EQ(friends->remove("ana"), 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"bob", "anabela"}));
    EXPECT_EQ(test::fileText(file), "bob\r\nanabela\r\n");
    EXPECT_EQ(friends->remove("nobody"), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"bob", "anabela"}));
}

TEST_F(FriendsOnlineTest, AFileThatCannotBeWrittenLeavesTheListAsItWas) {
    session = false;
    loadNames("ana\n");
    // A folder where the temporary file would go: it cannot be created.
    fs::create_directories(file.string() + ".tmp");
    EXPECT_EQ(friends->add("bob"), FriendsOnline::AddResult::WriteFailed);
    // -1 means that the file could not be written, as opposed to 0 for a name that is not in the
    // list.
    EXPECT_EQ(friends->remove("ana"), -1);
    EXPECT_EQ(names(), (std::vector<std::string>{"ana"}));
    // The bare \n shows that the file was not rewritten, since saving ends lines with \r\n.
    EXPECT_EQ(test::fileText(file), "ana\n");
}

TEST_F(FriendsOnlineTest, TheCheckAsksForEachFriendInTurnAndReadsTheAnswers) {
    loadNames("ana\nbob\ncris\ndan\n");
    friends->check();
    EXPECT_TRUE(friends->checking());
    // One query at a time: the next is asked only once the last is answered.
    ASSERT_EQ(fetcher.urls, (std::vector<std::string>{url("ana")}));
    // Each answer sends the next query before answerOk returns, so the three can be given in a
    // row. "NOT ONLINE" contains "ONLINE" and has to be recognised first; the word also counts in
    // the middle of a page.
    answerAll({"ONLINE", "NOT ONLINE", "<html>user is ONLINE now</html>"});
    ASSERT_TRUE(fetcher.answerOk("nothing known"));
    EXPECT_EQ(fetcher.urls,
              (std::vector<std::string>{url("ana"), url("bob"), url("cris"), url("dan")}));
    EXPECT_EQ(states(), (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(friends->checking());
    EXPECT_FALSE(fetcher.busy());
}

// One answer and the state before and after it; where the two states are equal, the answer must
// change nothing.
struct AnswerCase {
    const char* what;
    bool before;
    bool ok;  // a 2xx answer with the body, else a failure
    std::string body;
    bool after;
};

TEST_F(FriendsOnlineTest, AnswersThatSayNothingLeaveTheState) {
    const std::vector<AnswerCase> cases = {
        {"NOT ONLINE is not online", true, true, "NOT ONLINE", false},
        {"ONLINE is online", false, true, "ONLINE", true},
        {"lower case says nothing", true, true, "online", true},
        {"garbage says nothing", true, true, "\x01\xff<?xml?>ONLIN", true},
        {"an empty answer says nothing", false, true, "", false},
        {"a 404 says nothing", true, false, "", true},
        {"no answer says nothing", false, false, "", false},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        loadNames("ana\n");
        // A known state to start from.
        friends->check();
        // Loading sets each friend to offline, so a first check is answered to set up the state
        // the row starts from.
        ASSERT_TRUE(fetcher.answerOk(c.before ? "ONLINE" : "NOT ONLINE"));
        ASSERT_EQ(states(), std::vector<bool>{c.before});
        friends->check();
        if (c.ok) {
            ASSERT_TRUE(fetcher.answerOk(c.body));
        } else {
            // A 404 stands for a failed answer here: the friend keeps the last state and the walk
            // still comes to its end.
            ASSERT_TRUE(fetcher.answerStatus(404));
        }
        EXPECT_EQ(states(), std::vector<bool>{c.after});
        EXPECT_FALSE(friends->checking());
    }
}

TEST_F(FriendsOnlineTest, AnotherTransferOnTheControlStopsTheWalkWithTheBusyMarkUp) {
    loadNames("ana\nbob\n");
    friends->check();
    answerAll({"ONLINE", "ONLINE"});
    // The update download holds the control.
    fetcher.urls.clear();
    // Takes the control for a transfer that does not belong to the friends list and stays
    // unanswered for now.
    fetcher.fetchText("http://127.0.0.1:9/update.txt",
                      [](const FetchResult&, const std::string&) {});
    friends->check();
    EXPECT_EQ(fetcher.urls, (std::vector<std::string>{"http://127.0.0.1:9/update.txt"}));
    // The check could not send its query, so its mark stays up and the old states remain until a
    // later check gets through.
    EXPECT_TRUE(friends->checking());
    EXPECT_EQ(states(), (std::vector<bool>{true, true}));
    // Once the control is free again, the next check goes through.
    ASSERT_TRUE(fetcher.answerOk("update"));
    friends->check();
    answerAll({"NOT ONLINE", "ONLINE"});
    EXPECT_EQ(states(), (std::vector<bool>{false, true}));
    EXPECT_FALSE(friends->checking());
}

TEST_F(FriendsOnlineTest, AQueryCancelledByTheOtherSideDoesNotBlockTheNextCheck) {
    loadNames("ana\n");
    friends->check();
    ASSERT_TRUE(fetcher.busy());
    // The download side cancels whatever the control carries; our answer never comes.
    fetcher.cancel();
    // The cancelled query will never call back, so check() must not go on waiting for it: a second
    // address has to appear.
    friends->check();
    ASSERT_EQ(fetcher.urls.size(), 2u);
    ASSERT_TRUE(fetcher.answerOk("ONLINE"));
    EXPECT_EQ(states(), std::vector<bool>{true});
    EXPECT_FALSE(friends->checking());
}

TEST_F(FriendsOnlineTest, WithoutASessionNothingIsAskedAndTheLastStatesStay) {
    loadNames("ana\nbob\n");
    friends->check();
    answerAll({"ONLINE", "NOT ONLINE"});
    session = false;
    fetcher.urls.clear();
    // A check without a session is dropped quietly and keeps the last states; only sessionEnded()
    // sets them to offline.
    friends->check();
    EXPECT_TRUE(fetcher.urls.empty());
    EXPECT_EQ(states(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(friends->checking());
}

TEST_F(FriendsOnlineTest, AtTheSessionEndTheQueryInFlightIsDroppedAndNobodyIsOnline) {
    loadNames("ana\nbob\n");
    friends->check();
    ASSERT_TRUE(fetcher.answerOk("ONLINE"));
    ASSERT_TRUE(fetcher.busy());  // bob's query
    session = false;
    // ana is online and bob's query is out at this point. The end of the session cancels that
    // query once, sets both to offline and takes the busy mark down.
    friends->sessionEnded();
    EXPECT_EQ(fetcher.cancels, 1);
    EXPECT_FALSE(fetcher.busy());
    EXPECT_EQ(states(), (std::vector<bool>{false, false}));
    EXPECT_FALSE(friends->checking());
}

TEST_F(FriendsOnlineTest, TheSessionEndLeavesAnotherTransferAlone) {
    loadNames("ana\n");
    fetcher.fetchText("http://127.0.0.1:9/update.txt",
                      [](const FetchResult&, const std::string&) {});
    session = false;
    friends->sessionEnded();
    // The busy control carries the update, not a friend's query, so the session end must not
    // cancel it.
    EXPECT_EQ(fetcher.cancels, 0);
    EXPECT_TRUE(fetcher.busy());
}

TEST_F(FriendsOnlineTest, ACheckAskedDuringAQueryStartsAgainFromTheFirstFriend) {
    loadNames("ana\nbob\n");
    friends->check();
    // The second call sends nothing while ana's query is out, but it makes the walk start over
    // once her answer has come.
    friends->check();
    ASSERT_EQ(fetcher.urls.size(), 1u);
    // Three answers for two friends: one for the first query, then one each for ana and bob in the
    // restarted walk.
    answerAll({"ONLINE", "ONLINE", "NOT ONLINE"});
    EXPECT_EQ(fetcher.urls, (std::vector<std::string>{url("ana"), url("ana"), url("bob")}));
    EXPECT_EQ(states(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(fetcher.busy());
}

TEST_F(FriendsOnlineTest, AnAnswerForAFriendRemovedMeanwhileIsNotGivenToAnother) {
    loadNames("ana\nbob\n");
    friends->check();
    ASSERT_EQ(fetcher.urls.back(), url("ana"));
    // ana goes while her query is out: the check runs again from the start.
    EXPECT_EQ(friends->remove("ana"), 1);
    ASSERT_TRUE(fetcher.answerOk("ONLINE"));  // ana's answer
    EXPECT_EQ(states(), std::vector<bool>{false});
    ASSERT_EQ(fetcher.urls.back(), url("bob"));
    ASSERT_TRUE(fetcher.answerOk("NOT ONLINE"));
    EXPECT_EQ(states(), std::vector<bool>{false});
    EXPECT_FALSE(fetcher.busy());
}

TEST_F(FriendsOnlineTest, AddingAndRemovingCheckAtOnce) {
    friends->add("ana");
    EXPECT_EQ(fetcher.urls, (std::vector<std::string>{url("ana")}));
    ASSERT_TRUE(fetcher.answerOk("ONLINE"));
    // Nothing was removed, yet a check still runs, so a second address appears.
    friends->remove("nobody");
    EXPECT_EQ(fetcher.urls.size(), 2u);
}

TEST_F(FriendsOnlineTest, AwkwardNamesCannotChangeTheQuery) {
    // Characters that would start another parameter, a path, a query or a fragment are written as
    // percent codes. Letters outside ASCII are encoded byte by byte, so the two UTF-8 bytes of the
    // first letter of "\xc8\x99tefan" give %C8%99, while -, _, . and ~ stay.
    const std::map<std::string, std::string> cases = {
        {"a&m=x", "a%26m%3Dx"},
        {"../admin", "..%2Fadmin"},
        {"who?u=me", "who%3Fu%3Dme"},
        {"frag#ment", "frag%23ment"},
        {"100%", "100%25"},
        {"two words", "two%20words"},
        {"plus+sign", "plus%2Bsign"},
        {"\xc8\x99tefan", "%C8%99tefan"},
        {"ok_name-1.x~", "ok_name-1.x~"},
    };
    for (const auto& [name, encoded] : cases) {
        SCOPED_TRACE(name);
        fetcher.urls.clear();
        session = false;
        // fieldLine writes the name as the file keeps it, with quotes where needed; it yields a
        // value only for names that can be stored, as these can.
        loadNames(*programlist::fieldLine(name) + "\r\n");
        session = true;
        friends->check();
        ASSERT_EQ(fetcher.urls.size(), 1u);
        EXPECT_EQ(fetcher.urls[0], std::string(kService) + "/online?u=" + encoded + "&m=j");
        ASSERT_TRUE(fetcher.answerOk("NOT ONLINE"));
    }
}

struct AddressCase {
    const char* address;
    FriendsOnline::Service service;
    const char* base;  // the start of the query; empty: none is made
};

TEST_F(FriendsOnlineTest, TheServiceAddressDecidesWhetherAndWhereToAsk) {
    const std::vector<AddressCase> cases = {
        {"", FriendsOnline::Service::NoAddress, ""},
        {"   ", FriendsOnline::Service::NoAddress, ""},
        {"ftp://127.0.0.1", FriendsOnline::Service::BadAddress, ""},
        {"127.0.0.1:8080", FriendsOnline::Service::BadAddress, ""},
        {"http://", FriendsOnline::Service::BadAddress, ""},
        {"http://127.0.0.1/x?y=1", FriendsOnline::Service::BadAddress, ""},
        {"http://127.0.0.1:81", FriendsOnline::Service::On, "http://127.0.0.1:81/online?u="},
        {" HTTPS://127.0.0.1/p/ ", FriendsOnline::Service::On, "HTTPS://127.0.0.1/p/online?u="},
    };
    loadNames("ana\n");
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.address);
        // The friends object is not built again, so the address has to be read from the settings
        // at each use.
        store.setStartup(FriendsOnline::kAddressKey, c.address);
        EXPECT_EQ(friends->service(), c.service);
        fetcher.urls.clear();
        friends->check();
        if (std::string(c.base).empty()) {
            EXPECT_TRUE(fetcher.urls.empty());
            EXPECT_FALSE(friends->checking());
        } else {
            ASSERT_EQ(fetcher.urls.size(), 1u);
            EXPECT_EQ(fetcher.urls[0], std::string(c.base) + "ana&m=j");
            // Answered so that the control is free for the next row.
            ASSERT_TRUE(fetcher.answerOk("ONLINE"));
        }
    }
}

TEST_F(FriendsOnlineTest, WithoutATransferControlNothingIsAsked) {
    // A null fetcher is allowed: the service reports NoTransfer and a check ends without asking or
    // touching a state.
    FriendsOnline bare({store, nullptr, file, [] { return true; }});
    writeFile("ana\n");
    bare.load();
    EXPECT_EQ(bare.service(), FriendsOnline::Service::NoTransfer);
    bare.check();
    EXPECT_FALSE(bare.checking());
    EXPECT_FALSE(bare.friends()[0].online);
}

// The text typed, the text the box and the settings then hold, and the interval in milliseconds,
// where 0 means off.
struct IntervalCase {
    const char* typed;
    const char* shown;
    std::int64_t ms;
};

TEST_F(FriendsOnlineTest, TheIntervalBoxKeepsOneToNinetyNineMinutes) {
    // Leading zeros do not count, so "007" gives 7 minutes, which is 7 * 60'000 = 420'000 ms. A
    // value above 99 is turned into 0, not cut to 99, and text that is no number gives 0 too.
    const std::vector<IntervalCase> cases = {
        {"3", "3", 180'000}, {"99", "99", 5'940'000}, {"100", "0", 0}, {"", "0", 0},
        {"0", "0", 0},       {"007", "7", 420'000},   {"abc", "0", 0}, {"000000000000150", "0", 0},
        {"1", "1", 60'000},
    };
    for (const IntervalCase& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(friends->setInterval(c.typed, clock.tickMs()), c.shown);
        EXPECT_EQ(store.startup(FriendsOnline::kIntervalKey), c.shown);
        EXPECT_EQ(friends->intervalMs(), c.ms);
        if (c.ms == 0) {
            // With the interval off there is no next check at all, rather than a tick of 0.
            EXPECT_FALSE(friends->nextCheckTick());
        } else {
            EXPECT_EQ(friends->nextCheckTick(), clock.tickMs() + c.ms);
        }
    }
}

TEST_F(FriendsOnlineTest, TheAutomaticCheckRunsEachIntervalOnTheTick) {
    loadNames("ana\n");
    friends->setInterval("2", clock.tickMs());
    // Two minutes are 120'000 ms: one millisecond earlier the tick must not ask, and exactly at
    // the limit it must.
    clock.advance(119'999);
    friends->tick(clock.tickMs());
    EXPECT_TRUE(fetcher.urls.empty());
    clock.advance(1);
    friends->tick(clock.tickMs());
    ASSERT_EQ(fetcher.urls.size(), 1u);
    // The answer ends the walk and frees the control; with the query still out, the next check
    // could not send a new one.
    ASSERT_TRUE(fetcher.answerOk("ONLINE"));
    // The next check is counted from the tick that ran this one.
    EXPECT_EQ(friends->nextCheckTick(), clock.tickMs() + 120'000);
    clock.advance(120'000);
    friends->tick(clock.tickMs());
    EXPECT_EQ(fetcher.urls.size(), 2u);
}

TEST_F(FriendsOnlineTest, IntervalZeroOrAboveNinetyNineTurnsTheAutomaticCheckOff) {
    loadNames("ana\n");
    for (const char* off : {"0", "120"}) {
        SCOPED_TRACE(off);
        // A working interval is set first, so that the value after it must also cancel the check
        // already planned. The day that follows would otherwise be far past the five minutes.
        friends->setInterval("5", clock.tickMs());
        friends->setInterval(off, clock.tickMs());
        clock.advance(24LL * 3600 * 1000);
        friends->tick(clock.tickMs());
        EXPECT_TRUE(fetcher.urls.empty());
    }
}

TEST_F(FriendsOnlineTest, ASessionStartReadsTheFileAgainAndSchedulesTheNextCheck) {
    loadNames("ana\n");
    friends->check();
    ASSERT_TRUE(fetcher.answerOk("ONLINE"));
    friends->setInterval("1", clock.tickMs());
    writeFile("ana\nbob\n");
    // The interval was set 50 seconds ago, so a check was due in 10 more. The session start moves
    // it to a full minute from now.
    clock.advance(50'000);
    friends->sessionStarted(clock.tickMs());
    EXPECT_EQ(names(), (std::vector<std::string>{"ana", "bob"}));
    // ana was online before, but reading the file again sets each friend to offline until asked.
    EXPECT_EQ(states(), (std::vector<bool>{false, false}));
    EXPECT_EQ(friends->nextCheckTick(), clock.tickMs() + 60'000);
}

}  // namespace
}  // namespace zelvori
