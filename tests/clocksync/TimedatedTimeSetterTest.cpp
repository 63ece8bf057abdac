// The time service client against a stand-in timedated on a private bus.

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QThread>
#include <mutex>
#include <sstream>

#include "CliRunner.h"
#include "platform/qt/TimedatedTimeSetter.h"

namespace zelvori {

// Records SetTime calls; answers with an error when told to.
class FakeTimedated : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.timedate1")
public:
    // Guards calls and errorName: SetTime runs on the service thread while the test reads and
    // writes them from its own.
    std::mutex mutex;
    std::vector<std::tuple<qlonglong, bool, bool>> calls;
    QString errorName;

public slots:
    void SetTime(qlonglong usecUtc, bool relative, bool interactive) {
        std::lock_guard lock(mutex);
        calls.emplace_back(usecUtc, relative, interactive);
        // The call is recorded before the refusal, so refused calls are counted too. With an empty
        // errorName the slot just returns, which D-Bus answers as success.
        if (!errorName.isEmpty()) sendErrorReply(errorName, QStringLiteral("refused by the test"));
    }
};

namespace {

class TimedatedTimeSetterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static because QCoreApplication keeps a reference to argc and uses argv for as long as
        // it lives.
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
    }

    void SetUp() override {
        // With --fork the command returns once the daemon runs in the background. It prints its
        // address and then its process id on stdout, one per line, and they are read in that order
        // below.
        const auto r = test::runProcess(
            {"/usr/bin/dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::istringstream in(r.out);
        std::getline(in, address_);
        in >> pid_;
        ASSERT_FALSE(address_.empty());
        ASSERT_GT(pid_, 0);

        // Service and client use connections of different names, so that the calls really travel
        // over the bus.
        serviceBus_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromStdString(address_), "service"));
        ASSERT_TRUE(serviceBus_->isConnected());
        thread_.start();
        // The service answers from this thread's event loop while the test thread waits inside
        // setUtc. On the test's own thread nothing would be there to answer. The move comes before
        // registration, so no call can reach the object earlier.
        service_.moveToThread(&thread_);
        ASSERT_TRUE(serviceBus_->registerObject("/org/freedesktop/timedate1", &service_,
                                                QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(serviceBus_->registerService("org.freedesktop.timedate1"));
    }

    void TearDown() override {
        // Runs even when an assertion in SetUp failed, so the connection may still be null. The
        // object is withdrawn before its thread stops.
        if (serviceBus_) serviceBus_->unregisterObject("/org/freedesktop/timedate1");
        QDBusConnection::disconnectFromBus("service");
        // Qt hands back an existing connection when a name is reused, so without this the next
        // test would get the one to this test's bus.
        QDBusConnection::disconnectFromBus("client");
        thread_.quit();
        thread_.wait();
        // The check matters: kill with 0 or -1 would signal the process group or every process it
        // may reach.
        if (pid_ > 0) kill(pid_, SIGTERM);
    }

    TimedatedTimeSetter client() {
        return TimedatedTimeSetter(
            QDBusConnection::connectToBus(QString::fromStdString(address_), "client"));
    }

    std::string address_;
    pid_t pid_ = -1;
    std::unique_ptr<QDBusConnection> serviceBus_;
    QThread thread_;
    FakeTimedated service_;
};

TEST_F(TimedatedTimeSetterTest, AsksForAnAbsoluteUtcTimeInMicroseconds) {
    auto setter = client();
    const auto r = setter.setUtc(1118836800);
    EXPECT_TRUE(r.ok()) << r.detail;
    std::lock_guard lock(service_.mutex);
    ASSERT_EQ(service_.calls.size(), 1u);
    // Seconds times 1000000 gives 1118836800000000 microseconds, far beyond 32 bits, hence the LL.
    EXPECT_EQ(std::get<0>(service_.calls[0]), 1118836800LL * 1000000);
    EXPECT_FALSE(std::get<1>(service_.calls[0]));  // not relative
    EXPECT_TRUE(std::get<2>(service_.calls[0]));   // the user may be asked
}

TEST_F(TimedatedTimeSetterTest, RefusalsAndFailuresAreReported) {
    // Only the access error counts as a missing permission, while the other error name is reported
    // as a general failure.
    struct Case {
        const char* error;
        ClockSetResult::Status status;
    } cases[] = {
        {"org.freedesktop.DBus.Error.AccessDenied", ClockSetResult::Status::NotPermitted},
        {"org.freedesktop.timedate1.AutomaticTimeSyncEnabled", ClockSetResult::Status::Failed},
    };
    auto setter = client();
    for (const auto& c : cases) {
        {
            // Released at the end of this block, before setUtc: SetTime takes the same mutex on
            // the other thread and would otherwise be stuck until the client gave up.
            std::lock_guard lock(service_.mutex);
            service_.errorName = c.error;
        }
        const auto r = setter.setUtc(1118836800);
        EXPECT_EQ(r.status, c.status) << c.error;
        // The detail carries the message text of the error, not its D-Bus name.
        EXPECT_EQ(r.detail, "refused by the test");
    }
}

TEST(TimedatedTimeSetterNoBus, ABusThatIsNotThereIsAFailure) {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    // This test has no fixture, so it may run without the suite setup that creates the
    // application.
    if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
    TimedatedTimeSetter setter(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "nobus"));
    const auto r = setter.setUtc(1118836800);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.detail.empty());
    QDBusConnection::disconnectFromBus("nobus");
}

}  // namespace
}  // namespace zelvori

#include "TimedatedTimeSetterTest.moc"
