/*
 * Checks that a process is known by its id together with its start time, and that a watch built on
 * that pair sees the process end. The pair is tested as text, as read from a stat line and on live
 * processes; the watch is tested on a forked child.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ProcessExitWatch.h"
#include "platform/ProcessIdentity.h"

namespace zelvori {
namespace {

TEST(ProcessIdentity, TravelsAsTextAndRefusesAnythingElse) {
    const ProcessIdentity id{4242, 987654321012ULL};
    EXPECT_EQ(id.text(), "4242:987654321012");
    EXPECT_EQ(ProcessIdentity::parse(id.text()), id);
    // Both parts must be whole decimal numbers, the id above zero and within its type's range:
    // 99999999999 does not fit an int.
    for (const char* bad : {"", "4242", ":5", "4242:", "0:5", "-3:5", "42x:5", "42:5x", "42:-5",
                            " 42:5", "42:5:6", "99999999999:5"}) {
        EXPECT_FALSE(ProcessIdentity::parse(bad).has_value()) << bad;
    }
}

TEST(ProcessIdentity, TheStartTimeIsFoundWhateverTheCommandNameHolds) {
    // Field 22 of /proc/PID/stat, counted after the command name's last ')'.
    const std::string tail = " S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 123456 19 20 21\n";
    for (const char* name : {"(Zelvori)", "(a b) c)", "(()", "( )"}) {
        // S is field 3 and the numbers 1 to 18 are fields 4 to 21, so 123456 is field 22. The name
        // "(a b) c)" would shift the count if its first ')' were taken as the end.
        EXPECT_EQ(startTicksFromStat(std::string("77 ") + name + tail), 123456u) << name;
    }
    EXPECT_FALSE(startTicksFromStat("77 (x) S 1 2 3").has_value());
    EXPECT_FALSE(startTicksFromStat("no name here").has_value());
    // Field 22 is present here but is not a number.
    EXPECT_FALSE(
        startTicksFromStat("77 (x) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 x1").has_value());
}

TEST(ProcessIdentity, ThisProcessIsNamedAndAnIdNoProcessHasIsNot) {
    const auto me = currentProcessIdentity();
    ASSERT_TRUE(me.has_value());
    EXPECT_EQ(me->pid, static_cast<int>(getpid()));
    EXPECT_GT(me->startTicks, 0u);
    EXPECT_EQ(processIdentity(me->pid), me);
    EXPECT_FALSE(processIdentity(0).has_value());
    EXPECT_FALSE(processIdentity(-1).has_value());
}

class ExitWatch : public ::testing::Test {
protected:
    // Also runs when an ASSERT leaves the test early, so the child does not outlive it.
    ~ExitWatch() override {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
    pid_t startChild() {
        child = fork();
        if (child == 0) {
            // The child must never return into the test code; pause ends after a handled signal,
            // hence the loop.
            for (;;) pause();
        }
        return child;
    }
    pid_t child = -1;
};

TEST_F(ExitWatch, SeesAKilledProcessEndEvenBeforeItIsCollected) {
    ASSERT_GT(startChild(), 0);
    const auto id = processIdentity(child);
    ASSERT_TRUE(id.has_value());
    ProcessExitWatch watch(*id);
    EXPECT_TRUE(watch.alive());
    ASSERT_EQ(kill(child, SIGKILL), 0);
    if (watch.fd() >= 0) {
        pollfd p{watch.fd(), POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 5000), 1);  // the descriptor wakes the loop
    } else {
        // Without a descriptor, alive() is polled for up to 500 times 10 ms, 5 seconds.
        for (int i = 0; i < 500 && watch.alive(); ++i) usleep(10'000);
    }
    // Still a zombie of ours, not collected: ended all the same.
    EXPECT_FALSE(watch.alive());
    waitpid(child, nullptr, 0);
    // Once collected, the id may be given to another process, which the destructor must not kill.
    child = -1;
    EXPECT_FALSE(watch.alive());
}

TEST_F(ExitWatch, AnIdThatAnotherProcessHasNowIsNotTheOneWatched) {
    ASSERT_GT(startChild(), 0);
    const auto id = processIdentity(child);
    ASSERT_TRUE(id.has_value());
    // The same id, started at another moment: the one meant ended long ago.
    ProcessExitWatch watch(ProcessIdentity{id->pid, id->startTicks - 1});
    // The child is still running, so only the start time, one tick off, can give this answer.
    EXPECT_FALSE(watch.alive());
}

}  // namespace
}  // namespace zelvori
