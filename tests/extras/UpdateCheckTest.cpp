/*
 * Checks the online update from the fetched text to its effects on settings and installed files.
 * One group feeds a description through parsing and analysis, which compares its serial with the
 * stored one, updates the settings and fills the notices. Another drives the whole sequence with a
 * fake fetcher and fake timers: four tariff files and then the description are fetched in turn,
 * after which acceptable tariffs are installed and the description is acted on. The last test
 * kills a real installer process while it replaces a file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <csignal>

#include "ChildProcess.h"
#include "FakeClock.h"
#include "FakeHttpFetcher.h"
#include "FakeTimerService.h"
#include "FileText.h"
#include "TempDir.h"
#include "extras/UpdateCheck.h"
#include "extras/UpdateDescription.h"
#include "platform/Registry.h"
#include "settings/SettingsStore.h"

namespace zelvori {
namespace {

namespace fs = std::filesystem;

// A complete table: seven day lines whose hour ranges cover 00 to 23, for example 00-07, 08-17 and
// 18-23. Completeness matters, since a table with missing hours or days is not installed.
const std::string kGoodTariff =
    "Duminica  |00-09-120   90 |10-23-120  110\n"
    "Luni      |00-07-120   90 |08-17-120  190 |18-23-120  120\n"
    "Marti     |00-07-120   90 |08-17-120  190 |18-23-120  120\n"
    "Miercuri  |00-07-120   90 |08-17-120  190 |18-23-120  120\n"
    "Joi       |00-07-120   90 |08-17-120  190 |18-23-120  120\n"
    "Vineri    |00-07-120   90 |08-17-120  190 |18-23-120  120\n"
    "Sambata   |00-09-120   90 |10-23-120  110\n";

// The same file with CR LF line ends, as the installed files have them.
std::string crlf(const std::string& lf) {
    // Puts a CR before each LF without looking at what stands there, so text that already has CR
    // LF would get a second CR. Pass LF text.
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class UpdateFixture : public ::testing::Test {
protected:
    // The order of the members matters: the registry opens a file under home, the store is built
    // from the registry and the timers from the clock. The clock stands at 10:00 on 3 December
    // 2026, the day that the dated news cases are measured against.
    UpdateFixture()
        : reg(std::move(Registry::open(home.storeFile()).registry)),
          store(*reg),
          clock(LocalDateTime::fromDate(2026, 12, 3, 10, 0, 0)),
          timers(clock) {
        // With 7 stored, a description needs a serial of at least 8 to be acted on. The rate and
        // web page are markers: finding them unchanged afterwards shows that nothing was stored
        // over them.
        store.setStartup("last update", "7");
        store.setStartup("dolar", "4.97");
        store.setStartup("webpage", "https://old.example/");
    }
    test::TempConfigHome home;
    std::unique_ptr<Registry> reg;
    SettingsStore store;
    test::FakeClock clock;
    test::FakeTimerService timers;
};

// ---- the description and its analysis ----

struct AnalysisCase {
    // What one analysis should leave behind. dolar and webpage are read back from the settings,
    // the later fields from the returned analysis. "Nu" is the notice when there is nothing to
    // tell, and an empty download means that no address is offered.
    const char* name;
    std::string description;
    bool actedOn;
    const char* dolar;    // "dolar" afterwards
    const char* webpage;  // "webpage" afterwards
    const char* textul1;
    const char* download;
    const char* textul2;
    const char* text1;
    bool shown;
};

class AnalyzeUpdateTest : public UpdateFixture,
                          public ::testing::WithParamInterface<AnalysisCase> {};

TEST_P(AnalyzeUpdateTest, ActsAsTheDescriptionSays) {
    const AnalysisCase& c = GetParam();
    // The running version is given as 2.73, so the case that offers 2.73 does not depend on the
    // version of the program being built.
    const UpdateAnalysis a =
        analyzeUpdate(readUpdateDescription(c.description), store, clock.localNow(), "2.73");
    EXPECT_EQ(a.actedOn, c.actedOn);
    EXPECT_EQ(store.startup("dolar"), c.dolar);
    EXPECT_EQ(store.startup("webpage"), c.webpage);
    EXPECT_EQ(a.notices.textul1, c.textul1);
    EXPECT_EQ(a.notices.downloadAddress, c.download);
    EXPECT_EQ(a.notices.textul2, c.textul2);
    EXPECT_EQ(a.notices.text1, c.text1);
    EXPECT_EQ(a.showWindow, c.shown);
    // The new serial is stored even when no notice is shown, which keeps the same description from
    // acting again.
    EXPECT_EQ(store.startup("last update"), c.actedOn ? "8" : "7");
}

const std::string kTail = "no\nno\nno\n";

// The description lines are, in order: serial, web page, rate, version, program, news flag and the
// news text. News dates are written day, month, year. 25112026 has a later day number than 3
// December but an earlier month, and 01012027 a smaller day and month but a later year, so the
// whole date has to be compared. A refused rate or web page leaves just its own setting alone:
// with -rf for the page, 5.10 is still stored and the serial still moves to 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalyzeUpdateTest,
    ::testing::Values(
        AnalysisCase{"SerialNotGreaterChangesNothing",
                     "7\nhttps://new.example/\n5.10\nyes2.80 https://dl.example/z.deb\nyes "
                     "Prog\nyes \nnews\n",
                     false, "4.97", "https://old.example/", "Nu", "", "Nu", "Nu", false},
        AnalysisCase{"NewSerialTakesAddressAndRateButAllNoticesNo",
                     "8\nhttps://new.example/\n5.10\n" + kTail, true, "5.10",
                     "https://new.example/", "Nu", "", "Nu", "Nu", false},
        AnalysisCase{"FieldsMayBeQuotedOrEndAtAComma",
                     "8, extra\n\"https://new.example/a,b\"\n 5.2 ,x\n" + kTail, true, "5.2",
                     "https://new.example/a,b", "Nu", "", "Nu", "Nu", false},
        AnalysisCase{"CrLfLinesReadTheSame",
                     "8\r\nhttps://new.example/\r\n5.10\r\nyes2.80 https://dl.example/z.deb\r\n"
                     "no\r\nno\r\n",
                     true, "5.10", "https://new.example/", "Da! A aparut versiunea 2.80\n",
                     "https://dl.example/z.deb", "Nu", "Nu", true},
        AnalysisCase{"TheRunningVersionIsNotNew",
                     "8\nhttps://new.example/\n5.10\nyes2.73 https://dl.example/z.deb\nno\nno\n",
                     true, "5.10", "https://new.example/", "Nu", "", "Nu", "Nu", false},
        AnalysisCase{"AVersionWithoutYesIsNotNew",
                     "8\nhttps://new.example/\n5.10\nno 3.00 https://dl.example/z.deb\nno\nno\n",
                     true, "5.10", "https://new.example/", "Nu", "", "Nu", "Nu", false},
        AnalysisCase{"ADownloadAddressThatIsNotWebKeepsTheButtonHidden",
                     "8\nhttps://new.example/\n5.10\nyes2.80 --help\nno\nno\n", true, "5.10",
                     "https://new.example/", "Da! A aparut versiunea 2.80\n", "", "Nu", "Nu", true},
        AnalysisCase{"NewProgramNamesTheWebPage",
                     "8\nhttps://new.example/\n5.10\nno\nyes Quorvane Mail\nno\n", true, "5.10",
                     "https://new.example/", "Nu", "",
                     "Da. A aparut Quorvane Mail\n https://new.example/", "Nu", true},
        AnalysisCase{"UndatedNewsIsShownLineByLine",
                     "8\nhttps://new.example/\n5.10\nno\nno\nyes\nfirst line\n\nthird line\n", true,
                     "5.10", "https://new.example/", "Nu", "", "Nu", "first line\n\nthird line\n",
                     true},
        AnalysisCase{"NewsDatedTodayIsShown",
                     "8\nhttps://new.example/\n5.10\nno\nno\nyes*03122026\ntoday\n", true, "5.10",
                     "https://new.example/", "Nu", "", "Nu", "today\n", true},
        AnalysisCase{"NewsOfA25thIsNotShownOnThe3rdOfALaterMonth",
                     "8\nhttps://new.example/\n5.10\nno\nno\nyes*25112026\nold news\n", true,
                     "5.10", "https://new.example/", "Nu", "", "Nu", "Nu", false},
        AnalysisCase{"NewsOfANextYearIsNotShown",
                     "8\nhttps://new.example/\n5.10\nno\nno\nyes*01012027\nlater\n", true, "5.10",
                     "https://new.example/", "Nu", "", "Nu", "Nu", false},
        AnalysisCase{"ARateThatIsNotAPositiveNumberKeepsDolar",
                     "8\nhttps://new.example/\n0\n" + kTail, true, "4.97", "https://new.example/",
                     "Nu", "", "Nu", "Nu", false},
        AnalysisCase{"ANegativeRateKeepsDolar", "8\nhttps://new.example/\n-3\n" + kTail, true,
                     "4.97", "https://new.example/", "Nu", "", "Nu", "Nu", false},
        AnalysisCase{"AWordForARateKeepsDolar", "8\nhttps://new.example/\nabc\n" + kTail, true,
                     "4.97", "https://new.example/", "Nu", "", "Nu", "Nu", false},
        AnalysisCase{"AWebPageThatIsNotAnAddressIsNotKept", "8\n-rf\n5.10\n" + kTail, true, "5.10",
                     "https://old.example/", "Nu", "", "Nu", "Nu", false},
        AnalysisCase{"ASerialThatIsNotANumberIsNotActedOn",
                     "eight\nhttps://new.example/\n5.10\nno\nyes X\nno\n", false, "4.97",
                     "https://old.example/", "Nu", "", "Nu", "Nu", false},
        AnalysisCase{"AnEmptyDescriptionChangesNothing", "", false, "4.97", "https://old.example/",
                     "Nu", "", "Nu", "Nu", false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(UpdateFixture, TheSameDescriptionTwiceActsOnceAndShowsOnce) {
    const std::string text =
        "8\nhttps://new.example/\n5.10\nyes2.80 https://dl.example/z.deb\nno\nno\n";
    const UpdateAnalysis first =
        analyzeUpdate(readUpdateDescription(text), store, clock.localNow());
    EXPECT_TRUE(first.showWindow);
    store.setStartup("dolar", "5.00");  // the user typed another rate since
    const UpdateAnalysis second =
        analyzeUpdate(readUpdateDescription(text), store, clock.localNow());
    // The first run stored serial 8, and 8 is not greater than 8, so the second run leaves the
    // typed 5.00 alone.
    EXPECT_FALSE(second.actedOn);
    EXPECT_FALSE(second.showWindow);
    EXPECT_EQ(store.startup("dolar"), "5.00");
}

TEST(UpdateBaseAddress, OnlyHttpsOrThisMachine) {
    // nullptr marks a refused setting. An empty one gives the default address, a closing slash is
    // cut, and the scheme is matched without regard to case but kept as typed. For plain http the
    // whole host must be this machine: 127.0.0.1.evil.example merely begins like it. A user name
    // before the host is refused as well.
    for (const auto& [setting, expected] :
         std::initializer_list<std::pair<const char*, const char*>>{
             {"", "https://zelvori.example"},
             {"https://site.example/z/", "https://site.example/z"},
             {"HTTPS://site.example", "HTTPS://site.example"},
             {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
             {"http://localhost:9/files", "http://localhost:9/files"},
             {"http://site.example", nullptr},
             {"http://127.0.0.1.evil.example/", nullptr},
             {"http://user@127.0.0.1/", nullptr},
             {"ftp://site.example", nullptr},
             {"file:///etc", nullptr},
             {"site.example", nullptr}}) {
        std::string problem;
        const auto base = updateBaseAddress(setting, problem);
        if (expected) {
            EXPECT_EQ(base, std::optional<std::string>(expected)) << setting;
        } else {
            EXPECT_FALSE(base) << setting;
            // A refusal has to name the setting, so that the user knows which one to change.
            EXPECT_NE(problem.find("webpageu"), std::string::npos) << setting;
        }
    }
}

// ---- the check sequence ----

class UpdateCheckTest : public UpdateFixture {
protected:
    // Each test starts with the four tariffs installed in full, so a later difference shows an
    // install and equality shows that the old file was left.
    UpdateCheckTest() {
        fs::create_directories(downloads());
        fs::create_directories(tariffs());
        for (const auto name : UpdateCheck::kInstallOrder) writeFile(tariffs() / name, installed);
        store.setStartup("webpageu", "https://site.example/z/");
        check.hooks().analysed = [this](const UpdateAnalysis& a) { analyses.push_back(a); };
        check.hooks().finished = [this] { ++finished; };
    }
    fs::path downloads() const { return dir.path() / "program"; }
    fs::path tariffs() const { return dir.path() / "program" / "Tarife"; }
    std::string url(std::string_view name) const {
        return "https://site.example/z/" + std::string(name);
    }
    // Answers the five fetches in order; nullopt answers 404.
    void answerAll(const std::array<std::optional<std::string>, 5>& bodies) {
        // An answer makes the check begin its next fetch at once, with no timer step between, so
        // the loop can simply go on. A failed ASSERT leaves this helper but not the test that
        // called it.
        for (const auto& body : bodies) {
            if (body) {
                ASSERT_TRUE(fetcher.answerOk(*body));
            } else {
                ASSERT_TRUE(fetcher.answerStatus(404));
            }
        }
    }

    const std::string installed = crlf(kGoodTariff);
    test::TempDir dir;
    test::FakeHttpFetcher fetcher;
    std::ostringstream errors;
    // Has to stay below dir, fetcher and errors, because its initialiser uses them.
    UpdateCheck check{fetcher, store, clock, timers, {downloads(), tariffs()}, errors};
    std::vector<UpdateAnalysis> analyses;
    int finished = 0;
};

TEST_F(UpdateCheckTest, FetchesTheFiveFilesInOrderOneAtATime) {
    ASSERT_TRUE(check.start());
    EXPECT_FALSE(check.start()) << "one check at a time";
    for (std::size_t i = 0; i < UpdateCheck::kFetchOrder.size(); ++i) {
        ASSERT_EQ(fetcher.urls.size(), i + 1) << "the next waits for the one before";
        EXPECT_EQ(fetcher.urls[i], url(UpdateCheck::kFetchOrder[i]));
        // A failed fetch does not end the sequence: the next address is requested during this
        // call.
        fetcher.answerFailed();
    }
    EXPECT_EQ(fetcher.urls.size(), 5u);
    EXPECT_FALSE(check.running());
    // The sequence counts as finished although nothing arrived. Without a description there is
    // nothing to analyse, so the analysed hook stays silent.
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(analyses.empty());
    for (const auto name : UpdateCheck::kInstallOrder)
        EXPECT_EQ(test::fileText(tariffs() / name), installed);
}

TEST_F(UpdateCheckTest, InstallsTheTariffsAndActsOnTheDescription) {
    const std::string easyNet =
        "Duminica  |00-23-060   50\nLuni      |00-23-060   60\n"
        "Marti     |00-23-060   60\nMiercuri  |00-23-060   60\n"
        "Joi       |00-23-060   60\nVineri    |00-23-060   60\n"
        "Sambata   |00-23-060   50\n";
    ASSERT_TRUE(check.start());
    // The answers go in fetch order: normal, ASI, artelline, EasyNet, then the description. The
    // same table is sent once with CR LF and once with LF.
    answerAll({std::nullopt, crlf(easyNet), std::nullopt, easyNet,
               "8\nhttps://new.example/\n5.10\nyes2.80 https://dl.example/z.deb\nno\nno\n"});
    // A 404 leaves the installed file; both line ends install whole, with CR LF.
    EXPECT_EQ(test::fileText(tariffs() / "$Romtelecom_normal.txt"), installed);
    EXPECT_EQ(test::fileText(tariffs() / "$Romtelecom_ASI.txt"), crlf(easyNet));
    EXPECT_EQ(test::fileText(tariffs() / "$EasyNet.txt"), crlf(easyNet));
    EXPECT_EQ(test::fileText(tariffs() / "$artelline.txt"), installed);
    ASSERT_EQ(analyses.size(), 1u);
    EXPECT_TRUE(analyses[0].showWindow);
    EXPECT_EQ(store.startup("dolar"), "5.10");
    // Nothing downloaded stays behind, nor any file of the install.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(downloads())) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"Tarife"});
    std::size_t tariffFiles = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(tariffs())) ++tariffFiles;
    EXPECT_EQ(tariffFiles, 4u);
    EXPECT_EQ(errors.str(), "");
}

TEST_F(UpdateCheckTest, ATariffTheReaderFindsFaultWithIsNotInstalled) {
    const std::string gap = "Duminica  |00-09-120   90\n";  // hours 10-23 and six days missing
    ASSERT_TRUE(check.start());
    // The first three bodies arrive with a good status, so it is their content that is refused: a
    // partial table, an empty text and a line that is no table.
    answerAll({gap, "", "garbage\n", std::nullopt, std::nullopt});
    for (const auto name : UpdateCheck::kInstallOrder)
        EXPECT_EQ(test::fileText(tariffs() / name), installed) << name;
    const std::string said = errors.str();
    for (const char* name : {"$Romtelecom_normal.txt", "$Romtelecom_ASI.txt", "$artelline.txt"})
        EXPECT_NE(said.find(std::string("the downloaded tariff ") + name + " is not installed"),
                  std::string::npos)
            << said;
}

TEST_F(UpdateCheckTest, AFileLeftByAnEarlierCheckIsNotInstalled) {
    writeFile(downloads() / "$EasyNet.txt", "Duminica  |00-23-060   50\n");
    ASSERT_TRUE(check.start());
    // Nothing is downloaded in this run, so a file in the download folder can only be the old one.
    // It must be gone afterwards, not just passed over.
    answerAll({std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(test::fileText(tariffs() / "$EasyNet.txt"), installed);
    EXPECT_FALSE(fs::exists(downloads() / "$EasyNet.txt"));
}

TEST_F(UpdateCheckTest, CancelStopsTheSequenceAndInstallsNothing) {
    ASSERT_TRUE(check.start());
    ASSERT_TRUE(fetcher.answerOk(kGoodTariff + "\n"));
    ASSERT_TRUE(fetcher.answerOk(kGoodTariff));
    // Two tariffs are complete and the third is on its way, so the cancel has downloaded files to
    // delete as well as a transfer to stop.
    EXPECT_TRUE(fetcher.busy());
    check.cancel();
    EXPECT_FALSE(check.running());
    EXPECT_EQ(fetcher.cancels, 1);
    EXPECT_FALSE(fetcher.busy());
    EXPECT_EQ(fetcher.urls.size(), 3u);
    EXPECT_FALSE(fs::exists(downloads() / "$Romtelecom_normal.txt"));
    EXPECT_FALSE(fs::exists(downloads() / "$Romtelecom_ASI.txt"));
    for (const auto name : UpdateCheck::kInstallOrder)
        EXPECT_EQ(test::fileText(tariffs() / name), installed);
    // Ten seconds pass to show that no timer left by the cancelled check starts another fetch. The
    // finished hook stays silent, since it reports a sequence that ran to its end and not a
    // cancel.
    timers.advance(10'000);
    EXPECT_EQ(fetcher.urls.size(), 3u);
    EXPECT_EQ(finished, 0);
    // A new check starts from the first file.
    ASSERT_TRUE(check.start());
    EXPECT_EQ(fetcher.urls.back(), url("$Romtelecom_normal.txt"));
}

TEST_F(UpdateCheckTest, WaitsWhileAnotherTransferHoldsTheControl) {
    bool presenceTold = false;
    fetcher.fetchText("http://127.0.0.1:1/presence",
                      [&](const FetchResult&, const std::string&) { presenceTold = true; });
    // start() succeeds although the fetcher is busy; the check then tries again after
    // kBusyRetryMs. The first retry still finds the transfer open, and the one after its answer
    // makes the first request.
    ASSERT_TRUE(check.start());
    EXPECT_EQ(fetcher.urls.size(), 1u) << "the other transfer is not cut off";
    timers.advance(UpdateCheck::kBusyRetryMs);
    EXPECT_EQ(fetcher.urls.size(), 1u);
    fetcher.answerOk("ONLINE");
    EXPECT_TRUE(presenceTold);
    timers.advance(UpdateCheck::kBusyRetryMs);
    ASSERT_EQ(fetcher.urls.size(), 2u);
    EXPECT_EQ(fetcher.urls[1], url("$Romtelecom_normal.txt"));
}

TEST_F(UpdateCheckTest, ARefusedAddressStartsNothing) {
    store.setStartup("webpageu", "http://site.example/z");
    // Plain http is refused for a host other than this machine. The address is judged before a
    // request is made, so start() returns false and the reason goes to the error stream.
    EXPECT_FALSE(check.start());
    EXPECT_TRUE(fetcher.urls.empty());
    EXPECT_NE(errors.str().find("\"webpageu\") is refused"), std::string::npos) << errors.str();
}

TEST_F(UpdateCheckTest, TheSameDescriptionFetchedTwiceActsOnce) {
    const std::string description = "8\nhttps://new.example/\n5.10\nno\nyes Mail\nno\n";
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(check.start());
        answerAll({std::nullopt, std::nullopt, std::nullopt, std::nullopt, description});
    }
    // The analysis is reported in both runs; the flags inside it tell that the second one, with
    // serial 8 already stored, has nothing to show.
    ASSERT_EQ(analyses.size(), 2u);
    EXPECT_TRUE(analyses[0].showWindow);
    EXPECT_FALSE(analyses[1].actedOn);
    EXPECT_FALSE(analyses[1].showWindow);
    EXPECT_FALSE(fs::exists(downloads() / "update.txt"));
}

TEST(TariffInstall, AKillAtAnyInstantLeavesTheOldFileOrTheNewWhole) {
    test::TempDir dir;
    // The same hours at other prices.
    std::string second = kGoodTariff;
    // Searching from the start each time still ends, because the replacement holds no " 190". Both
    // prices have the same length, so the two files are equally long and just their contents tell
    // them apart.
    for (std::size_t at = second.find(" 190"); at != std::string::npos; at = second.find(" 190"))
        second.replace(at, 4, " 175");
    const std::string first = crlf(kGoodTariff), secondInstalled = crlf(second);
    writeFile(dir.path() / "$EasyNet.txt", first);
    for (int round = 0; round < 3; ++round) {
        test::ChildProcess installer({TARIFF_INSTALLER, dir.path().string(), kGoodTariff, second});
        ASSERT_TRUE(installer.started());
        // Read while it replaces the file over and over: never anything else.
        bool sawSecond = false;
        // Reads until the second table has been seen and more than 500 reads are done, or gives up
        // at 20000. The minimum keeps the reading from stopping at the first replacement seen.
        for (int read = 0; read < 20000 && !(sawSecond && read > 500); ++read) {
            const std::string now = test::fileText(dir.path() / "$EasyNet.txt");
            ASSERT_TRUE(now == first || now == secondInstalled) << "read " << read << ": " << now;
            sawSecond = sawSecond || now == secondInstalled;
        }
        EXPECT_TRUE(sawSecond);
        EXPECT_TRUE(installer.running()) << "it installs both without a fault";
        // SIGKILL cannot be caught, so the installer gets no chance to tidy up. The file is read
        // again after waiting for the exit, to see what the kill left; the next round starts from
        // that file.
        installer.kill(SIGKILL);
        installer.waitExit(10000);
        const std::string left = test::fileText(dir.path() / "$EasyNet.txt");
        EXPECT_TRUE(left == first || left == secondInstalled) << left;
    }
}

}  // namespace
}  // namespace zelvori
