// The program put together on fakes: what one part does reaches the part it
// is joined to.

#include "monitor/ui/ZelvoriProgram.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../MonitorHome.h"
#include "FakeClock.h"
#include "FakeDurableFiles.h"
#include "FakeFileTypeAssociations.h"
#include "FakeHttpFetcher.h"
#include "FakeProcessLauncher.h"
#include "FakeRasService.h"
#include "FakeStartupDialogs.h"
#include "FakeTextEditor.h"
#include "FakeTimerService.h"
#include "FileText.h"
#include "InvoiceFixture.h"
#include "QtTestApp.h"
#include "RecordingDesktopNotifier.h"
#include "RecordingSoundPlayer.h"
#include "TempDir.h"
#include "billing/ui/InvoiceWindow.h"
#include "invoice/InvoiceFiles.h"
#include "invoice/InvoiceLine.h"
#include "monitor/PendingLineRetry.h"
#include "monitor/ui/ImageButton.h"
#include "monitor/ui/MiniWindow.h"
#include "monitor/ui/OptionsPanel.h"
#include "monitor/ui/QtWarningView.h"
#include "monitor/ui/SoundChooser.h"
#include "monitor/ui/StatusPanel.h"
#include "monitor/ui/StripWindow.h"
#include "monitor/ui/UpdateMessageWindow.h"
#include "monitor/ui/WarningPopup.h"
#include "platform/PosixDurableFiles.h"
#include "platform/Registry.h"
#include "tariff/TariffBinding.h"

namespace zelvori {
namespace {

constexpr std::string_view S = SettingsStore::kStartup;
constexpr ras::RasHandle kConn = 7;
constexpr ras::CallHandle kCall = 1;

class ZelvoriProgramTest : public ::testing::Test {
protected:
    ZelvoriProgramTest() {
        test::prepareMonitorHome(store, install.path());
        // Past the first run.
        store.setStartup("runed", "3");
        store.setStartup("readed 2.73", "true");
        ras.addEntry("Demo");
        ras.connectedNameValue = "Demo";
    }

    void startProgram() {
        ZelvoriProgram::Services services{store,
                                          *reg,
                                          clock,
                                          timers,
                                          ras,
                                          files,
                                          launcher,
                                          fileTypes,
                                          editor,
                                          userFolder.empty()
                                              ? ProgramFolders(install.path())
                                              : ProgramFolders(install.path(), userFolder),
                                          home.path() / "progs",
                                          [this] { ++follows; },
                                          [this] { return heldKey; }};
        services.sounds = &sounds;
        services.desktop = &desktop;
        services.fetcher = &fetcher;
        services.lineName = lineName;
        program = std::make_unique<ZelvoriProgram>(std::move(services));
        program->start(false, &dialogs);
    }

    void connectionUp() {
        auto& c = ras.conns[kConn];
        c.info.handle = kConn;
        c.info.entryName = "Demo";
        c.status.state = ras::ConnState::Connected;
        c.stats.bitsPerSecond = 49333;
        c.stats.bytesReceived = 3000;
        c.stats.bytesSent = 1000;
        c.ip = "10.64.0.2";
    }
    void lineReports(std::uint32_t state) { ras.listener->onCallState(kCall, state); }
    void lineDrops() {
        ras.conns.clear();
        lineReports(ras::callstate::kDisconnected);
        lineReports(ras::callstate::kIdle);
    }

    QString text(const char* label) { return program->window().label(label)->text(); }

    // The message boxes up now, as the user sees them; those whose text holds `part`.
    static std::vector<QMessageBox*> boxesUp(const QString& part = {}) {
        std::vector<QMessageBox*> up;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box && box->isVisible() && box->text().contains(part)) up.push_back(box);
        }
        return up;
    }
    static void answer(QMessageBox* box) {
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    }

    // Raises the box saying `part`, runs `meanwhile` while it is up, then
    // answers it. A box that holds up whatever raised it is found inside its
    // wait by a zero timer, and `meanwhile` runs there, as a real line's
    // events would; true when it was so.
    bool whileBoxUp(const QString& part, const std::function<void()>& raise,
                    const std::function<void()>& meanwhile) {
        bool heldUp = false;
        QTimer inside;
        inside.setSingleShot(true);
        // A box raised inside the first one's wait is answered at once, so
        // that a start that waits fails here rather than hangs.
        QTimer further;
        QMessageBox* first = nullptr;
        QObject::connect(&further, &QTimer::timeout, [&] {
            for (QMessageBox* box : boxesUp(part))
                if (box != first) answer(box);
        });
        QObject::connect(&inside, &QTimer::timeout, [&] {
            const auto boxes = boxesUp(part);
            if (boxes.empty()) return;
            heldUp = true;
            first = boxes.front();
            further.start(0);
            meanwhile();
            further.stop();
            answer(first);
        });
        inside.start(0);
        raise();
        inside.stop();
        if (heldUp) return true;
        const auto boxes = boxesUp(part);
        EXPECT_EQ(boxes.size(), 1u) << "the box saying " << part.toStdString();
        meanwhile();
        for (QMessageBox* box : boxesUp(part)) answer(box);
        return false;
    }

    // The session lines written to the month's invoice.
    std::vector<std::string> sessionLinesIn(const std::string& month) {
        std::vector<std::string> lines;
        std::ifstream in(install.path() / "Facturi" / month, std::ios::binary);
        for (std::string l; std::getline(in, l);)
            if (l.find("folosind Demo") != std::string::npos) lines.push_back(l);
        return lines;
    }

