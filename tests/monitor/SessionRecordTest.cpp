#include <gtest/gtest.h>

#include "FakeShell.h"
#include "TempDir.h"
#include "monitor/CurrentConnectionRecord.h"
#include "monitor/ManualOpener.h"

#include <fstream>

namespace zelvori {
namespace {

class Record : public ::testing::Test {
protected:
    test::TempConfigHome home;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};
};

TEST_F(Record, TheSessionIsMirroredIntoCurentConexion) {
    CurrentConnectionValues v;
    v.sessionStartStamp = "14.12.2026 09:00:05";
    v.now = LocalDateTime::fromDate(2026, 12, 14, 9, 30, 7);
    v.sessionTimeText = "0:30:02";
    v.sessionAmount = 0.41699999;
    v.connectionSpeed = 45333;
    v.connectionName = "Acasa";
    ASSERT_TRUE(writeCurrentConnection(store, v));
    const auto C = SettingsStore::kCurentConexion;
    EXPECT_EQ(store.get(C, "starttime"), "14.12.2026 09:00:05");
    EXPECT_EQ(store.get(C, "StopTime"), "14.12.2026 09:30:07");
    EXPECT_EQ(store.get(C, "timespend"), "0:30:02");
    EXPECT_EQ(store.get(C, "suma"), "0.417");
    EXPECT_EQ(store.get(C, "ispeed"), "45333");
    EXPECT_EQ(store.get(C, "cont"), "Acasa");
}

TEST_F(Record, MonthTrafficAddsTheSessionToTheTotalsAtStart) {
    // Past 4 GiB the counts stay whole numbers.
    ASSERT_TRUE(writeMonthTraffic(store, 4294967296.0, 1000, 5000000000.0, 24));
    EXPECT_EQ(store.startup("totalrcv"), "9294967296");
    EXPECT_EQ(store.startup("totalsnd"), "1024");
}

class Manual : public ::testing::Test {
protected:
    test::TempDir folder;
    test::FakeFileTypeLookup lookup;
    test::FakeProgramStarter starter;
    ManualOpener opener{lookup, starter};

    void touch(const char* name) { std::ofstream(folder.path() / name) << "x"; }
};

TEST_F(Manual, OpensThePdfWithItsReaderFromTheProgramFolder) {
    touch("citeste.pdf");
    touch("citeste.doc");
    lookup.commands["pdf"] = "evince --fullscreen %U";
    EXPECT_TRUE(opener.hasPdfReader());
    EXPECT_EQ(opener.open(folder.path()), ManualOpener::Result::Opened);
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0].argv, (std::vector<std::string>{
                                           "evince", "--fullscreen",
                                           (folder.path() / "citeste.pdf").string()}));
    EXPECT_EQ(starter.started[0].workDir, folder.path());
}

TEST_F(Manual, WithoutAPdfReaderTheDocStillOpens) {
    touch("citeste.doc");
    lookup.commands["doc"] = "lowriter";
    EXPECT_FALSE(opener.hasPdfReader());
    EXPECT_EQ(opener.open(folder.path()), ManualOpener::Result::Opened);
    EXPECT_EQ(starter.started.at(0).argv,
              (std::vector<std::string>{"lowriter", (folder.path() / "citeste.doc").string()}));
}

TEST_F(Manual, MissingManualOrReaderStartsNothing) {
    EXPECT_EQ(opener.open(folder.path()), ManualOpener::Result::NoManual);
    touch("citeste.pdf");
    EXPECT_EQ(opener.open(folder.path()), ManualOpener::Result::StartFailed);
    EXPECT_EQ(opener.openPdfOnly(folder.path()), ManualOpener::Result::StartFailed);
    EXPECT_TRUE(starter.started.empty());
    lookup.commands["pdf"] = "okular %f";
    starter.succeed = false;
    EXPECT_EQ(opener.openPdfOnly(folder.path()), ManualOpener::Result::StartFailed);
    EXPECT_EQ(starter.started.size(), 1u);
}

}  // namespace
}  // namespace zelvori
