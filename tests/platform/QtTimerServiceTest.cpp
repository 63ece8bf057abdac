#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/SystemClock.h"
#include "platform/qt/QtTimerService.h"

namespace zelvori {
namespace {

// Runs the event loop until `done` or a generous limit; zero-interval timers
// fire on the first passes, so this never waits long.
template <typename F>
void pump(F done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class QtTimerServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "qt_timer_tests";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
    }
    // The service reads the time from its clock: a real one, so that time passes.
    SystemClock clock;
    QtTimerService timers{clock};
};

TEST_F(QtTimerServiceTest, ASingleShotFiresOnceAndIsGone) {
    int fired = 0;
    const auto id = timers.singleShot(0, [&] { ++fired; });
    EXPECT_TRUE(timers.isActive(id));
    pump([&] { return fired > 0; });
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timers.isActive(id));
}

TEST_F(QtTimerServiceTest, APeriodicTimerMayStopItselfInItsCallback) {
    int fired = 0;
    TimerService::TimerId id = 0;
    id = timers.start(0, [&] {
        if (++fired == 3) timers.stop(id);
    });
    pump([&] { return fired >= 3; });
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(timers.isActive(id));
}

TEST_F(QtTimerServiceTest, ADeferredTimerSleepsUntilItsMoment) {
    int fired = 0;
    const auto id = timers.start(0, [&] { ++fired; });
    timers.deferUntil(id, clock.tickMs() + 60'000);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timers.isActive(id));
    timers.stop(id);
}

}  // namespace
}  // namespace zelvori
