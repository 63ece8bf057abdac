// The power-off client against python3-dbusmock's login manager on a private
// bus the test starts: never the machine's own system bus.

#include "platform/qt/LogindPowerControl.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QThread>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>

#include "ChildProcess.h"
#include "CliRunner.h"
#include "FileText.h"
#include "TempDir.h"

namespace zelvori {
namespace {

// Each test gets its own bus daemon, a mock login manager on it and a client connection to the
// same bus. SetUp returns only once the mock owns its name, so a test can call it straight away.
class LogindPowerControlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QCoreApplication keeps references to argc and argv, so they are static and outlive this
        // function. A process may have one such object, hence the check for an existing one.
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
    }

    void SetUp() override {
        // With --fork the command returns once the daemon is in the background; its address and
        // process id come on standard output.
        const auto r = test::runProcess(
            {"/usr/bin/dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::istringstream in(r.out);
        // The address takes a whole line and the process id follows it, so the reading order
        // matters.
        std::getline(in, address_);
        in >> pid_;
        ASSERT_FALSE(address_.empty());
        // The mock takes this bus for the system bus.
        setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
        mock_ = std::make_unique<test::ChildProcess>(
            std::vector<std::string>{"/usr/bin/python3", "-m", "dbusmock", "--system", "--template",
                                     "logind", "-l", log_.string()});
        ASSERT_TRUE(mock_->started());
        // The connection is registered in Qt under the name "client", which TearDown needs to drop
        // it.
        bus_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromStdString(address_), "client"));
        ASSERT_TRUE(bus_->isConnected());
        // Wait for the mock to take its name, with a deadline.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // A started process does not own its bus name yet; a call made too early would find no
        // login manager.
        while (!bus_->interface()->isServiceRegistered("org.freedesktop.login1").value()) {
            ASSERT_TRUE(mock_->running()) << "python3-dbusmock ended (is it installed?)";
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
            QThread::msleep(20);
        }
    }

    // Users of the bus go before the bus itself: the mock, our connection, then the daemon.
    void TearDown() override {
        mock_.reset();
        bus_.reset();
        QDBusConnection::disconnectFromBus("client");
        // pid_ stays -1 when SetUp failed early, and kill(-1, ...) would signal every process the
        // user may signal.
        if (pid_ > 0) kill(pid_, SIGTERM);
        unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }

    test::TempDir dir_;
    // Built from dir_, so it must stay declared after it.
    std::filesystem::path log_ = dir_.path() / "logind.log";
    std::string address_;
    pid_t pid_ = -1;
    std::unique_ptr<test::ChildProcess> mock_;
    std::unique_ptr<QDBusConnection> bus_;
};

TEST_F(LogindPowerControlTest, AsksTheLoginManagerToPowerOffWithoutForcing) {
    LogindPowerControl power(*bus_);
    const PowerOffResult r = power.powerOff();
    EXPECT_TRUE(r.ok) << r.detail;
    // PowerOff respects inhibitors; only the *WithFlags forms can be told to ignore them.
    const std::string calls = test::fileText(log_);
    // The mock logs the method with its argument; True is the interactive flag of PowerOff.
    EXPECT_NE(calls.find("PowerOff True"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("WithFlags"), std::string::npos) << calls;
}

TEST_F(LogindPowerControlTest, ABusWithoutALoginManagerIsAFailureWithItsReason) {
    mock_.reset();  // the login manager is gone
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The bus drops the name a little after the mock goes, so the test waits until it is no longer
    // listed.
    while (bus_->interface()->isServiceRegistered("org.freedesktop.login1").value()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        QThread::msleep(20);
    }
    LogindPowerControl power(*bus_);
    const PowerOffResult r = power.powerOff();
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.detail.empty());
}

}  // namespace
}  // namespace zelvori
