// Zelvori installed for every user of the machine: the installed folder is
// only read, each user's invoices and settings are his own and outlive the
// installation.

#include "ZelvoriOnTheLine.h"
#include "platform/ProgramFolders.h"

namespace zelvori {
namespace {

namespace fs = std::filesystem;

class ZelvoriInstalled : public test::ZelvoriOnTheLine {
protected:
    void SetUp() override {
        ZelvoriOnTheLine::SetUp();
        saveEnv("XDG_DATA_HOME", (home.path() / "data").string());
        install();
    }

    // Puts the programs and the delivered files in place, as an installation
    // or an upgrade does.
    void install() {
        fs::create_directories(folder);
        const fs::path built = fs::path(ZELVORI_PROGRAM).parent_path();
        for (const fs::path& program : {fs::path(ZELVORI_PROGRAM), fs::path(CLI_PROGRAM)}) {
            fs::copy_file(program, folder / program.filename(),
                          fs::copy_options::overwrite_existing);
        }
        fs::copy(built / "Tarife", folder / "Tarife",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::ofstream(folder / std::string(kPerUserMarkerFile)) << "installed\n";
    }

    fs::path userFolder() const { return home.path() / "data" / "Zelvori"; }

    std::vector<std::string> userSessionLines() const {
        std::vector<std::string> lines;
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(userFolder() / "Facturi", ec)) {
            std::ifstream in(f.path(), std::ios::binary);
            for (std::string l; std::getline(in, l);)
                if (l.find("Demo") != std::string::npos) lines.push_back(l);
        }
        return lines;
    }

    // The installed zelvori-cli, as the user whose folders are given (the
    // test's own user when none).
    test::ProcessResult cli(const std::vector<std::string>& args, const fs::path& otherUser = {}) {
        std::vector<std::string> argv;
        if (!otherUser.empty()) {
            argv = {"/usr/bin/env", "XDG_CONFIG_HOME=" + (otherUser / "config").string(),
                    "XDG_DATA_HOME=" + (otherUser / "data").string(),
                    "XDG_RUNTIME_DIR=" + (otherUser / "run").string()};
        }
        argv.push_back((folder / "zelvori-cli").string());
        argv.insert(argv.end(), args.begin(), args.end());
        return test::runProcess(argv);
    }
};

TEST_F(ZelvoriInstalled, TheUsersInvoicesAndSettingsAreHisAndOutliveTheInstallation) {
    test::ChildProcess zelvori({zelvoriProgram()});
    ASSERT_TRUE(zelvori.started());
    ASSERT_TRUE(waitUntil([&] { return startup("runed") == "4"; }, 8000));
    // His first start made his folders.
    EXPECT_TRUE(fs::is_directory(userFolder() / "Facturi"));
    EXPECT_TRUE(fs::is_directory(userFolder() / "Tarife"));

    dial();
    ASSERT_TRUE(sessionOpen());
    drop();
    ASSERT_TRUE(waitUntil([&] { return userSessionLines().size() == 1; }, 5000));
    zelvori.kill(SIGTERM);
    zelvori.waitExit(2000);
    EXPECT_FALSE(fs::exists(folder / "Facturi"));  // nothing written where the programs are

    const std::string month = startup("curentmonth") + " " + startup("curyear");
    ASSERT_EQ(cli({"settings", "set", "Startup", "dolar", "41000"}).exitCode, 0);

    // Removed, then installed again: what was his is still there.
    fs::remove_all(folder);
    ASSERT_FALSE(fs::exists(folder));
    install();
    const auto months = cli({"invoice", "months"});
    ASSERT_EQ(months.exitCode, 0) << months.err;
    EXPECT_NE(months.out.find(month), std::string::npos) << months.out;
    const auto shown = cli({"invoice", "show", month});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("Demo"), std::string::npos) << shown.out;
    EXPECT_EQ(cli({"settings", "get", "Startup", "dolar"}).out, "41000\n");

    // Another user of the same installation has neither.
    const fs::path other = home.path() / "other";
    fs::create_directories(other / "run");
    fs::permissions(other / "run", fs::perms::owner_all);
    ASSERT_EQ(cli({"settings", "set", "Startup", "dolar", "5"}, other).exitCode, 0);
    const auto otherMonths = cli({"invoice", "months"}, other);
    EXPECT_EQ(otherMonths.out.find(month), std::string::npos) << otherMonths.out;
    EXPECT_EQ(cli({"settings", "get", "Startup", "dolar"}, other).out, "5\n");
    EXPECT_EQ(cli({"settings", "get", "Startup", "dolar"}).out, "41000\n");
}

}  // namespace
}  // namespace zelvori
