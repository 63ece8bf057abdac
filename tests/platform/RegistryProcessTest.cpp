#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "platform/Registry.h"

extern char** environ;

namespace zelvori {
namespace {

constexpr auto HKCU = RegRoot::HKEY_CURRENT_USER;
const std::string kKey = "Software\\Test\\Stress";

pid_t spawnWriter(const std::string& file, const std::string& prefix, long count,
                  bool later = false) {
    std::vector<std::string> args = {REGISTRY_WRITER, file, prefix, std::to_string(count)};
    if (later) args.emplace_back("later");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, REGISTRY_WRITER, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

int waitExit(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RegistryProcesses, TwoWritersAtOnceLoseNothing) {
    test::TempConfigHome home;
    const std::string file = home.storeFile().string();
    { ASSERT_NE(Registry::open(file).registry, nullptr); }
    constexpr long kCount = 300;
    const pid_t a = spawnWriter(file, "a", kCount);
    const pid_t b = spawnWriter(file, "b", kCount);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(waitExit(a), 0);
    EXPECT_EQ(waitExit(b), 0);

    auto reg = Registry::open(file).registry;
    ASSERT_NE(reg, nullptr);
    for (const char* p : {"a", "b"}) {
        for (long i = 1; i <= kCount; ++i) {
            const auto v = reg->value(HKCU, kKey, std::string(p) + "_" + std::to_string(i));
            ASSERT_TRUE(v.has_value()) << p << i;
            EXPECT_EQ(std::get<std::string>(*v), std::to_string(i));
        }
    }
    // The key both wrote holds one writer's last write, whole.
    const auto shared = std::get<std::string>(*reg->value(HKCU, kKey, "shared"));
    EXPECT_TRUE(shared == "a:300" || shared == "b:300") << shared;
    EXPECT_EQ(reg->values(HKCU, kKey).size(), 2 * kCount + 1);
}

class KilledWriter : public ::testing::TestWithParam<bool> {};

// Commits left for the disk to take later outlive the process as well.
TEST_P(KilledWriter, LeavesEverythingElseIntact) {
    const bool later = GetParam();
    test::TempConfigHome home;
    const std::string file = home.storeFile().string();
    {
        auto reg = Registry::open(file).registry;
        ASSERT_NE(reg, nullptr);
        for (int i = 0; i < 50; ++i) {
            reg->setValue(HKCU, "Software\\Keep", "k" + std::to_string(i), std::to_string(i * i));
        }
    }
    for (int round = 0; round < 3; ++round) {
        const pid_t w = spawnWriter(file, "w", 0, later);
        ASSERT_GT(w, 0);
        // Let it get going, then kill it wherever it is.
        auto reader = Registry::open(file).registry;
        for (int spins = 0; spins < 2000; ++spins) {
            const auto v = reader->value(HKCU, kKey, "w_" + std::to_string(20 + round * 7));
            if (v) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        kill(w, SIGKILL);
        waitpid(w, nullptr, 0);
    }
    auto opened = Registry::open(file);
    ASSERT_NE(opened.registry, nullptr);
    EXPECT_TRUE(opened.warning.empty()) << opened.warning;
    Registry& reg = *opened.registry;
    for (int i = 0; i < 50; ++i) {
        const auto v = reg.value(HKCU, "Software\\Keep", "k" + std::to_string(i));
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(std::get<std::string>(*v), std::to_string(i * i));
    }
    // The last completed write is readable: "shared" names the highest counter
    // fully written, and every counter up to it is there.
    const auto shared = std::get<std::string>(*reg.value(HKCU, kKey, "shared"));
    ASSERT_EQ(shared.rfind("w:", 0), 0u) << shared;
    const long last = std::stol(shared.substr(2));
    EXPECT_GE(last, 20);
    for (long i = 1; i <= last; ++i) {
        ASSERT_TRUE(reg.value(HKCU, kKey, "w_" + std::to_string(i)).has_value()) << i;
    }
    EXPECT_TRUE(reg.setValue(HKCU, kKey, "after", std::string("ok")));
}

INSTANTIATE_TEST_SUITE_P(RegistryProcesses, KilledWriter, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "Later" : "Now"; });

// How many times a writer of `pairs` pairs asked the system to flush the
// disk, traced by strace; -1 when strace cannot be run here.
int flushesOf(const std::string& file, const std::string& prefix, long pairs, bool later) {
    const std::string out = file + ".strace";
    std::string cmd = "strace -f -qq -e trace=fsync,fdatasync,sync_file_range -o '" + out +
                      "' '" REGISTRY_WRITER "' '" + file + "' " + prefix + " " +
                      std::to_string(pairs) + (later ? " later" : "") + " 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return -1;
    std::ifstream in(out);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find("sync") != std::string::npos) ++n;
    }
    return n;
}

// A commit left for later never waits for the disk; one made now always does.
TEST(RegistryProcesses, ACommitLeftForLaterNeverFlushesTheDisk) {
    if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    test::TempConfigHome home;
    const std::string file = home.storeFile().string();
    { ASSERT_NE(Registry::open(file).registry, nullptr); }
    const int opening = flushesOf(file, "o", 1, true);
    if (opening < 0) GTEST_SKIP() << "strace cannot trace here";
    EXPECT_EQ(flushesOf(file, "f", 40, true), opening);
    // 80 commits made now: each flushes, the first one's flush being the one
    // that a log begun afresh costs either way.
    EXPECT_GE(flushesOf(file, "n", 40, false), opening + 79);
    auto reg = Registry::open(file).registry;
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(std::get<std::string>(*reg->value(HKCU, kKey, "f_40")), "40");
    const auto counts = reg->commits();
    reg->atomically([&] { return reg->setValue(HKCU, kKey, "x", std::string("1")); },
                    Registry::Sync::Later);
    EXPECT_EQ(reg->commits().later, counts.later + 1);
    EXPECT_EQ(reg->commits().now, counts.now);
    reg->setValue(HKCU, kKey, "y", std::string("2"));
    EXPECT_EQ(reg->commits().now, counts.now + 1);
}

}  // namespace
}  // namespace zelvori
