// F11 and F12 read from a real X server (run under Xvfb), keys pressed
// through the XTEST extension by xdotool.
#include <gtest/gtest.h>

#include <array>
#include <chrono>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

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

TEST(HotKeyPresses, ATapCountsOnceAndAHeldKeyRepeatingIsNoNewPress) {
    HotKeyPoll::Presses presses(HotKeyPoll::Codes{95, 96});
    EXPECT_EQ(presses.take(), "");
    presses.keyPress(95);
    presses.keyRelease(95);
    EXPECT_EQ(presses.take(), "F11");
    EXPECT_EQ(presses.take(), "");  // seen once
    // Held across two looks: the keyboard's repeats are the same press.
    presses.keyPress(96);
    EXPECT_EQ(presses.take(), "F12");
    presses.keyPress(96);
    presses.keyPress(96);
    EXPECT_EQ(presses.take(), "");
    presses.keyRelease(96);
    EXPECT_EQ(presses.take(), "");
    // Both between two looks, and keys that are neither.
    presses.keyPress(96);
    presses.keyPress(95);
    presses.keyPress(38);
    presses.keyRelease(38);
    EXPECT_EQ(presses.take(), "F11F12");
    presses.keyRelease(95);
    presses.keyRelease(96);
    presses.keyPress(38);
    EXPECT_EQ(presses.take(), "");
    // A keyboard with neither key has nothing pressed, not key code 0.
    HotKeyPoll::Presses none(HotKeyPoll::Codes{0, 0});
    none.keyPress(0);
    EXPECT_EQ(none.take(), "");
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
    HotKeyPoll poll(HotKeyPoll::Source::KeyMap);
    ASSERT_EQ(poll.source(), HotKeyPoll::Source::KeyMap);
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

// A window of another X client, to hold the focus while the keys are tapped,
// and to tell that they still reach it: nothing grabs them.
class FocusedWindow : public QWidget {
public:
    int f11 = 0, f12 = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->isAutoRepeat()) return;
        if (event->key() == Qt::Key_F11) ++f11;
        if (event->key() == Qt::Key_F12) ++f12;
    }
};

// Looks, with the event loop running between looks, until a look sees a key
// or five seconds pass; what that look saw.
std::string nextPress(HotKeyPoll& poll) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::string key = poll.pressed();
        if (!key.empty()) return key;
    }
    return {};
}

void waitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Taps of 50 ms, far shorter than a second between looks, each seen by the
// first look after it and by that look alone, while another client's window
// has the focus. The keys alternate: a second count of a tap (its release,
// or the press seen from two devices) would come before the next tap's
// press, and that look would see both keys.
TEST(HotKeyPollOnX, EveryShortTapIsSeenOnceWhileAnotherWindowHasTheFocus) {
    test::qtApp();
    ASSERT_EQ(QGuiApplication::platformName(), QString("xcb"));
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "no xdotool";
#ifndef ZELVORI_HAVE_XCB_XINPUT
    GTEST_SKIP() << "built without libxcb-xinput";
#endif
    HotKeyPoll poll;
    ASSERT_EQ(poll.source(), HotKeyPoll::Source::PressEvents);
    FocusedWindow window;
    window.resize(200, 100);
    window.show();
    xdotool({"windowfocus", "--sync", QString::number(window.winId())});
    const std::vector<std::string> taps = {"F11", "F12", "F11", "F12", "F11", "F12", "F11"};
    for (const std::string& key : taps) {
        xdotool({"key", "--delay", "50", QString::fromStdString(key)});
        EXPECT_EQ(nextPress(poll), key);
    }
    EXPECT_EQ(poll.pressed(), "");
    // The focused window had every tap too.
    waitFor([&window] { return window.f11 >= 4 && window.f12 >= 3; });
    EXPECT_EQ(window.f11, 4);
    EXPECT_EQ(window.f12, 3);
}

// A key held across looks is one press, however many looks it lasts (the
// key map would show it at each). Xvfb sends no raw events for the repeats of
// a key XTest holds; the repeats themselves are the case above.
TEST(HotKeyPollOnX, AHeldKeyIsOnePress) {
    test::qtApp();
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "no xdotool";
#ifndef ZELVORI_HAVE_XCB_XINPUT
    GTEST_SKIP() << "built without libxcb-xinput";
#endif
    HotKeyPoll poll;
    ASSERT_EQ(poll.source(), HotKeyPoll::Source::PressEvents);
    xdotool({"keydown", "F12"});
    EXPECT_EQ(nextPress(poll), "F12");
    // Held past the repeat delay (660 ms unless set otherwise), the event
    // loop reading all the while.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    while (std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(poll.pressed(), "");
    xdotool({"keyup", "F12"});
    xdotool({"key", "--delay", "50", "F11"});
    EXPECT_EQ(nextPress(poll), "F11");
}

}  // namespace
}  // namespace zelvori
