// `invoice show` prints the same bytes however its listing is produced: a
// month of awkward lines (control characters, wide and broken UTF-8, damaged
// lines, amounts on rounding edges, old currency marks) against the texts
// kept beside this file, in the three formats and at three kinds of rate
// (the old leu in whole lei, today's leu to the ban, no rate at all).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CliInProcess.h"
#include "CliRunner.h"
#include "TempDir.h"
#include "settings/SettingsStore.h"

namespace zelvori {
namespace {

const std::filesystem::path kFixtures = ZELVORI_LISTING_FIXTURES;

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct GoldenCase {
    std::string rate;
    std::string format;  // "txt", "csv" or "json": the kept file's extension
};

class ListingGoldenTest : public ::testing::TestWithParam<GoldenCase> {
protected:
    test::TempConfigHome config;
    test::TempDir install;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;

    void SetUp() override {
        SettingsStore(*reg).set("Startup", "curyear", "2005");
        std::filesystem::create_directories(install.path() / "Facturi");
        std::filesystem::copy_file(kFixtures / "Mai 2005", install.path() / "Facturi" / "Mai 2005");
    }

    std::vector<std::string> args(const GoldenCase& c) const {
        std::vector<std::string> a{
            "--home", install.path().string(), "invoice", "show", "Mai 2005", "--rate", c.rate};
        if (c.format != "txt") a.push_back("--" + c.format);
        return a;
    }

    static std::string expected(const GoldenCase& c) {
        return fileText(kFixtures / ("show-rate-" + c.rate + "." + c.format));
    }
};

TEST_P(ListingGoldenTest, PrintsTheKeptBytes) {
    const GoldenCase& c = GetParam();
    const std::string want = expected(c);
    ASSERT_FALSE(want.empty());
    const test::CliRun r = test::cli(args(c));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, want);
}

// The real program writes to its standard output, not to a string stream.
TEST_P(ListingGoldenTest, TheRealProgramPrintsTheSameBytes) {
    const GoldenCase& c = GetParam();
    std::vector<std::string> a = args(c);
    a.insert(a.begin(), ZELVORI_CLI);
    const auto r = test::runProcess(a);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, expected(c));
}

INSTANTIATE_TEST_SUITE_P(RatesAndFormats, ListingGoldenTest,
                         ::testing::Values(GoldenCase{"36500", "txt"}, GoldenCase{"36500", "csv"},
                                           GoldenCase{"36500", "json"}, GoldenCase{"4.9", "txt"},
                                           GoldenCase{"4.9", "csv"}, GoldenCase{"4.9", "json"},
                                           GoldenCase{"0", "txt"}, GoldenCase{"0", "csv"},
                                           GoldenCase{"0", "json"}),
                         [](const ::testing::TestParamInfo<GoldenCase>& p) {
                             std::string name = p.param.rate + "_" + p.param.format;
                             for (char& ch : name) {
                                 if (ch == '.') ch = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace zelvori
