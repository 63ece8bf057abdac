// What Zelvori's start-up prepares for the sessions to come, seen through
// real sessions on the simulated line.

#include "ZelvoriOnTheLine.h"

namespace zelvori {
namespace {

class ZelvoriStart : public test::ZelvoriOnTheLine {
protected:
    // The line of the modem log that dialled the number, empty when none.
    static std::string dialLineOfModemLog() {
        std::ifstream in(Registry::defaultPath().parent_path() / "ModemLog_Linesim.txt",
                         std::ios::binary);
        for (std::string l; std::getline(in, l);)
            if (l.find("Send: ATDT###") != std::string::npos) return l;
        return {};
    }
};

TEST_F(ZelvoriStart, TheModemLogIsSwitchedOnAndDatesTheSession) {
    test::ChildProcess zelvori({zelvoriProgram()});
    ASSERT_TRUE(zelvori.started());
    ASSERT_TRUE(waitUntil([&] { return startup("runed") == "4"; }, 8000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // start-up runs to its end

    dial();
    ASSERT_TRUE(sessionOpen());
    const std::string dialLine = dialLineOfModemLog();
    ASSERT_GE(dialLine.size(), 19u) << "no dial in the modem log";
    // "MM-DD-YYYY hh:mm:ss" as the modem writes it; day first as the program keeps it.
    const std::string logged = dialLine.substr(0, 19);
    EXPECT_EQ(startup("lastlogstart"),
              logged.substr(3, 2) + "-" + logged.substr(0, 2) + "-" + logged.substr(6));
    const LocalDateTime dialled =
        LocalDateTime::fromDate(std::stoi(logged.substr(6, 4)), std::stoi(logged.substr(0, 2)),
                                std::stoi(logged.substr(3, 2)), std::stoi(logged.substr(11, 2)),
                                std::stoi(logged.substr(14, 2)), std::stoi(logged.substr(17, 2)));
    // The call is taken to begin three seconds after its dial command.
    EXPECT_EQ(record("starttime"), dialled.addSeconds(3).dateTimeText());

    drop();
    ASSERT_TRUE(waitUntil([&] { return sessionLines().size() == 1; }, 5000)) << allInvoices();
    EXPECT_EQ(sessionLines()[0].substr(0, 19), dialled.addSeconds(3).dateTimeText());
    zelvori.kill(SIGTERM);
    zelvori.waitExit(2000);
}

// A store that lost every first-run key but the two that mark the first run done.
class ZelvoriOnAStoreWithoutDefaults : public ZelvoriStart {
protected:
    void prepareStore(SettingsStore& store) override {
        store.setStartup("runed", "3");
        store.setStartup("readed 2.73", "true");
    }
};

TEST_F(ZelvoriOnAStoreWithoutDefaults, ASessionIsRecordedAndWritten) {
    test::ChildProcess zelvori({zelvoriProgram()});
    ASSERT_TRUE(zelvori.started());
    ASSERT_TRUE(waitUntil([&] { return startup("runed") == "4"; }, 8000));

    dial();
    ASSERT_TRUE(sessionOpen()) << "oprit=" << startup("oprit") << " runed=" << startup("runed");
    EXPECT_EQ(record("cont"), "Demo");
    drop();
    ASSERT_TRUE(waitUntil([&] { return sessionLines().size() == 1; }, 5000)) << allInvoices();
    EXPECT_EQ(sessionLines()[0].find("S-a blocat"), std::string::npos) << sessionLines()[0];
    EXPECT_TRUE(waitUntil([&] { return startup("oprit") == "true"; }, 3000));
    zelvori.kill(SIGTERM);
    zelvori.waitExit(2000);
}

}  // namespace
}  // namespace zelvori
