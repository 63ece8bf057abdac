// A session timed while its settings store fills up for real (a small tmpfs,
// inside `unshare -rm`): the user is told at once that the session's record
// is not saved, the invoice line is written all the same, and the totals
// that could not be saved are told too.

#include "FakeLineMonitorTest.h"
#include "FileText.h"
#include "OwnNamespace.h"
#include "TestMounts.h"
#include "monitor/TrafficRecord.h"

namespace zelvori::test {
namespace {

constexpr ras::RasHandle kConn = 7;
constexpr ras::CallHandle kCall = 1;

class StoreFaultSessionTest : public FakeLineMonitorTest {
protected:
    void connectionUp() {
        auto& c = ras.conns[kConn];
        c.info.handle = kConn;
        c.info.entryName = "Demo";
        c.status.state = ras::ConnState::Connected;
        c.stats.bitsPerSecond = 49333;
        c.ip = "10.64.0.2";
    }
    void lineReports(std::uint32_t state) { ras.listener->onCallState(kCall, state); }
};

TEST_F(StoreFaultSessionTest, AStoreThatFillsUpDuringASessionIsToldOnceAndTheLineIsWritten) {
    ZELVORI_RUN_IN_OWN_MOUNT_NAMESPACE();
    const std::filesystem::path storeFolder = home.path() / "small";
    auto disk = tmpfsOn(storeFolder, "4m");
    ASSERT_TRUE(disk->ok());
    auto own = Registry::open(storeFolder / "registry.db").registry;
    ASSERT_TRUE(own);
    SettingsStore store(*own);
    prepareMonitorHome(store, install.path());
    SessionLog sessionLog{store, clock, files, install.path() / "Facturi", invoiceView};
    sessionLog.loadFromStore();
    ModemLog modem{*own};
    SessionMonitor session{
        {clock, timers, api, store, ras, sessionLog, modem, launcher, install.path()}};
    std::vector<std::string> told;
    session.hooks().notice = [&told](const std::string& text) { told.push_back(text); };

    session.openLine();
    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(3000 + 2800 + 1000 + FakeTimerService::kCoarseWaitMs + 60'000);
    ASSERT_TRUE(session.sessionRunning());
    EXPECT_TRUE(told.empty());

    fill(storeFolder);
    timers.advance(20 * TrafficRecord::kRecordMs);
    const std::string notSaved =
        "Setarile nu au putut fi salvate: " + (storeFolder / "registry.db").string() +
        ": database or disk is full";
    EXPECT_EQ(told, (std::vector<std::string>{notSaved}));

    ras.conns.clear();
    lineReports(ras::callstate::kDisconnected);
    lineReports(ras::callstate::kIdle);
    timers.advance(3000);
    ASSERT_FALSE(session.lineConnected());
    EXPECT_NE(fileText(install.path() / "Facturi" / "Martie 2026").find("folosind Demo"),
              std::string::npos);
    ASSERT_FALSE(invoiceView.notices.empty());
    EXPECT_EQ(invoiceView.notices.back(), notSaved);
    EXPECT_EQ(store.get(SettingsStore::kStartup, "totalsumdol"), "0");
}

}  // namespace
}  // namespace zelvori::test
