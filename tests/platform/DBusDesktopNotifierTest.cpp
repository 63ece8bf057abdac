// The desktop's notifications against python3-dbusmock's notification
// daemon, on a private session bus the test starts.

#include "platform/qt/DBusDesktopNotifier.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "CliRunner.h"
#include "FileText.h"
#include "TempDir.h"

namespace zelvori {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Makes the single QCoreApplication the first time a test needs it; later calls find the instance
// and do nothing. It is never deleted, so all tests in the process share it. argc and argv are
// static because QCoreApplication keeps referring to them for as long as it lives.
void ensureApp() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
}

class DBusDesktopNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApp();
        // With --fork the started process ends once the bus is up, so its output can be read here
        // while the bus itself runs on in the background. The address comes first and the pid
        // second, each on its own line.
        const auto r = test::runProcess(
            {"/usr/bin/dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::istringstream in(r.out);
        std::getline(in, address_);
        in >> busPid_;
        ASSERT_FALSE(address_.empty());
        ASSERT_GT(busPid_, 0);
    }

    void TearDown() override {
        // The mock goes first, while its bus still runs. The named connections must go too:
        // connectToBus returns an existing connection for a name already in use, so without this
        // the next test would get one to the bus ended here.
        mock_.reset();
        QDBusConnection::disconnectFromBus("notifier");
        QDBusConnection::disconnectFromBus("watcher");
        // The guard matters when SetUp stopped early: kill with -1 would signal every process the
        // user may signal, and with 0 the test's own process group.
        if (busPid_ > 0) kill(busPid_, SIGTERM);
    }

    // The mock notification daemon, logging each call; up once it owns its name.
    void startMockDaemon() {
        if (!fs::exists("/usr/lib/python3/dist-packages/dbusmock"))
            GTEST_SKIP() << "python3-dbusmock is not installed";
        // Going through env gives the private address to the mock alone and leaves this process's
        // environment as it was, which the test of the default-made notifier relies on.
        mock_ = std::make_unique<test::ChildProcess>(std::vector<std::string>{
            "/usr/bin/env", "DBUS_SESSION_BUS_ADDRESS=" + address_, "/usr/bin/python3", "-m",
            "dbusmock", "--template", "notification_daemon", "-l", log().string()});
        ASSERT_TRUE(mock_->started());
        QDBusConnection watcher =
            QDBusConnection::connectToBus(QString::fromStdString(address_), "watcher");
        const auto end = Clock::now() + std::chrono::seconds(20);
        // Having started is not enough, as a message sent before the name is owned finds no
        // service. The loop asks every 50 ms, stops at once if the mock has ended, and gives up
        // after 20 seconds.
        while (!watcher.interface()->isServiceRegistered("org.freedesktop.Notifications")) {
            ASSERT_TRUE(mock_->running()) << "the mock notification daemon ended at its start";
            ASSERT_LT(Clock::now(), end) << "the mock notification daemon never came up";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // Repeated calls within one test share the connection named "notifier"; TearDown drops it.
    DBusDesktopNotifier notifier() {
        return DBusDesktopNotifier(
            QDBusConnection::connectToBus(QString::fromStdString(address_), "notifier"));
    }

    fs::path log() const { return dir_.path() / "notifications.log"; }

    // The daemon's log once it holds `count` notifications (or the deadline passed).
    std::string logWith(int count) const {
        const auto end = Clock::now() + std::chrono::seconds(20);
        std::string text;
        for (;;) {
            text = test::fileText(log());
            int n = 0;
            // The spaces on both sides keep the count to the method name as a word of its own.
            // Message texts used with this helper must not contain it, or one call would count
            // twice.
            for (std::size_t at = text.find(" Notify "); at != std::string::npos;
                 at = text.find(" Notify ", at + 1))
                ++n;
            if (n >= count || Clock::now() > end) return text;
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    test::TempDir dir_;
    std::string address_;
    pid_t busPid_ = -1;
    std::unique_ptr<test::ChildProcess> mock_;
};

TEST_F(DBusDesktopNotifierTest, AWarningReachesTheNotificationService) {
    startMockDaemon();
    auto n = notifier();
    n.notify("Zelvori", "Ati ajuns la suma de 1014 Lei");
    n.notify("Zelvori", "ATENTIE! Ati depasit suma de 5000 LEI");
    const std::string text = logWith(2);
    // The logged arguments in order: application name, id of a notification to replace (0 for
    // none), icon, title, body, no actions, no hints, and the time to show it in milliseconds.
    EXPECT_NE(
        text.find("Notify \"Zelvori\" 0 \"dialog-warning\" \"Zelvori\" \"Ati ajuns la suma de "
                  "1014 Lei\" [] {} 10000"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("\"ATENTIE! Ati depasit suma de 5000 LEI\""), std::string::npos) << text;
}

// The session bus is joined at the first warning, not when the notifier is
// made at the program's start: the bus named when the warning comes is used.
TEST_F(DBusDesktopNotifierTest, TheSessionBusIsJoinedAtTheFirstWarning) {
    DBusDesktopNotifier n;
    startMockDaemon();
    const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied because the setenv below may invalidate the pointer getenv returned. Afterwards the
    // pointer is only compared with null, to tell a variable that was unset from one that was
    // empty.
    const std::string kept = before ? before : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    // The variable names the private bus only around this call, so the message can arrive only if
    // the connection is made inside notify.
    n.notify("Zelvori", "Ati ajuns la suma de 7 Lei");
    if (before) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", kept.c_str(), 1);
    } else {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    const std::string text = logWith(1);
    EXPECT_NE(text.find("suma de 7 Lei"), std::string::npos) << text;
}

// With no notification service on the bus, or no bus at all, the message is
// dropped and the program goes on: a later one still arrives once a service runs.
TEST_F(DBusDesktopNotifierTest, WithoutAServiceTheMessageIsDropped) {
    auto n = notifier();
    n.notify("Zelvori", "Ati ajuns la suma de 1 Lei");
    // No socket exists at this path, so the notifier holds a connection that was never
    // established, unlike n, whose bus runs but has no notification service yet.
    DBusDesktopNotifier nowhere(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "nowhere"));
    nowhere.notify("Zelvori", "Ati ajuns la suma de 2 Lei");
    QDBusConnection::disconnectFromBus("nowhere");

    startMockDaemon();
    n.notify("Zelvori", "Ati ajuns la suma de 3 Lei");
    const std::string text = logWith(1);
    EXPECT_NE(text.find("suma de 3 Lei"), std::string::npos) << text;
    // The same notifier sent messages 1 and 3, before and after the mock came up. Finding only 3
    // shows that the first was not kept for later delivery.
    EXPECT_EQ(text.find("suma de 1 Lei"), std::string::npos) << text;
}

}  // namespace
}  // namespace zelvori
