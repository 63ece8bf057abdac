// Zelvori itself on the simulated line, on one-second pulses: every call
// begins and ends on some fraction of a second, and every invoice line it
// writes prices, by zelvori-cli over the line's own start and stop, to the
// sum the line says.

#include <cmath>
#include <fstream>

#include "ZelvoriOnTheLine.h"

namespace zelvori {
namespace {

class ZelvoriLinePrice : public test::ZelvoriOnTheLine {
protected:
    void prepareStore(SettingsStore& store) override {
        ZelvoriOnTheLine::prepareStore(store);
        store.set(SettingsStore::kConturi, "Demo", "$Secunda.txt");
    }

    // The number after `key` in zelvori-cli's JSON answer.
    static double jsonNumber(const std::string& json, const std::string& key) {
        const auto at = json.find("\"" + key + "\":");
        return at == std::string::npos ? -1 : std::stod(json.substr(at + key.size() + 3));
    }
};

TEST_F(ZelvoriLinePrice, EveryLinesStartAndStopPriceToItsSum) {
    {
        std::ofstream tariff(folder / "Tarife" / "$Secunda.txt", std::ios::binary);
        for (int i = 0; i < 7; ++i) tariff << "|00-23-001   10\r\n";
    }
    test::ChildProcess zelvori({zelvoriProgram()});
    ASSERT_TRUE(zelvori.started());
    // Half the calls end in a later fraction of their second than they began.
    constexpr int kCalls = 5;
    for (int call = 0; call < kCalls; ++call) {
        SCOPED_TRACE(call);
        dial();
        ASSERT_TRUE(sessionOpen(10000));
        std::this_thread::sleep_for(std::chrono::milliseconds(700 + 290 * call));
        drop();
        ASSERT_TRUE(waitUntil(
            [&] { return sessionLines().size() == static_cast<std::size_t>(call + 1); }, 10000))
            << allInvoices();
        ASSERT_TRUE(waitUntil([&] { return startup("oprit") == "true"; }, 5000));
    }
    zelvori.kill(SIGTERM);
    zelvori.waitExit(2000);

    for (const std::string& line : sessionLines()) {
        // "dd.mm.yyyy hh:mm:ss-->dd.mm.yyyy hh:mm:ss   |hh:mm:ss >> amount eur ..."
        const auto arrow = line.find("-->");
        const auto amount = line.find(">> ");
        ASSERT_TRUE(arrow != std::string::npos && amount != std::string::npos) << line;
        const auto r = test::runProcess(
            {CLI_PROGRAM, "price", "--tariff", (folder / "Tarife" / "$Secunda.txt").string(),
             "--from", line.substr(0, arrow), "--to", line.substr(arrow + 3, 19), "--json"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const double price = std::round(jsonNumber(r.out, "sum") * 10000) / 10000;
        EXPECT_NEAR(std::stod(line.substr(amount + 3)), price, 1e-9) << line << "\n" << r.out;
    }
}

}  // namespace
}  // namespace zelvori
