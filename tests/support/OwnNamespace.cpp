/*
 * Runs the current test alone in a second copy of this program under unshare, with an environment
 * variable telling that copy it is the inner one.
 */
#include "OwnNamespace.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "CliRunner.h"

namespace zelvori::test {
namespace {

constexpr const char* kInsideNamespace = "ZELVORI_TEST_IN_NAMESPACE";
constexpr int kChildLimitMs = 120'000;

}  // namespace

Namespace runInOwnNamespace(const std::string& flags, std::string& why) {
    if (std::getenv(kInsideNamespace) != nullptr) return Namespace::Inside;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    // The child inherits this mark; clearing it afterwards lets a later test start its own child.
    setenv(kInsideNamespace, "1", 1);
    // A test of something that must never hang fails, rather than hangs, if it does.
    const auto r = runProcessWithin({"/usr/bin/unshare", flags, self, filter}, kChildLimitMs);
    unsetenv(kInsideNamespace);
    EXPECT_FALSE(r.timedOut) << "the test hung inside its namespace: " << r.out;
    // Without "[ RUN" the test never began, so no namespace was made; a test that began and failed
    // reaches the checks below.
    if (r.exitCode != 0 && r.out.find("[ RUN") == std::string::npos) {
        why = r.err;
        return Namespace::Unavailable;
    }
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // A skipped test also exits with 0, but counts as 0 passed.
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
    return Namespace::RanInside;
}

}  // namespace zelvori::test