    QApplication& app = test::qtApp();
    test::TempConfigHome home;
    test::TempDir install;
    // Empty: the installation folder is the user's too, as in the build folder.
    std::filesystem::path userFolder;
    std::unique_ptr<Registry> reg = Registry::openDefault().registry;
    SettingsStore store{*reg};
    test::FakeClock clock{LocalDateTime::fromDate(2026, 3, 2, 10, 0, 0)};  // a Monday
    test::FakeTimerService timers{clock};
    test::FakeRasService ras;
    PosixDurableFiles realFiles;
    test::FakeDurableFiles files{&realFiles};
    test::FakeProcessLauncher launcher;
    test::FakeFileTypeAssociations fileTypes;
    test::FakeTextEditor editor;
    test::FakeStartupDialogs dialogs;
    std::string heldKey;
    int follows = 0;
    test::RecordingSoundPlayer sounds;
    test::RecordingDesktopNotifier desktop;
    test::FakeHttpFetcher fetcher;
    std::string lineName;
    std::unique_ptr<ZelvoriProgram> program;
};

TEST_F(ZelvoriProgramTest, ASessionOnTheLineReachesTheStripAsItHappens) {
    store.setStartup("displaytipe", "1");  // the session's cost
    // The strip stays in view at the confirmation: hidden, it is not drawn.
    store.setStartup("showonconect", "false");
    startProgram();
    EXPECT_GT(follows, 0);  // the line's events are followed once it is open
    EXPECT_EQ(text("displaymoney"), QString::fromUtf8("0 €"));

    // Half a second off the main tick, so that only the session's own news
    // can have redrawn the strip when it is looked at.
    timers.advance(500);
    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(3000);  // the session starts: its first pulse is paid
    EXPECT_EQ(text("displaymoney"), QString::fromUtf8("0.01 €"));
    timers.advance(60'000);
    EXPECT_EQ(text("displaymoney"), QString::fromUtf8("0.02 €"));
}

TEST_F(ZelvoriProgramTest, TheStripBehindTheMiniWindowIsDrawnOnlyWhenItComesBack) {
    store.setStartup("displaytipe", "1");  // the session's cost
    startProgram();
    StripWindow& strip = program->window();
    connectionUp();
    lineReports(ras::callstate::kConnected);
    // Confirmed: the mini window takes the strip's place (the settings' default).
    timers.advance(3000 + 2800 + 1000 + test::FakeTimerService::kCoarseWaitMs);
    ASSERT_TRUE(strip.miniWindowShown());
    ASSERT_FALSE(strip.stripShown());
    const QString shownTime = text("display");
    EXPECT_EQ(text("displaymoney"), QString::fromUtf8("0.01 €"));
    const QString miniBefore = strip.miniWindow()->timeLabel(1)->text();

    timers.advance(60'000);  // a minute and a pulse later
    EXPECT_EQ(text("displaymoney"), QString::fromUtf8("0.01 €"));
    EXPECT_EQ(text("display"), shownTime);
    // The mini window, in view, follows the session.
    EXPECT_NE(strip.miniWindow()->timeLabel(1)->text(), miniBefore);

    strip.showFromMiniWindow();
    EXPECT_TRUE(strip.stripShown());
    EXPECT_EQ(text("displaymoney"), QString::fromUtf8("0.02 €"));
    EXPECT_NE(text("display"), shownTime);
}

TEST_F(ZelvoriProgramTest, TheStatisticsPopUpNamesTheLine) {
    lineName = "NetworkManager";
    startProgram();
    const QLabel* line = program->window().statusPanel()->label("linia");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "NetworkManager");
}

TEST_F(ZelvoriProgramTest, TheEndOfASessionBringsTheNewMonthTotalToTheStrip) {
    startProgram();
    EXPECT_EQ(text("totalsumu"), "0");
    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(3000 + 2800 + 1000 + test::FakeTimerService::kCoarseWaitMs +
                   70'000);  // confirmed, two pulses paid
    lineDrops();
    timers.advance(3000);
    ASSERT_FALSE(program->session().lineConnected());
    EXPECT_EQ(store.get(S, "totalsumdol"), "0.02");
    // Read again from the invoice side's totals, not the session's figures.
    EXPECT_EQ(text("totalsumu"), "0.02");
    EXPECT_EQ(text("displaymoney"), QString::fromUtf8("0 €"));
}

// A line the disk refuses is told at once, on the strip and the desktop, is
// not counted, and is written by the next try once the disk allows.
TEST_F(ZelvoriProgramTest, ALineTheDiskRefusesIsToldAndWrittenWhenTheDiskAllows) {
    startProgram();
    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(3000 + 2800 + 1000 + test::FakeTimerService::kCoarseWaitMs + 70'000);
    files.fail = true;
    lineDrops();
    timers.advance(1000);
    const std::string month = (install.path() / "Facturi" / "Martie 2026").string();
    const std::string told = "Factura nu a putut fi scrisa: " + month + ": No space left on device";
    EXPECT_EQ(text("Label26").toStdString(), told);
    ASSERT_EQ(desktop.sent.size(), 1u);
    EXPECT_EQ(desktop.sent[0].second, told);
    EXPECT_EQ(store.get(S, "totalsumdol"), "0");
    EXPECT_EQ(text("totalsumu"), "0");
    timers.advance(SessionMonitor::kNoticeMs);
    EXPECT_EQ(text("Label26"), "");

    files.fail = false;
    timers.advance(PendingLineRetry::kRetryMs + test::FakeTimerService::kCoarseWaitMs);
    EXPECT_NE(test::fileText(month).find("-->"), std::string::npos);
    EXPECT_EQ(store.get(S, "totalsumdol"), "0.02");
    EXPECT_EQ(text("totalsumu"), "0.02");
    EXPECT_EQ(desktop.sent.back().second, "Factura a fost scrisa: " + month);
}

// A line an earlier run could not write is written at the start, once, and
// counted in its month.
TEST_F(ZelvoriProgramTest, ALineAnEarlierRunCouldNotWriteIsWrittenAtTheStart) {
    const std::string line =
        "01.03.2026 09:00:00-->01.03.2026 09:01:00   |00:01:00 >> 0.01 eur       folosind Demo "
        "%49333";
    store.set(SessionLog::kPendingSection, "Martie 2026", line + "\r\n");
    startProgram();
    const std::string month = test::fileText(install.path() / "Facturi" / "Martie 2026");
    EXPECT_EQ(month, invoiceHeader("Martie 2026") + line + "\r\n");
    EXPECT_EQ(store.get(S, "totalsumdol"), "0.01");
    EXPECT_EQ(text("totalsumu"), "0.01");
    EXPECT_FALSE(store.has(SessionLog::kPendingSection, "Martie 2026"));
}

// Installed for every user, the session is priced with the user's own tariff
// file of the delivered name and written to the user's invoices; the
// installed folder is only read.
TEST_F(ZelvoriProgramTest, InstalledForEveryoneTheUsersFilesAreHisOwn) {
    test::TempDir user;
    userFolder = user.path();
    std::filesystem::create_directories(userFolder / "Tarife");
    std::string week;
    for (int i = 0; i < 7; ++i) week += "|00-23-060  200\r\n";
    std::ofstream(userFolder / "Tarife" / "$Romtelecom_normal.txt", std::ios::binary) << week;
    startProgram();
    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(3000 + 2800 + 1000 + test::FakeTimerService::kCoarseWaitMs +
                   70'000);  // confirmed, two pulses paid
    lineDrops();
    timers.advance(3000);
    ASSERT_FALSE(program->session().lineConnected());
    EXPECT_TRUE(boxesUp().empty());
    EXPECT_EQ(store.get(S, "totalsumdol"), "0.04");  // 0.01 a pulse with the delivered file
    ASSERT_FALSE(files.appends.empty());
    EXPECT_EQ(files.appends.back().file, userFolder / "Facturi" / "Martie 2026");
    EXPECT_TRUE(std::filesystem::is_regular_file(userFolder / "Facturi" / "Martie 2026"));
    EXPECT_FALSE(std::filesystem::exists(install.path() / "Facturi"));
    // The invoice window lists the user's month.
    EXPECT_EQ(program->billing().host().invoiceFolder(), userFolder / "Facturi");
}

TEST_F(ZelvoriProgramTest, AConnectionTakenOverStartsTheProgramList) {
    std::ofstream(home.path() / "progs", std::ios::binary)
        << "/opt/mail/mailer|True\r\n/opt/news/reader|False\r\n";
    store.setStartup("startexplorer", "false");
    connectionUp();
    startProgram();  // the connection is already up: it is taken over
    ASSERT_TRUE(program->session().lineConnected());
    const std::vector<std::string> mailer{"/opt/mail/mailer"};
    EXPECT_EQ(std::count(launcher.started.begin(), launcher.started.end(), mailer), 1);
    const std::vector<std::string> reader{"/opt/news/reader"};
    EXPECT_EQ(std::count(launcher.started.begin(), launcher.started.end(), reader), 0);
}

TEST_F(ZelvoriProgramTest, FriendsAreAskedForOnlyDuringASessionAndGoGreyAtItsEnd) {
    std::ofstream(install.path() / "prieteni", std::ios::binary) << "ana\r\nbob\r\n";
    store.setStartup("presenceaddress", "http://127.0.0.1:9");
    store.setStartup("checktime", "1");
    startProgram();
    ASSERT_EQ(program->friends().count(), 2);
    // No session: the automatic check asks nobody.
    timers.advance(61'000);
    EXPECT_TRUE(fetcher.urls.empty());

    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(3000);  // the session starts; the next check is a minute away
    ASSERT_TRUE(program->session().lineConnected());
    timers.advance(2800 + 1000 +
                   test::FakeTimerService::kCoarseWaitMs);  // the connection is confirmed
    ASSERT_TRUE(program->session().sessionRunning());
    EXPECT_TRUE(fetcher.urls.empty());
    timers.advance(60'000 - 3800);
    ASSERT_EQ(fetcher.urls.size(), 1u);
    EXPECT_EQ(fetcher.urls[0], "http://127.0.0.1:9/online?u=ana&m=j");
    ASSERT_TRUE(fetcher.answerOk("ONLINE"));
    ASSERT_TRUE(fetcher.answerOk("NOT ONLINE"));
    const auto* ystate0 = program->window().findChild<QLabel*>("ystate(0)");
    ASSERT_TRUE(ystate0);
    EXPECT_EQ(ystate0->toolTip(), "ONLINE");
    EXPECT_TRUE(program->friends().friends()[0].online);

    lineDrops();
    timers.advance(3000);
    ASSERT_FALSE(program->session().sessionRunning());
    EXPECT_FALSE(program->friends().friends()[0].online);
    EXPECT_EQ(ystate0->toolTip(), "OFFLINE");
}

TEST_F(ZelvoriProgramTest, TheMainTickHandsTheHotKeysToTheDialer) {
    startProgram();
    timers.advance(1000);
    EXPECT_TRUE(ras.dials.empty());
    heldKey = "F11";  // dial the last account
    timers.advance(1000);
    ASSERT_EQ(ras.dials.size(), 1u);
    EXPECT_EQ(ras.dials[0].entryName, "Demo");
    heldKey = "F12";  // hang up
    timers.advance(1000);
    EXPECT_FALSE(ras.hungUp.empty());
}

TEST_F(ZelvoriProgramTest, AMonthThatEndedWhileNobodyWatchedIsClosedAndShownAtStart) {
    store.setStartup("curentmonth", "Februarie");
    test::writeMonthFile(
        install.path() / "Facturi", "Februarie 2026",
        {test::sessionLine("02.02.2026 10:00:00", "00:10:00", "0.5", "eur", "Demo")});
    startProgram();
    EXPECT_EQ(store.get(S, "curentmonth"), "Martie");
    ASSERT_FALSE(files.appends.empty());
    EXPECT_EQ(files.appends.back().file, install.path() / "Facturi" / "Februarie 2026");
    // The warning first, the month's invoice once it is answered.
    const auto warnings = boxesUp("E timpul sa vezi factura!");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0]->windowTitle(), "Oh,nu se poate...");
    InvoiceWindow& invoice = program->billing().views().invoiceWindow();
    EXPECT_FALSE(invoice.isVisible());
    answer(warnings[0]);
    EXPECT_TRUE(boxesUp("E timpul").empty());
    EXPECT_TRUE(invoice.isVisible());
    EXPECT_EQ(invoice.windowTitle(), "Februarie 2026");
}

// Another program (or the user) set the recorded month back while Zelvori
// ran: the session start closes the month the store names, with the store's
// totals, and the month in memory is left open.
TEST_F(ZelvoriProgramTest, TheSessionStartClosesTheRecordedMonthNotTheOneInMemory) {
    const auto folder = install.path() / "Facturi";
    test::writeMonthFile(folder, "Februarie 2026",
                         {test::sessionLine("02.02.2026 10:00:00", "00:10:00", "0.5", "eur")});
    test::writeMonthFile(folder, "Martie 2026",
                         {test::sessionLine("01.03.2026 10:00:00", "00:10:00", "0.2", "eur")});
    startProgram();
    store.setStartup("curentmonth", "Februarie");
    store.setStartup("totalsumdol", "0.5");
    store.setStartup("totaltime", "0:10:00");
    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(3000);  // the session starts
    ASSERT_TRUE(program->session().lineConnected());
    EXPECT_EQ(store.get(S, "curentmonth"), "Martie");
    const auto read = [&](const char* name) {
        std::ifstream in(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string february = read("Februarie 2026");
    EXPECT_TRUE(
        february.ends_with(summaryBlock("Suma totala: 0.5 €....Timp total conectat: 0:10:00")))
        << february;
    EXPECT_EQ(read("Martie 2026").find("Suma totala"), std::string::npos);

    lineDrops();
    timers.advance(3000);
    const std::string march = read("Martie 2026");
    EXPECT_EQ(march.find("Suma totala"), std::string::npos) << march;
    EXPECT_NE(march.find("02.03.2026 10:00:0"), std::string::npos) << march;
}

// A month's file that has reached what its readers take gets no more lines:
// the session waits as one the disk refused, and the strip says why.
TEST_F(ZelvoriProgramTest, ASessionThatFindsItsMonthFullIsToldToTheUser) {
    const auto march = install.path() / "Facturi" / "Martie 2026";
    test::writeMonthFile(march.parent_path(), "Martie 2026", {});
    std::filesystem::resize_file(march, kInvoiceFileMaxBytes);
    startProgram();
    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(3000 + 2800 + 1000 + test::FakeTimerService::kCoarseWaitMs + 70'000);
    lineDrops();
    timers.advance(1000);
    ASSERT_FALSE(program->session().lineConnected());
    const std::string told =
        "Factura nu a putut fi scrisa: " + march.string() + ": " + invoiceFullReason();
    EXPECT_EQ(text("Label26").toStdString(), told);
    ASSERT_EQ(desktop.sent.size(), 1u);
    EXPECT_EQ(desktop.sent[0].second, told);
    EXPECT_EQ(std::filesystem::file_size(march), kInvoiceFileMaxBytes);
    EXPECT_EQ(store.get(S, "totalsumdol"), "0");  // counted once it is written
}

TEST_F(ZelvoriProgramTest, TheTariffOfTheLastAccountSetsTheStripsCurrency) {
    std::string week;
    for (int i = 0; i < 7; ++i) week += "|00-23-060  100\r\n";
    std::ofstream(install.path() / "Tarife" / "Lei.txt", std::ios::binary) << week;
    bindTariff(store, "Demo", "Lei.txt");
    store.setStartup("state", "$");
    startProgram();
    EXPECT_EQ(text("Label37"), "lei");
    EXPECT_TRUE(boxesUp().empty());
}

TEST_F(ZelvoriProgramTest, ATariffThatCannotBeLoadedIsToldToTheUser) {
    bindTariff(store, "Demo", "$Missing.txt");
    startProgram();
    const auto boxes = boxesUp("Missing");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->icon(), QMessageBox::Critical);
    // Over the strip, where the window manager centres it, not at a corner of
    // the screen; and it holds nobody up.
    EXPECT_EQ(boxes[0]->parentWidget(), &program->window());
    EXPECT_FALSE(boxes[0]->isModal());
    // The start-up went on past it: the line is followed and the options loaded.
    EXPECT_EQ(store.get(S, "online"), "false");
}

TEST_F(ZelvoriProgramTest, TheInvoicesWarningIsShownOverTheStrip) {
    startProgram();
    ASSERT_TRUE(boxesUp().empty());
    program->invoiceView().showSeeInvoiceWarning();
    const auto boxes = boxesUp();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->parentWidget(), &program->window());
    EXPECT_FALSE(boxes[0]->isModal());
}

// The boxes a session's start may raise: it goes on while they are up, and
// a call that ends meanwhile, or a second one, is written all the same.
struct StartBox {
    const char* name;
    // Made true after start-up, as a change while the program runs would be.
    std::function<void(SettingsStore&)> cause;
    const char* text;
};
void PrintTo(const StartBox& box, std::ostream* os) {
    *os << box.name;
}

class BoxAtTheSessionStart : public ZelvoriProgramTest,
                             public ::testing::WithParamInterface<StartBox> {
protected:
    void callComesUp() {
        connectionUp();
        lineReports(ras::callstate::kConnected);
    }
    // Two minutes of call, then the line drops; its end is seen.
    void callEnds() {
        timers.advance(2800 + 1000 + test::FakeTimerService::kCoarseWaitMs + 120'000);
        lineDrops();
        timers.advance(3000);
    }
};

TEST_P(BoxAtTheSessionStart, ACallThatEndsWhileTheBoxIsUpIsWritten) {
    startProgram();
    GetParam().cause(store);
    callComesUp();
    const bool heldUp = whileBoxUp(
        GetParam().text, [&] { timers.advance(3000); }, [&] { callEnds(); });
    EXPECT_FALSE(heldUp) << "the session start waited for the box";
    EXPECT_FALSE(program->session().lineConnected());
    EXPECT_EQ(store.get(S, "oprit"), "true");
    const auto lines = sessionLinesIn("Martie 2026");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("|00:02:"), std::string::npos) << lines[0];
}

TEST_P(BoxAtTheSessionStart, ASecondCallWhileTheBoxIsUpRaisesNoSecondBoxAndIsWritten) {
    startProgram();
    GetParam().cause(store);
    callComesUp();
    whileBoxUp(
        GetParam().text, [&] { timers.advance(3000); },
        [&] {
            callEnds();
            GetParam().cause(store);  // the next start finds the same
            callComesUp();
            timers.advance(3000);
            EXPECT_EQ(boxesUp(GetParam().text).size(), 1u);
            callEnds();
        });
    EXPECT_TRUE(boxesUp(GetParam().text).empty());
    EXPECT_EQ(sessionLinesIn("Martie 2026").size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxAtTheSessionStart,
    ::testing::Values(StartBox{"MissingTariff",
                               [](SettingsStore& s) { bindTariff(s, "Demo", "$Missing.txt"); },
                               "$Missing.txt nu exista!!!"},
                      // The month recorded is the last one: the start turns it and says so.
                      StartBox{"MonthChange",
                               [](SettingsStore& s) { s.setStartup("curentmonth", "Februarie"); },
                               "E timpul sa vezi factura!"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(ZelvoriProgramTest, TheWindowChangesFormWithTheSession) {
    store.setStartup("showonconect", "true");
    store.setStartup("startminimize", "true");
    startProgram();
    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(3000 + 2800 + 1000 + test::FakeTimerService::kCoarseWaitMs);  // confirmed
    ASSERT_TRUE(program->session().sessionRunning());
    EXPECT_TRUE(program->window().miniWindowShown());
    EXPECT_FALSE(program->window().isVisible());

    lineDrops();
    timers.advance(3000);
    // No notification area offscreen: the strip comes back.
    EXPECT_FALSE(program->window().miniWindowShown());
    EXPECT_TRUE(program->window().isVisible());
}

TEST_F(ZelvoriProgramTest, TheConnectButtonSaysWhatAPressWouldDo) {
    store.setStartup("direct", "false");
    store.setStartup("showonconect", "false");  // the strip stays through the session
    startProgram();
    ImageButton* conect = program->window().button("conect");
    EXPECT_EQ(conect->toolTip(), "Alege contul");
    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(3000 + 2800 + 1000 + test::FakeTimerService::kCoarseWaitMs);  // confirmed
    EXPECT_EQ(conect->toolTip(), "Deconecteaza");
    lineDrops();
    timers.advance(3000);
    EXPECT_EQ(conect->toolTip(), "Alege contul");

    // In direct mode the idle tooltip names the account, found when the pointer comes.
    store.setStartup("direct", "true");
    QTest::mouseMove(conect, QPoint(5, 5));
    EXPECT_EQ(conect->toolTip(), "Conecteaza la Demo");
}

TEST_F(ZelvoriProgramTest, TheStatisticsStayOpenOverTheAccountPanel) {
    store.setStartup("direct", "false");  // the connect button opens the account panel
    startProgram();
    StripWindow& strip = program->window();
    auto* panel = strip.findChild<QWidget*>("dun");
    auto* statistics = strip.findChild<QWidget*>("status");
    QTest::mouseClick(strip.button("conect"), Qt::LeftButton, {}, QPoint(5, 5));
    timers.advance(1000);
    ASSERT_TRUE(panel->isVisible());

    QTest::mouseClick(strip.button("Image17"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(statistics->isVisible());
    // The refreshes that follow keep what the user chose last.
    timers.advance(3000);
    EXPECT_TRUE(statistics->isVisible());
    EXPECT_FALSE(panel->isVisible());
    // And the connect button opens the panel again.
    QTest::mouseClick(strip.button("conect"), Qt::LeftButton, {}, QPoint(5, 5));
    timers.advance(1000);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(statistics->isVisible());
}

TEST_F(ZelvoriProgramTest, TheSessionStartReloadsTheSettingsIntoTheStrip) {
    startProgram();
    store.remove(S, "pingtime");       // deleted while the program ran
    store.setStartup("state", "lei");  // changed by another program
    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(3000);  // the session starts
    EXPECT_FALSE(store.get(S, "pingtime").empty());
    EXPECT_EQ(text("Label37"), "lei");
}

TEST_F(ZelvoriProgramTest, TheConnectButtonSaysDeconecteazaFromTheCallsStartOn) {
    store.setStartup("direct", "false");
    store.setStartup("showonconect", "false");
    startProgram();
    ImageButton* conect = program->window().button("conect");
    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(3000);  // the session starts; the connection is confirmed later
    ASSERT_TRUE(program->session().lineConnected());
    ASSERT_FALSE(program->session().sessionRunning());
    EXPECT_EQ(conect->toolTip(), "Deconecteaza");
    // The pointer over it lights it and leaves what a press does: hang up.
    // (Two moves: a pointer already at a place is not moved there again.)
    QTest::mouseMove(conect, QPoint(2, 2));
    QTest::mouseMove(conect, QPoint(5, 5));
    EXPECT_TRUE(conect->isLit());
    EXPECT_EQ(conect->toolTip(), "Deconecteaza");
    timers.advance(2800 + 1000 + test::FakeTimerService::kCoarseWaitMs);  // confirmed
    ASSERT_TRUE(program->session().sessionRunning());
    QTest::mouseMove(conect, QPoint(7, 7));
    EXPECT_EQ(conect->toolTip(), "Deconecteaza");
    EXPECT_TRUE(conect->isLit());
}

QCheckBox* box(ZelvoriProgram& p, const char* name) {
    return p.window().findChild<QCheckBox*>(name);
}

TEST_F(ZelvoriProgramTest, TheStartAndEachSessionStartLoadTheOptions) {
    store.setStartup("autoupdate", "true");
    store.setStartup("cc", "true");  // dial the last account at start
    store.setStartup("direct", "false");
    startProgram();
    EXPECT_TRUE(box(*program, "Check11")->isChecked());
    // The dial at start ticks its box and dials.
    EXPECT_TRUE(box(*program, "Check13")->isChecked());
    ASSERT_EQ(ras.dials.size(), 1u);
    EXPECT_FALSE(box(*program, "Check4")->isChecked());

    // Changed from a terminal while the program runs: shown at the session's start.
    store.setStartup("autoupdate", "false");
    store.setStartup("remember", "true");
    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(3000);
    EXPECT_FALSE(box(*program, "Check11")->isChecked());
    EXPECT_TRUE(box(*program, "Check1")->isChecked());
}

TEST_F(ZelvoriProgramTest, TheDirectOptionReachesTheDialerAtOnce) {
    store.setStartup("direct", "false");
    startProgram();
    StripWindow& strip = program->window();
    QTest::mouseClick(strip.button("options"), Qt::LeftButton, {}, QPoint(4, 4));
    auto* tab = strip.findChild<QLabel*>("Conectare_but");
    QTest::mouseClick(tab, Qt::LeftButton, {}, QPoint(4, 4));
    QCheckBox* check4 = box(*program, "Check4");
    QTest::mouseClick(check4, Qt::LeftButton, {}, QPoint(6, check4->height() / 2));
    EXPECT_EQ(store.get(S, "direct"), "true");
    EXPECT_EQ(strip.button("conect")->toolTip(), "Conecteaza la Demo");
    // The connect button now dials at once instead of opening the account panel.
    QTest::mouseClick(strip.button("conect"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(ras.dials.size(), 1u);
}

TEST_F(ZelvoriProgramTest, AFirstRunKeepsTheModemsCommandAndStartsWithTheDesktop) {
    store.setStartup("runed", "0");
    const std::string modem =
        "SYSTEM\\CurrentControlSet\\Control\\Class\\"
        "{4D36E96D-E325-11CE-BFC1-08002BE10318}\\0000";
    reg->setValue(RegRoot::HKEY_LOCAL_MACHINE, modem, "UserInit", RegValue(std::string("&F1")));
    startProgram();
    EXPECT_EQ(store.get(S, "backup"), "&F1");
    EXPECT_EQ(store.get(S, "onstart"), "true");
    EXPECT_TRUE(box(*program, "Check5")->isChecked());
    EXPECT_TRUE(std::filesystem::exists(home.path() / "config" / "autostart" / "zelvori.desktop"));
}

// The money warnings on screen, by real clicks on the pop-up `mesaj`.
class WarningWindowTest : public ZelvoriProgramTest {
protected:
    WarningWindowTest() {
        store.setStartup("notificare", "true");
        store.setStartup("vizuala", "true");
        store.setStartup("audio", "false");
        store.setStartup("showonconect", "false");  // the strip stays through the session
    }

    // The session starts and is confirmed, half a second off its clock's seconds.
    void confirmedSession() {
        startProgram();
        connectionUp();
        lineReports(ras::callstate::kConnected);
        timers.advance(3000 + 2800 + 1000 + test::FakeTimerService::kCoarseWaitMs + 500);
        ASSERT_TRUE(program->session().sessionRunning());
    }

    WarningPopup* popup() { return program->warningView().popup(); }
    bool popupShown() { return popup() != nullptr && popup()->isVisible(); }
    QString popupText(const char* name) { return popup()->findChild<QLabel*>(name)->text(); }
};

TEST_F(WarningWindowTest, TheMonthLimitPopUpStaysUntilDismissedAndComesBackAtTheNextPulse) {
    store.setStartup("tip", "lasumatotala");
    store.setStartup("lasumatotala", "0.01");  // reached by the first pulse
    store.setStartup("stayontop", "true");
    confirmedSession();
    EXPECT_TRUE(program->window().isVisible());
    ASSERT_TRUE(popupShown());
    EXPECT_EQ(popup()->objectName(), "mesaj");
    EXPECT_EQ(popupText("F"), "ATENTIE! Ati depasit suma de ");
    EXPECT_EQ(popupText("suma"), "0.06 lei ");  // 0.01 x 1.19 x 4.9
    EXPECT_TRUE(popup()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(popup()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(program->window().windowFlags() & Qt::WindowStaysOnTopHint);

    struct Dismissal {
        const char* how;
        std::function<void(WarningPopup*)> act;
    } dismissals[] = {
        {"double click", [](WarningPopup* p) { QTest::mouseDClick(p, Qt::LeftButton); }},
        {"click on F",
         [](WarningPopup* p) {
             QTest::mouseClick(p->findChild<QLabel*>("F"), Qt::LeftButton, {}, QPoint(3, 3));
         }},
        {"click on suma",
         [](WarningPopup* p) {
             QTest::mouseClick(p->findChild<QLabel*>("suma"), Qt::LeftButton, {}, QPoint(3, 3));
         }},
    };
    // Not dismissed, it stays through the next pulse: 1.3 s past it now.
    timers.advance(57'000);
    for (const Dismissal& d : dismissals) {
        SCOPED_TRACE(d.how);
        ASSERT_TRUE(popupShown());
        d.act(popup());
        EXPECT_FALSE(popupShown());
        timers.advance(57'000);  // the month is still over the limit, but it was dismissed
        EXPECT_FALSE(popupShown());
        timers.advance(3000);  // the next pulse
        EXPECT_TRUE(popupShown());
    }
    // Dismissed, it gives the top back to the strip that gave way to it.
    QTest::mouseDClick(popup(), Qt::LeftButton);
    EXPECT_TRUE(program->window().windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(std::count(sounds.played.begin(), sounds.played.end(), install.path() / "alerta.mp3"),
              0);
}

TEST_F(WarningWindowTest, TheStepPopUpBlinksAndFollowsTheMouse) {
    store.setStartup("tip", "lasuma");
    store.setStartup("lasuma", "0");  // every pulse
    confirmedSession();
    ASSERT_TRUE(popupShown());
    EXPECT_EQ(popupText("F"), "Ati ajuns la suma de");
    EXPECT_EQ(popupText("suma"), "0.05 lei");  // 0.0583 lei reached

    // Image1 blinks on an 800 ms timer that runs while the pop-up is shown.
    QLabel* image1 = popup()->findChild<QLabel*>("Image1");
    QTimer* blink = popup()->findChild<QTimer*>();
    ASSERT_NE(blink, nullptr);
    EXPECT_EQ(blink->interval(), 800);
    EXPECT_TRUE(blink->isActive());
    const bool lit = image1->isVisible();
    QTimerEvent tick(blink->timerId());
    QCoreApplication::sendEvent(blink, &tick);
    EXPECT_NE(image1->isVisible(), lit);
    QCoreApplication::sendEvent(blink, &tick);
    EXPECT_EQ(image1->isVisible(), lit);

    // Dragged with the left button.
    const QPoint before = popup()->pos();
    QTest::mousePress(popup(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(popup(), QPoint(45, 25));
    QTest::mouseRelease(popup(), Qt::LeftButton, {}, QPoint(45, 25));
    EXPECT_EQ(popup()->pos(), before + QPoint(40, 20));
    EXPECT_TRUE(popupShown());

    QTest::mouseDClick(popup(), Qt::LeftButton);
    EXPECT_FALSE(popupShown());
    EXPECT_FALSE(blink->isActive());
}

// While the strip is out of sight (the mini window instead) each warning
// also goes to the desktop's notifications; by sound it plays "sunet".
TEST_F(WarningWindowTest, WithTheStripHiddenTheDesktopHearsTheWarningToo) {
    store.setStartup("vizuala", "false");
    store.setStartup("audio", "true");
    store.setStartup("tip", "lasuma");
    store.setStartup("lasuma", "0");
    store.setStartup("sunet", "/home/ana/alerta.mp3");
    confirmedSession();
    EXPECT_TRUE(desktop.sent.empty());  // the strip is on screen
    program->window().showMiniWindow();
    ASSERT_FALSE(program->window().isVisible());
    timers.advance(60'000);
    ASSERT_EQ(desktop.sent.size(), 1u);
    EXPECT_EQ(desktop.sent[0].second, "Ati ajuns la suma de 0.11 lei");
    EXPECT_EQ(std::count(sounds.played.begin(), sounds.played.end(), "/home/ana/alerta.mp3"), 2);
    EXPECT_FALSE(popupShown());
}

// The connect sound when the session starts, the disconnect sound when it
// ends, the click of the invoice button, `options` and `auto`; the sound
// stops when the program ends.
TEST_F(ZelvoriProgramTest, TheSessionAndTheButtonsThatClickAreHeard) {
    store.setStartup("soundconnect", (install.path() / "connect.wav").string());
    store.setStartup("sounddisconnect", "/home/ana/Sunete/la revedere.wav");
    startProgram();
    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(3000);
    EXPECT_EQ(sounds.played, std::vector<std::filesystem::path>{install.path() / "connect.wav"});
    lineDrops();
    ASSERT_EQ(sounds.played.size(), 2u);
    EXPECT_EQ(sounds.played[1], "/home/ana/Sunete/la revedere.wav");

    QTest::mouseClick(program->window().button("viewlog"), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(sounds.played.size(), 3u);
    EXPECT_EQ(sounds.played[2], install.path() / "click.wav");

    // `options` and `auto` click too, with either mouse button on `auto`.
    QTest::mouseClick(program->window().button("options"), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(program->window().button("auto"), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(std::count(sounds.played.begin(), sounds.played.end(), install.path() / "click.wav"),
              3);
    EXPECT_TRUE(program->window().closeButton());
    EXPECT_EQ(sounds.stops, 1);
}

// A connect sound chosen in the options: listened to through the program's
// player before it is chosen, and heard at the next session start.
TEST_F(ZelvoriProgramTest, TheConnectSoundChosenInTheOptionsIsHeard) {
    test::TempDir music;
    const auto mine = music.path() / "salut la conectare.wav";
    std::ofstream(mine) << "RIFF";
    startProgram();
    StripWindow& strip = program->window();
    auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4)); };
    click(strip.button("options"));
    click(strip.findChild<QLabel*>("Interfata_but"));
    // The delivered sound, from the first run's defaults.
    EXPECT_EQ(store.get(S, "soundconnect"), (install.path() / "connect.wav").string());
    EXPECT_TRUE(box(*program, "Check2")->isChecked());

    strip.optionsPanel()->runSoundChooser = [&](SoundChooser& c) {
        c.show();
        c.listenButton()->setFocus();
        c.selectFile(QString::fromStdString(mine.string()));
        QTest::mouseClick(c.listenButton(), Qt::LeftButton);
        QTest::mouseClick(c.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open),
                          Qt::LeftButton);
        return c.result();
    };
    click(strip.button("sndcon"));
    ASSERT_FALSE(sounds.played.empty());
    EXPECT_EQ(sounds.played.back(), mine);
    EXPECT_EQ(store.get(S, "soundconnect"), mine.string());

    connectionUp();
    lineReports(ras::callstate::kConnected);
    timers.advance(3000);
    EXPECT_EQ(sounds.played.back(), mine);
    EXPECT_EQ(std::count(sounds.played.begin(), sounds.played.end(), mine), 2);
}

// The update check on the strip, over a transfer control the test answers.
class UpdateOnTheStripTest : public ZelvoriProgramTest {
protected:
    UpdateOnTheStripTest() {
        store.setStartup("webpageu", "https://site.example");
        store.setStartup("dolar", "4.97");
        store.setStartup("autoupdate", "false");
        // The strip stays in view on connect, with its options panel.
        store.setStartup("showonconect", "false");
    }
    void confirmedSession() {
        connectionUp();
        lineReports(ras::callstate::kConnected);
        timers.advance(3000 + 2800 + 1000 + test::FakeTimerService::kCoarseWaitMs);
        ASSERT_TRUE(program->session().sessionRunning());
    }
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4)); }
    QWidget* panelChild(const char* name) {
        return program->window().optionsPanel()->findChild<QWidget*>(name);
    }
    // Answers the four tariff files with 404 and the description with `text`.
    void answerCheck(const std::string& text) {
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(fakeFetcher.answerStatus(404));
        ASSERT_TRUE(fakeFetcher.answerOk(text));
    }

    test::FakeHttpFetcher& fakeFetcher = fetcher;
    const std::string description =
        "12\nhttps://new.example/\n5.10\nyes2.80 https://dl.example/zelvori-2.80.deb\n"
        "yes Quorvane Mail\nyes\nfirst news line\nsecond news line\n";
};

TEST_F(UpdateOnTheStripTest, Image16RunsTheCheckDuringASessionAndMsgShowsTheNews) {
    startProgram();
    StripWindow& strip = program->window();
    click(strip.button("options"));
    ImageButton* image16 = strip.findChild<ImageButton*>("Image16");
    QWidget* frame2 = panelChild("Frame2");
    ASSERT_TRUE(image16 && frame2);
    EXPECT_FALSE(image16->isEnabled()) << "no session";
    click(image16);
    EXPECT_TRUE(fakeFetcher.urls.empty());

    confirmedSession();
    EXPECT_TRUE(image16->isEnabled());
    EXPECT_FALSE(frame2->isVisible());
    click(image16);
    EXPECT_TRUE(frame2->isVisible());
    ASSERT_EQ(fakeFetcher.urls.size(), 1u);
    EXPECT_EQ(fakeFetcher.urls[0], "https://site.example/$Romtelecom_normal.txt");
    answerCheck(description);
    EXPECT_FALSE(frame2->isVisible());
    EXPECT_EQ(fakeFetcher.urls.size(), 5u);
    EXPECT_EQ(static_cast<QLineEdit*>(panelChild("dolar"))->text(), "5.10");
    EXPECT_EQ(store.get(S, "dolar"), "5.10");

    UpdateMessageWindow* msg = program->updateWindow();
    ASSERT_TRUE(msg);
    EXPECT_TRUE(msg->isVisible());
    EXPECT_EQ(msg->objectName(), "msg");
    EXPECT_EQ(msg->findChild<QLabel*>("textul1")->text(), "Da! A aparut versiunea 2.80");
    EXPECT_EQ(msg->findChild<QLabel*>("textul2")->text(),
              "Da. A aparut Quorvane Mail\n https://new.example/");
    auto* text1 = msg->findChild<QPlainTextEdit*>("Text1");
    EXPECT_TRUE(text1->isReadOnly());
    EXPECT_EQ(text1->toPlainText(), "first news line\nsecond news line\n");
    QWidget* download = msg->findChild<QWidget*>("DOWNLOAD");
    ASSERT_TRUE(download->isVisible());
    launcher.started.clear();
    store.setStartup("explorerpath", "\"/opt/My Browser/br\" --new-window");
    click(download);
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0],
              (std::vector<std::string>{"/opt/My Browser/br", "--new-window",
                                        "https://dl.example/zelvori-2.80.deb"}));

    // The same description again: nothing changes and no window comes.
    msg->hide();
    store.setStartup("dolar", "5.00");
    click(image16);
    answerCheck(description);
    EXPECT_FALSE(msg->isVisible());
    EXPECT_EQ(store.get(S, "dolar"), "5.00");
    EXPECT_EQ(fakeFetcher.urls.size(), 10u);
}

TEST_F(UpdateOnTheStripTest, TheSessionEndCancelsTheCheckAndHidesFrame2) {
    startProgram();
    click(program->window().button("options"));
    confirmedSession();
    click(panelChild("Image16"));
    ASSERT_TRUE(panelChild("Frame2")->isVisible());
    ASSERT_TRUE(fakeFetcher.answerStatus(404));
    lineDrops();
    timers.advance(3000);
    ASSERT_FALSE(program->session().lineConnected());
    EXPECT_EQ(fakeFetcher.cancels, 1);
    EXPECT_FALSE(fakeFetcher.busy());
    EXPECT_FALSE(panelChild("Frame2")->isVisible());
    EXPECT_FALSE(panelChild("Image16")->isEnabled());
    EXPECT_FALSE(program->updateCheck()->running());
    timers.advance(60'000);
    EXPECT_EQ(fakeFetcher.urls.size(), 2u);
}

TEST_F(UpdateOnTheStripTest, TheAutomaticCheckRunsOnEveryTenthRunWhenTicked) {
    // "runed" before the start; the start counts one run, the session start reads the next.
    struct Case {
        const char* autoupdate;
        const char* runed;
        bool checks;
    };
    for (const Case& c : {Case{"true", "9", true}, Case{"true", "8", false},
                          Case{"false", "9", false}, Case{"true", "19", true}}) {
        SCOPED_TRACE(std::string(c.autoupdate) + " " + c.runed);
        store.setStartup("autoupdate", c.autoupdate);
        store.setStartup("runed", c.runed);
        fakeFetcher.urls.clear();
        startProgram();
        timers.advance(3000);
        EXPECT_TRUE(fakeFetcher.urls.empty()) << "nothing before the connection";
        confirmedSession();
        EXPECT_EQ(fakeFetcher.urls.size(), c.checks ? 1u : 0u);
        EXPECT_EQ(program->updateCheck()->running(), c.checks);
        lineDrops();
        timers.advance(3000);
        program.reset();
        fakeFetcher.cancel();
    }
}

TEST_F(UpdateOnTheStripTest, NoWindowForADescriptionWithNothingPositive) {
    startProgram();
    confirmedSession();
    click(panelChild("Image16"));
    answerCheck("12\nhttps://new.example/\n5.10\nyes2.73 https://dl.example/z.deb\nno\nno\n");
    EXPECT_EQ(program->updateWindow(), nullptr);
    EXPECT_EQ(store.get(S, "last update"), "12");
}

}  // namespace
}  // namespace zelvori
