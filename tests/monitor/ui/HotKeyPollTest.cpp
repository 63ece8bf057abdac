// F11 and F12 read from a real X server (run under Xvfb), keys pressed
// through the XTEST extension by xdotool.
#include <gtest/gtest.h>

#include <array>

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include "QtTestApp.h"
#include "monitor/ui/HotKeyPoll.h"

namespace zelvori {
namespace {

constexpr unsigned int kF11 = 0xffc8;
constexpr unsigned int kF12 = 0xffc9;

TEST(HotKeyCodes, TheFirstColumnHoldingTheSymbolWinsThenTheLowestKeyCode) {
    struct Case {
        const char* what;
        std::vector<unsigned int> map;  // two symbols a key code, from code 8
        int f11, f12;
    };
    const std::vector<Case> cases = {
        {"plain", {'a', 'A', kF11, 0, kF12, 0}, 9, 10},
        {"none", {'a', 'A', 'b', 'B'}, 0, 0},
        {"second column only", {'a', kF11, 'b', 0}, 8, 0},
        // A first column beats a lower key code holding it in the second.
        {"column before code", {'a', kF11, kF11, 0, kF12, kF12}, 9, 10},
        {"twice in one column", {kF12, 0, kF11, 0, kF11, 0, kF12, 0}, 9, 8},
    };
    for (const auto& c : cases) {
        const auto codes =
            HotKeyPoll::findCodes(c.map.data(), static_cast<int>(c.map.size()), 2, 8);
        EXPECT_EQ(codes.f11, c.f11) << c.what;
        EXPECT_EQ(codes.f12, c.f12) << c.what;
    }
    EXPECT_EQ(HotKeyPoll::findCodes(nullptr, 0, 0, 8).f11, 0);
}

TEST(HotKeyCodes, TheKeyMapSaysWhichIsDownF11First) {
    std::array<unsigned char, 32> keys{};
    const HotKeyPoll::Codes codes{95, 96};
    EXPECT_EQ(HotKeyPoll::keyDown(keys.data(), codes), "");
    keys[96 / 8] |= 1u << (96 % 8);
    EXPECT_EQ(HotKeyPoll::keyDown(keys.data(), codes), "F12");
    keys[95 / 8] |= 1u << (95 % 8);
    EXPECT_EQ(HotKeyPoll::keyDown(keys.data(), codes), "F11");
    // A key the keyboard does not have is never down.
    keys.fill(0xff);
    EXPECT_EQ(HotKeyPoll::keyDown(keys.data(), HotKeyPoll::Codes{0, 0}), "");
}

void xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    ASSERT_TRUE(p.waitForFinished(10000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// Each poll reads the answer to the question the poll before it asked.
TEST(HotKeyPollOnX, AKeyIsSeenAsItWasAtThePollBefore) {
    test::qtApp();
    ASSERT_EQ(QGuiApplication::platformName(), QString("xcb"));
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "no xdotool";
    HotKeyPoll poll;
    ASSERT_TRUE(poll.available());
    EXPECT_EQ(poll.pressed(), "");  // nothing asked before
    xdotool({"keydown", "F11"});
    EXPECT_EQ(poll.pressed(), "");  // asked while the key was up
    xdotool({"keyup", "F11"});
    EXPECT_EQ(poll.pressed(), "F11");
    xdotool({"keydown", "F12"});
    EXPECT_EQ(poll.pressed(), "");
    EXPECT_EQ(poll.pressed(), "F12");
    xdotool({"keyup", "F12"});
    EXPECT_EQ(poll.pressed(), "F12");
    EXPECT_EQ(poll.pressed(), "");
}

}  // namespace
}  // namespace zelvori
