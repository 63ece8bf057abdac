#include <gtest/gtest.h>

#include "FakeFileTypeAssociations.h"
#include "FakeProcessLauncher.h"
#include "TempDir.h"
#include "monitor/CurrentConnectionRecord.h"
#include "monitor/ManualOpener.h"

#include <fstream>

namespace zelvori {
namespace {

class Record : public ::testing::Test {
protected:
    test::TempConfigHome home;
    // Members are built top to bottom, so the registry must exist before the store binds to it.
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};
};

TEST_F(Record, TheSessionIsMirroredIntoCurentConexion) {
    CurrentConnectionValues v;
    v.sessionStartStamp = "14.12.2026 09:00:05";
    v.sessionStartUtcMs = 1'797'231'605'000;  // 07:00:05 UTC, read in Bucharest
    v.now = LocalDateTime::fromDate(2026, 12, 14, 9, 30, 7);
    v.nowUtcMs = 1'797'233'407'400;
    v.sessionTimeText = "0:30:02";
    v.sessionAmount = 0.41699999;
    v.connectionSpeed = 45333;
    v.connectionName = "Acasa";
    ASSERT_TRUE(writeCurrentConnection(store, v));
    const auto C = SettingsStore::kCurentConexion;
    EXPECT_EQ(store.get(C, "starttime"), "14.12.2026 09:00:05");
    EXPECT_EQ(store.get(C, "startutc"), "1797231605");
    EXPECT_EQ(store.get(C, "StopTime"), "14.12.2026 09:30:07");
    EXPECT_EQ(store.get(C, "stoputc"), "1797233407");
    EXPECT_EQ(store.get(C, "timespend"), "0:30:02");
    EXPECT_EQ(store.get(C, "suma"), "0.417");
    EXPECT_EQ(store.get(C, "ispeed"), "45333");
    EXPECT_EQ(store.get(C, "cont"), "Acasa");

    // A session whose start is not known yet leaves no seconds of the last one.
    v.sessionStartStamp.clear();
    v.sessionStartUtcMs.reset();
    ASSERT_TRUE(writeCurrentConnection(store, v));
    EXPECT_EQ(store.get(C, "startutc"), "");
}

TEST_F(Record, MonthTrafficAddsTheSessionToTheTotalsAtStart) {
    // Past 4 GiB the counts stay whole numbers.
    ASSERT_TRUE(writeMonthTraffic(store, 4294967296.0, 1000, 5000000000.0, 24));
    // First plus third argument: 4294967296 + 5000000000 = 9294967296, more than 32 bits can hold.
    // The second and fourth give 1000 + 24 = 1024.
    EXPECT_EQ(store.startup("totalrcv"), "9294967296");
    EXPECT_EQ(store.startup("totalsnd"), "1024");
}

class Manual : public ::testing::Test {
protected:
    test::TempDir folder;
    test::FakeFileTypeAssociations assoc;
    test::FakeProcessLauncher launcher;
    ManualOpener opener{assoc, launcher};

    void touch(const char* name) { std::ofstream(folder.path() / name) << "x"; }
};

TEST_F(Manual, OpensThePdfWithItsReaderFromTheProgramFolder) {
    // With both formats present the PDF wins, and its path takes the place of %U in the command.
    touch("citeste.pdf");
    touch("citeste.doc");
    assoc.setProgram("pdf", "evince --fullscreen %U");
    EXPECT_TRUE(opener.hasPdfReader());
    EXPECT_EQ(opener.open(folder.path()), ManualOpener::Result::Opened);
    ASSERT_EQ(launcher.asked.size(), 1u);
    EXPECT_EQ(launcher.asked[0],
              (std::vector<std::string>{"evince", "--fullscreen",
                                        (folder.path() / "citeste.pdf").string()}));
    EXPECT_EQ(launcher.workDirs[0], folder.path());
}

TEST_F(Manual, WithoutAPdfReaderTheDocStillOpens) {
    touch("citeste.doc");
    // This command has no placeholder, so the path is appended as the last argument.
    assoc.setProgram("doc", "lowriter");
    EXPECT_FALSE(opener.hasPdfReader());
    EXPECT_EQ(opener.open(folder.path()), ManualOpener::Result::Opened);
    EXPECT_EQ(launcher.asked.at(0),
              (std::vector<std::string>{"lowriter", (folder.path() / "citeste.doc").string()}));
}

TEST_F(Manual, MissingManualOrReaderStartsNothing) {
    EXPECT_EQ(opener.open(folder.path()), ManualOpener::Result::NoManual);
    touch("citeste.pdf");
    // The manual now exists but no program is set for it, which gives StartFailed instead of
    // NoManual.
    EXPECT_EQ(opener.open(folder.path()), ManualOpener::Result::StartFailed);
    EXPECT_EQ(opener.openPdfOnly(folder.path()), ManualOpener::Result::StartFailed);
    // A reader whose command names no program is no reader.
    assoc.setProgram("pdf", "%f");
    EXPECT_FALSE(opener.hasPdfReader());
    EXPECT_EQ(opener.open(folder.path()), ManualOpener::Result::StartFailed);
    EXPECT_TRUE(launcher.asked.empty());
    assoc.setProgram("pdf", "okular %f");
    launcher.failing.insert("okular");
    EXPECT_EQ(opener.openPdfOnly(folder.path()), ManualOpener::Result::StartFailed);
    // The fake notes a launch even when it fails, so this one entry is the okular attempt; the
    // earlier calls never reached the launcher.
    EXPECT_EQ(launcher.asked.size(), 1u);
}

}  // namespace
}  // namespace zelvori
