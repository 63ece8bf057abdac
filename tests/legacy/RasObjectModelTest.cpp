/*
 * Checks the RAS objects, from the engine down to its phone entries and connections, over a fake
 * service and a fake clock. A test fills the fake with entries, or puts an error number into its
 * failures under the name of a call, and then works through the engine. Many failures are raised
 * as RasRaisedError, whose source names the operation, and the number can also be read afterwards
 * from engine.rasError(). Failed reads may instead give placeholder texts.
 */
#include <gtest/gtest.h>

#include "FakeClock.h"
#include "FakeRasService.h"
#include "legacy/ras/RASEngine.h"
#include "legacy/ras/RasRaisedError.h"

namespace zelvori {
namespace {
using namespace ras;
using test::FakeRasService;

// 120 and 6 have texts of their own, while 599 and 0 fall back to "Unexpected Error". For 999 no
// text can be fetched, and the message says so.
TEST(RASErrorText, NumbersBelowSixHundredAndSystemTexts) {
    struct Case {
        int number;
        const char* text;
    } cases[] = {
        {120, "Function Is Not Supported On This Version of Windows."},
        {6, "Megszakadt a telefonvonal!"},
        {599, "Unexpected Error"},
        {0, "Unexpected Error"},
        {691, "Access was denied because the username and/or password was invalid on the domain."},
        {676, "The phone line is busy."},
        {999, "Call To RasGetErrorString Failed. Error Retrieving The Error String!!!"},
    };
    for (const auto& c : cases) {
        RASError e;
        e.set(c.number);
        EXPECT_EQ(e.fcnRASErrorString(), c.text) << c.number;
        EXPECT_EQ(e.Description(), c.text);
        e.Clear();
        EXPECT_EQ(e.ErrorNumber(), 0);
        EXPECT_EQ(e.Description(), "");
    }
}

class ObjectModel : public ::testing::Test {
protected:
    FakeRasService ras;
    test::FakeClock clock;
};

TEST_F(ObjectModel, UnreachableServiceRaises1911) {
    ras.up = false;
    try {
        RASEngine engine(ras, clock);
        // Reached only if the constructor did not throw; FAIL() records the failure and returns,
        // it throws nothing itself.
        FAIL() << "no error raised";
    } catch (const RasRaisedError& e) {
        EXPECT_EQ(e.code(), 1911);
        // The number is the code added to a fixed base, here -2147219593, while code() gives the
        // plain 1911.
        EXPECT_EQ(e.number(), -2147221504 + 1911);
        EXPECT_EQ(e.source(), "RAS.RASEngine");
        // rfind() with position 0 asks whether the text starts so; what follows the colon is left
        // open.
        EXPECT_EQ(e.description().rfind("RAS Could Not Be Initialized. WIN32 Error: ", 0), 0u);
    }
}

TEST_F(ObjectModel, EntriesReadWithTheirDialParameters) {
    ras.addEntry("Home", "bob", "secret");
    ras.addEntry("NoPass", "ann", "", false);
    RASEngine engine(ras, clock);
    ASSERT_EQ(engine.phoneEntries().Count(), 2);
    PhoneEntry* home = engine.phoneEntry(0);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->EntryName(), "Home");
    EXPECT_EQ(home->UserName(), "bob");
    EXPECT_EQ(home->Password(), "secret");
    EXPECT_EQ(home->Index(), 0);
    // Without a stored password the property reads as this text. It is for display and must not be
    // dialled with, as a later test checks.
    EXPECT_EQ(engine.phoneEntry(1)->Password(), "Password Not Available");
    EXPECT_EQ(engine.phoneEntry(2), nullptr);
    EXPECT_EQ(engine.phoneEntry(-1), nullptr);
}

TEST_F(ObjectModel, EmptyPhonebookHasNoElement) {
    RASEngine engine(ras, clock);
    EXPECT_EQ(engine.phoneEntries().Count(), 0);
    EXPECT_EQ(engine.phoneEntry(0), nullptr);
}

TEST_F(ObjectModel, UnreadableDialParametersReadNotAvailable) {
    ras.addEntry("Home");
    // The entry stays in the list although its details cannot be read, and the error is kept in
    // rasError() without being raised.
    ras.failures["getDialParams"] = 621;
    RASEngine engine(ras, clock);
    ASSERT_EQ(engine.phoneEntries().Count(), 1);
    EXPECT_EQ(engine.phoneEntry(0)->UserName(), "Not Available");
    EXPECT_EQ(engine.phoneEntry(0)->PhoneNumber(), "Not Available");
    EXPECT_EQ(engine.rasError().ErrorNumber(), 621);
}

TEST_F(ObjectModel, MoreThan256EntriesKeepThePreviousReading) {
    ras.addEntry("First");
    RASEngine engine(ras, clock);
    // The phonebook now holds 301 entries. The engine keeps the one it read when it was built,
    // instead of a cut-off list.
    for (int i = 0; i < 300; ++i) ras.addEntry("E" + std::to_string(i));
    EXPECT_EQ(engine.phoneEntries().Count(), 1);
    EXPECT_EQ(engine.phoneEntry(0)->EntryName(), "First");
}

TEST_F(ObjectModel, LongNamesAreKeptWhole) {
    const std::string name(60, 'x');
    ras.addEntry(name);
    RASEngine engine(ras, clock);
    engine.phoneEntries().Count();
    EXPECT_EQ(engine.phoneEntry(0)->EntryName(), name);
}

TEST_F(ObjectModel, ReadOnlyPropertiesRaise1111OutsideTheEnumerator) {
    ras.addEntry("Home");
    RASEngine engine(ras, clock);
    try {
        // The setter exists but refuses outside code; the index must still be 0 afterwards.
        engine.phoneEntry(0)->setIndex(5);
        FAIL() << "no error raised";
    } catch (const RasRaisedError& e) {
        EXPECT_EQ(e.code(), 1111);
        EXPECT_EQ(e.source(), "Property Not Updateable");
    }
    EXPECT_EQ(engine.rasError().ErrorNumber(), 1111);
    EXPECT_EQ(engine.rasError().Description(), "Property Not Updateable");
    EXPECT_EQ(engine.phoneEntry(0)->Index(), 0);
}

TEST_F(ObjectModel, SettersStoreAndFailuresRaiseWithTheirSource) {
    ras.addEntry("Home", "bob", "secret");
    RASEngine engine(ras, clock);
    PhoneEntry* e = engine.phoneEntry(0);
    // A setter changes one field of the stored parameters and writes them back, so the password
    // beside it has to survive.
    e->setUserName("carol");
    EXPECT_EQ(ras.entries[0].params.userName, "carol");
    EXPECT_EQ(ras.entries[0].params.password, "secret");
    // 40 characters are cut to the 15 a domain can hold.
    e->setDomain(std::string(40, 'd'));
    EXPECT_EQ(ras.entries[0].params.domain.size(), 15u);

    ras.failures["setDialParams"] = 623;
    try {
        e->setPhoneNumber("1234");
        FAIL();
    } catch (const RasRaisedError& err) {
        EXPECT_EQ(err.source(), "PhoneNumber Set Failed");
        EXPECT_EQ(err.code(), 623);
    }
    // The failed write reads back what is stored.
    EXPECT_EQ(e->PhoneNumber(), "0800");
}

TEST_F(ObjectModel, DialEntryRecordsTheTickAndTheHandle) {
    ras.addEntry("Home", "bob", "secret");
    RASEngine engine(ras, clock);
    // Moves the clock after the engine was built, so a tick taken at construction would not pass
    // for the moment of dialling.
    clock.advance(1234);
    Connection* c = engine.phoneEntry(0)->DialEntry(true);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(engine.dialStartTick(), clock.tickMs());
    EXPECT_EQ(engine.dialTag(), c->hRasConn());
    ASSERT_EQ(ras.dials.size(), 1u);
    EXPECT_EQ(ras.dials[0].userName, "bob");
    EXPECT_EQ(ras.dials[0].password, "secret");
    // RAS takes an empty number as "use the one in the phonebook entry".
    EXPECT_EQ(ras.dials[0].phoneNumber, "");
    EXPECT_EQ(c->EntryName(), "Home");
    EXPECT_EQ(c->DeviceName(), "Fake Modem");
    EXPECT_EQ(c->IPXAddress(), "Not Available");
    EXPECT_EQ(c->WorkstationName(), "Not Available");
    EXPECT_EQ(c->LANA(), 0);
    EXPECT_EQ(c->IPAddress(), "Not Available");
}

TEST_F(ObjectModel, EntryWithoutStoredPasswordDialsWithNone) {
    ras.addEntry("NoPass", "ann", "", false);
    RASEngine engine(ras, clock);
    // The entry's Password() reads "Password Not Available", and that text must not be sent as the
    // password.
    engine.phoneEntry(0)->DialEntry(true);
    ASSERT_EQ(ras.dials.size(), 1u);
    EXPECT_EQ(ras.dials[0].password, "");
}

TEST_F(ObjectModel, FailedDialRaisesAndRecordsTheError) {
    ras.addEntry("Home");
    RASEngine engine(ras, clock);
    ras.failures["dial"] = 633;
    try {
        engine.phoneEntry(0)->DialEntry(true);
        FAIL();
    } catch (const RasRaisedError& e) {
        EXPECT_EQ(e.source(), "Connections AddConnection Failed");
        EXPECT_EQ(e.description(), "RAS Failure");
        EXPECT_EQ(e.code(), 633);
    }
    EXPECT_EQ(engine.rasError().ErrorNumber(), 633);
    // The handle is recorded only for a dial that succeeded.
    EXPECT_EQ(engine.dialTag(), 0u);
}

TEST_F(ObjectModel, CountFailureRaisesCountFailure) {
    RASEngine engine(ras, clock);
    ras.failures["enumConnections"] = 610;
    try {
        engine.connections().Count();
        FAIL();
    } catch (const RasRaisedError& e) {
        EXPECT_EQ(e.source(), "Connections.Count Failure");
        EXPECT_EQ(e.code(), 610);
    }
}

TEST_F(ObjectModel, RemoveConnectionHangsUpThatOne) {
    ras.addEntry("A");
    RASEngine engine(ras, clock);
    RasHandle h = 0;
    // Dialled past the engine, directly on the service; the engine has to find the connection by
    // listing the open ones.
    ras.dial(DialParams{"A", "", "", "", "", ""}, h);
    ASSERT_EQ(engine.connections().Count(), 1);
    engine.connections().RemoveConnection(0);
    EXPECT_EQ(ras.hungUp, std::vector<RasHandle>{h});
    EXPECT_EQ(engine.connections().Count(), 0);
    // The list is empty by now, so the same index is out of range and raises.
    EXPECT_THROW(engine.connections().RemoveConnection(0), RasRaisedError);
}

// Both connections are open before the engine exists, and its destructor still hangs them up, in
// the order they were made. Even a short-lived engine therefore ends connections it did not start.
TEST_F(ObjectModel, DestroyingTheEngineHangsUpEveryConnection) {
    ras.addEntry("A");
    RasHandle h1 = 0, h2 = 0;
    ras.dial(DialParams{"A", "", "", "", "", ""}, h1);
    ras.dial(DialParams{"A", "", "", "", "", ""}, h2);
    { RASEngine engine(ras, clock); }
    EXPECT_EQ(ras.hungUp, (std::vector<RasHandle>{h1, h2}));
    EXPECT_TRUE(ras.conns.empty());
}

}  // namespace
}  // namespace zelvori
