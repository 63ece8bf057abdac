// The session side on NetworkManager: the program's own session monitor, its
// dialer and its account panel's steps, on the NetworkManager line, against
// python3-dbusmock's NetworkManager (extended by tests/data's template) on a
// private bus the test starts, never the machine's own. The session's time is
// the fake clock's; only the bus's messages are waited for, with a deadline.

#include "platform/qt/NetworkManagerLine.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "../MonitorHome.h"
#include "ChildProcess.h"
#include "CliRunner.h"
#include "FakeClock.h"
#include "FakeProcessLauncher.h"
#include "FakeTimerService.h"
#include "FileText.h"
#include "RecordingInvoiceView.h"
#include "TempDir.h"
#include "dialup/AccountManager.h"
#include "dialup/DialController.h"
#include "dialup/EntryForm.h"
#include "legacy/apitimer/ModApiTimer.h"
#include "monitor/SessionMonitor.h"
#include "platform/PosixDurableFiles.h"
#include "platform/Registry.h"
#include "tariff/TariffBinding.h"

namespace zelvori {
namespace {
using namespace ras;

// QCoreApplication keeps references to argc and argv, so both are static and outlive the call. The
// object is made at the first call, shared by every test in the process and never deleted, which
// keeps its destructor out of the static teardown at exit.
QCoreApplication& qtLoop() {
    static int argc = 1;
    static char name[] = "networkmanager_line_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

const QString kNm = QStringLiteral("org.freedesktop.NetworkManager");

// The profile's settings as NetworkManager keeps them.
QMap<QString, QVariantMap> profileSettings(QDBusConnection& bus, const QString& path) {
    const QDBusMessage reply = bus.call(
        QDBusMessage::createMethodCall(
            kNm, path, "org.freedesktop.NetworkManager.Settings.Connection", "GetSettings"),
        QDBus::Block, 10'000);
    // An error reply has no settings, so a deleted profile reads as an empty map; the test below
    // takes that as proof of the deletion. NetworkManager itself leaves secrets out of
    // GetSettings, but the mock includes them, which is how the passwords can be compared.
    if (reply.arguments().isEmpty()) return {};
    return qdbus_cast<QMap<QString, QVariantMap>>(reply.arguments().front());
}

class NetworkManagerLineTest : public ::testing::Test {
protected:
    // The application object has to exist before SetUp() opens the D-Bus connections, since Qt
    // delivers their signals through its event loop.
    NetworkManagerLineTest() { qtLoop(); }

    void SetUp() override {
        const auto r = test::runProcess(
            {"/usr/bin/dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::istringstream in(r.out);
        std::getline(in, address_);
        in >> busPid_;
        ASSERT_FALSE(address_.empty());
        // The mock takes this bus for the system bus.
        setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
        startMock();
        control_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromStdString(address_), "nm-test-control"));
        ASSERT_TRUE(control_->isConnected());
        ASSERT_TRUE(waitFor([this] {
            return control_->interface()->isServiceRegistered(kNm).value() || !mock_->running();
        }));
        ASSERT_TRUE(mock_->running()) << "python3-dbusmock ended (is it installed?)";

        modem_ = mockCall("AddModem", {"modem0", "ttyUSB0"}).toString();
        mockCall("AddProfile", {"Orange", "gsm", 0, "*99#"});
        mockCall("AddProfile", {"DSL", "pppoe", 0, ""});
        mockCall("AddProfile", {"Telefon", "bluetooth", 0, ""});
        mockCall("AddProfile", {"Hotspot", "802-11-wireless", 1, ""});  // marked metered
        mockCall("AddProfile", {"Acasa", "802-3-ethernet", 2, ""});     // not metered
        mockCall("AddProfile", {"Birou", "802-11-wireless", 0, ""});

        std::filesystem::create_directories(netDir_);
        test::prepareMonitorHome(*settings_, install_.path());
        for (const char* account : {"Orange", "DSL", "Hotspot", "Telefon"}) {
            bindTariff(*settings_, account, "$Romtelecom_normal.txt");
        }
        settings_->setStartup("direct", "false");
        settings_->setStartup("autodial", "false");

        lineBus_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromStdString(address_), "nm-test-line"));
        NetworkManagerLine::Options options;
        options.netClassDir = netDir_.string();
        options.linkAgeMs = [this](const std::string& name) {
            return name == "ppp0" ? ppp0Age_ : std::nullopt;
        };
        line_ = std::make_unique<NetworkManagerLine>(*lineBus_, clock_, options);
        line_->notice = [this](const std::string& text) { notices_.push_back(text); };
        log_ = std::make_unique<SessionLog>(*settings_, clock_, files_, install_.path() / "Facturi",
                                            invoiceView_);
        log_->loadFromStore();
        monitor_ = std::make_unique<SessionMonitor>(
            SessionMonitor::Services{clock_, timers_, api_, *settings_, *line_, *log_, modemLog_,
                                     launcher_, install_.path()});
        monitor_->openLine();
    }

    void TearDown() override {
        // Users go before what they use: the monitor was built on the line, and the line on
        // lineBus_. gtest runs this even when SetUp() failed partway, so each step also has to
        // cope with a pointer that was never set.
        monitor_.reset();
        line_.reset();
        mock_.reset();
        control_.reset();
        lineBus_.reset();
        // Dropping the QDBusConnection objects does not close a named connection, as Qt keeps it
        // under its name. Without these two calls the next test's connectToBus() would be handed
        // the connection to this test's dead bus, since it uses the same names.
        QDBusConnection::disconnectFromBus("nm-test-control");
        QDBusConnection::disconnectFromBus("nm-test-line");
        // The test matters: busPid_ is still -1 if the daemon never started, and kill() with -1
        // signals every process the user may signal, while 0 signals the test's own group.
        if (busPid_ > 0) kill(busPid_, SIGTERM);
        unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }

    void startMock() {
        mock_ = std::make_unique<test::ChildProcess>(std::vector<std::string>{
            "/usr/bin/python3", "-m", "dbusmock", "--system", "--template", NM_TEMPLATE});
        ASSERT_TRUE(mock_->started());
    }

    // Runs the event loop, as the program does, until the condition holds or
    // the deadline passes (a deadline only: nothing is measured).
    bool waitFor(const std::function<bool()>& done) {
        // The deadline is on the real clock, because the fake one stands still while messages are
        // awaited.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        QTimer look;  // wakes the loop to look at the condition
        // WaitForMoreEvents sleeps until something happens. Without this timer a message that
        // never comes would leave the loop asleep, with neither the condition nor the deadline
        // looked at again.
        look.start(10);
        QEventLoop loop;
        // The condition is tried before the deadline, so one that already holds returns true
        // without running the loop. It may run many times; some callers advance the fake timers in
        // it, and then the fake time that passes depends on the number of looks.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

    QVariant mockCall(const char* method, const QVariantList& args) {
        QDBusMessage call = QDBusMessage::createMethodCall(kNm, "/org/freedesktop",
                                                           "org.freedesktop.DBus.Mock", method);
        // The D-Bus type of each argument follows from the type inside its QVariant: an int, an
        // unsigned and a quint64 go out as three different types. That is why callers write 50u or
        // quint64(1000) where the mock expects those.
        call.setArguments(args);
        // QDBus::Block waits without running the event loop, so signals set off by the call reach
        // the line only when a later waitFor() or processEvents() runs it.
        const QDBusMessage reply = control_->call(call, QDBus::Block, 10'000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << method << ": " << reply.errorMessage().toStdString();
        // A method that returns nothing gives an invalid QVariant; only the callers that need a
        // path read the result.
        return reply.arguments().isEmpty() ? QVariant() : reply.arguments().front();
    }

    // The active connections NetworkManager lists.
    QStringList activePaths() {
        // Asked over the control connection and not through the line, so the tests can check what
        // the line did against what NetworkManager itself holds.
        QDBusMessage call = QDBusMessage::createMethodCall(
            kNm, "/org/freedesktop/NetworkManager", "org.freedesktop.DBus.Properties", "Get");
        call.setArguments({kNm, QStringLiteral("ActiveConnections")});
        const QDBusMessage reply = control_->call(call, QDBus::Block, 10'000);
        QStringList out;
        if (reply.arguments().isEmpty()) return out;
        // Properties.Get wraps its value in a variant, so the list is unpacked in two steps: the
        // variant first, then the array of object paths inside it.
        const QVariant v = reply.arguments().front().value<QDBusVariant>().variant();
        for (const QDBusObjectPath& p : qdbus_cast<QList<QDBusObjectPath>>(v)) {
            out << p.path();
        }
        return out;
    }

    QString waitForActivation() {
        QStringList paths;
        // The assignment inside the condition keeps the list that ended the wait. On a timeout the
        // result is an empty string, which the callers check before they use it.
        EXPECT_TRUE(waitFor([&] { return !(paths = activePaths()).isEmpty(); }));
        return paths.isEmpty() ? QString() : paths.front();
    }

    std::optional<ConnectionStatus> firstStatus() {
        std::vector<ConnectionInfo> conns;
        // No connection and a failed query both give nullopt, which reachesState() takes as "not
        // yet" and looks again.
        if (line_->enumConnections(conns) != 0 || conns.empty()) return std::nullopt;
        ConnectionStatus st;
        if (line_->connectionStatus(conns.front().handle, st) != 0) return std::nullopt;
        return st;
    }

    bool reachesState(ConnState state) {
        return waitFor([&] {
            const auto st = firstStatus();
            return st && st->state == state;
        });
    }

    int indexOf(const std::string& account) const {
        const auto& combo = view().combo;
        for (std::size_t i = 0; i < combo.size(); ++i) {
            if (combo[i] == account) return static_cast<int>(i);
        }
        return -1;
    }

    // The telephone button, the account in the panel, the panel's dial button.
    void dialFromPanel(const std::string& account) {
        // Goes through the same three steps as a user, so an account that the panel does not list
        // cannot be dialed by a test.
        monitor_->connectPressed(SessionHost::Button::Left);
        ASSERT_TRUE(view().panelVisible) << account;
        const int i = indexOf(account);
        ASSERT_GE(i, 0) << account;
        monitor_->selectAccount(i);
        monitor_->dialSelected();
    }

    const DialUpView& view() const { return *monitor_->dialView(); }

    // The dialer looks at the line at its own pace.
    void pollDialer() { timers_.advance(DialController::kStatusPollMs); }

    // How many invoice lines name the account.
    int invoiceLines(const std::string& account) {
        int n = 0;
        // With the error code given, a folder that does not exist yields an empty range in place
        // of an exception, so an account that was never billed counts as 0.
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(install_.path() / "Facturi", ec)) {
            std::istringstream text(test::fileText(e.path()));
            std::string line;
            while (std::getline(text, line)) {
                if (line.find(account) != std::string::npos) ++n;
            }
        }
        return n;
    }

    // A session comes up on the link and is running, started by the line.
    void comeUp(const QString& active) {
        // The address is waited for along with the connected state, because the two may arrive in
        // separate messages. Only after that does the fake time move: three seconds to start the
        // session, then long enough for the connection check to confirm it.
        mockCall("ActivationUp", {active, "ppp0", "10.64.0.2"});
        ASSERT_TRUE(waitFor([this] {
            std::vector<ConnectionInfo> conns;
            std::string ip;
            return monitor_->lineConnected() && line_->enumConnections(conns) == 0 &&
                   !conns.empty() && line_->ipAddress(conns.front().handle, ip) == 0;
        }));
        timers_.advance(3000);  // the session starts three seconds after the line
        ASSERT_TRUE(monitor_->sessionStartUtcMs().has_value());
        // The connection check confirms it once the session has settled, on
        // the whole second its coarse timer waits for.
        timers_.advance(ConnectionWatch::kRecheckMs + ConnectionWatch::kCheckMs +
                        test::FakeTimerService::kCoarseWaitMs);
        ASSERT_TRUE(monitor_->sessionRunning());
    }

    // ppp0 goes away with nobody to report it but the kernel: the session
    // ends when the line is next looked at, and is written once.
    void linkGoesDownAndIsWrittenOnce(const std::string& account) {
        linkExists(false);
        ASSERT_TRUE(waitFor([this] {
            timers_.advance(1000);
            return !monitor_->sessionRunning();
        }));
        for (int i = 0; i < 5; ++i) {
            timers_.advance(1000);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(invoiceLines(account), 1);
    }

    // The kernel's byte counters of the link's interface.
    void linkCounters(std::uint64_t sent, std::uint64_t received) {
        std::filesystem::create_directories(netDir_ / "ppp0" / "statistics");
        std::ofstream(netDir_ / "ppp0" / "statistics" / "tx_bytes") << sent << "\n";
        std::ofstream(netDir_ / "ppp0" / "statistics" / "rx_bytes") << received << "\n";
    }

    void linkExists(bool up) {
        // The lowest bit of the flags is the kernel's "interface is up" bit: 0x10d1 has it and
        // 0x1090 does not. Going down leaves ppp0 in place with new flags; it does not remove the
        // interface.
        std::filesystem::create_directories(netDir_ / "ppp0");
        std::ofstream(netDir_ / "ppp0" / "flags") << (up ? "0x10d1\n" : "0x1090\n");
    }

    std::string address_;
    // Stays -1 until the daemon has printed its pid; TearDown() depends on that.
    pid_t busPid_ = -1;
    std::unique_ptr<test::ChildProcess> mock_;
    std::unique_ptr<QDBusConnection> control_;
    std::unique_ptr<QDBusConnection> lineBus_;
    QString modem_;

    test::TempConfigHome home_;
    test::TempDir install_;
    test::TempDir sys_;
    std::filesystem::path netDir_ = sys_.path() / "net";
    std::unique_ptr<Registry> reg_ = Registry::openDefault().registry;
    std::unique_ptr<SettingsStore> settings_ = std::make_unique<SettingsStore>(*reg_);
    test::FakeClock clock_{LocalDateTime::fromDate(2026, 3, 2, 10, 0, 0)};
    test::FakeTimerService timers_{clock_};
    ModApiTimer api_{timers_};
    PosixDurableFiles files_;
    test::RecordingInvoiceView invoiceView_;
    test::FakeProcessLauncher launcher_;
    ModemLog modemLog_{*reg_};
    std::unique_ptr<NetworkManagerLine> line_;
    std::unique_ptr<SessionLog> log_;
    std::unique_ptr<SessionMonitor> monitor_;
    std::vector<std::string> notices_;
    // How long ago the kernel made ppp0's address, as the line asks it.
    std::optional<std::int64_t> ppp0Age_;
};

TEST_F(NetworkManagerLineTest, TheProfilesOfThePaidKindsAreTheAccounts) {
    std::vector<std::string> names;
    ASSERT_EQ(line_->enumEntries(names), 0);
    // The profiles were added as Orange, DSL, Telefon, Hotspot, and come back sorted by name. A
    // wireless or wired profile counts only when marked metered, so Hotspot is in, while Acasa
    // (marked not metered) and Birou (not marked) are out.
    EXPECT_EQ(names, (std::vector<std::string>{"DSL", "Hotspot", "Orange", "Telefon"}));
    EXPECT_EQ(view().combo, names);
    DialParams params;
    // Starts as true so that the false checked below can only have come from the call.
    bool stored = true;
    ASSERT_EQ(line_->getDialParams("Orange", params, stored), 0);
    EXPECT_EQ(params.phoneNumber, "*99#");
    EXPECT_EQ(params.userName, "web");
    EXPECT_FALSE(stored);  // the password stays with NetworkManager
    // The home network is no account: it is neither dialed nor hung up.
    RasHandle h = 0;
    params.entryName = "Acasa";
    EXPECT_EQ(line_->dial(params, h), err::kCannotFindEntry);
}

TEST_F(NetworkManagerLineTest, AProfileDialedFromThePanelComesUpThroughItsStatesAndIsTimed) {
    const std::int64_t dialedAt = clock_.utcNowMs();
    dialFromPanel("Orange");
    const QString active = waitForActivation();
    ASSERT_FALSE(active.isEmpty());
    EXPECT_TRUE(waitFor([this] { return view().display == "Se conecteaza"; }));

    const struct {
        unsigned deviceState;
        ConnState state;
        const char* text;
    } steps[] = {
        {40, ConnState::PortOpened, "Portul a fost deschis"},
        {60, ConnState::Authenticate, "Validare user / parola..."},
        {70, ConnState::Authenticated, "Autentificat!"},
    };
    for (const auto& s : steps) {
        mockCall("StepDevice", {modem_, s.deviceState});
        ASSERT_TRUE(reachesState(s.state)) << s.text;
        pollDialer();
        EXPECT_EQ(view().label26, s.text);
    }

    timers_.advance(2000);  // the dial takes its time
    // NetworkManager says "activated" 1.4 s after pppd gave ppp0 its address.
    ppp0Age_ = 1400;
    const std::int64_t upAt = clock_.utcNowMs() - 1400;
    comeUp(active);
    // The prober is started for the session, as on any line.
    ASSERT_FALSE(launcher_.started.empty());
    EXPECT_NE(launcher_.started.front().front().find("Kestrany"), std::string::npos);
    // Timed from the moment the connection came up (the dial before it is
    // no online time), not from a modem log.
    ASSERT_TRUE(monitor_->sessionStartUtcMs().has_value());
    // (to the second, as every line's connection time is read)
    EXPECT_NEAR(static_cast<double>(*monitor_->sessionStartUtcMs()),
                static_cast<double>(upAt + 3000), 500.0);
    EXPECT_GT(upAt, dialedAt);
    EXPECT_EQ(monitor_->session().accountName, "Orange");

    // The statistics grow, and the address is the link's. The bytes are the
    // link's own: the device below it has counted its whole life.
    mockCall("SetCounters", {modem_, quint64(7'000'000), quint64(9'000'000)});
    linkCounters(1000, 5000);
    ASSERT_TRUE(waitFor([this] {
        std::vector<ConnectionInfo> conns;
        ConnectionStatistics st;
        return line_->enumConnections(conns) == 0 && !conns.empty() &&
               line_->connectionStatistics(conns.front().handle, st) == 0 &&
               st.bytesReceived == 5000;
    }));
    timers_.advance(2000);
    auto traffic = monitor_->traffic();
    ASSERT_TRUE(traffic.has_value());
    EXPECT_EQ(traffic->address, "IP: 10.64.0.2");
    const std::string before = traffic->sessionReceived;
    linkCounters(3000, 90000);
    ASSERT_TRUE(waitFor([this, &before] {
        timers_.advance(TrafficRecord::kRecordMs);
        return monitor_->traffic()->sessionReceived != before;
    }));
    EXPECT_EQ(monitor_->traffic()->sessionReceived, "Primiti:  87.89 KB");
    // ppp0 gone a moment before NetworkManager says the connection ended:
    // its last counts stay.
    std::filesystem::remove_all(netDir_ / "ppp0" / "statistics");
    timers_.advance(TrafficRecord::kRecordMs);
    EXPECT_EQ(monitor_->traffic()->sessionReceived, "Primiti:  87.89 KB");
    linkCounters(3000, 90000);
    timers_.advance(60'000);
    EXPECT_EQ(monitor_->session().timeText.substr(0, 5), "00:01");

    // The telephone button hangs up: NetworkManager deactivates the profile
    // and the session ends once, with one invoice line.
    monitor_->connectPressed(SessionHost::Button::Left);
    ASSERT_TRUE(waitFor([this] { return !monitor_->sessionRunning(); }));
    EXPECT_TRUE(activePaths().isEmpty());
    for (int i = 0; i < 5; ++i) {
        timers_.advance(1000);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(invoiceLines("Orange"), 1);
    EXPECT_EQ(settings_->get(SettingsStore::kStartup, "ready"), "true");  // the prober's hand-shake
    EXPECT_EQ(view().display, "NECONECTAT");
}

TEST_F(NetworkManagerLineTest, AFailedActivationShowsItsTextAndErrorNumber) {
    const struct {
        unsigned deviceReason;
        unsigned activeReason;
        int error;
        const char* text;
        bool peerAnswered = false;  // pppd made its PPP interface
    } cases[] = {
        {23, 3, 676, "Linia telefonica este ocupata!"},  // modem busy
        // A refused PPP login, as NetworkManager 1.42 reports it: pppd
        // closed the link (13) and the device went with it (3).
        {13, 3, 691, "User sau parola incorecta!", true},
        // pppd's end reached NetworkManager first: the same refused login.
        {14, 3, 691, "User sau parola incorecta!", true},
        // No PPPoE server answered: pppd ended without a link (14).
        {14, 3, 718, "Timeout !"},
        {25, 3, 718, "Timeout !"},                  // no carrier
        {28, 3, 602, "Portul este deja deschis!"},  // the modem held by another
        {24, 3, 680, ""},                           // no dial tone: named, not shown
        {0, 6, 718, "Timeout !"},                   // the activation timed out
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        dialFromPanel("Orange");
        const QString active = waitForActivation();
        ASSERT_FALSE(active.isEmpty());
        mockCall("StepDevice", {modem_, 50u});
        ASSERT_TRUE(reachesState(ConnState::ConnectDevice));
        std::vector<ConnectionInfo> conns;
        ASSERT_EQ(line_->enumConnections(conns), 0);
        ASSERT_EQ(conns.size(), 1u);
        const RasHandle h = conns.front().handle;
        if (c.peerAnswered) {
            mockCall("PppLinkAppears", {QString("ppp%1").arg(&c - cases)});
        }
        mockCall("ActivationFails", {active, c.deviceReason, c.activeReason});
        ConnectionStatus st;
        ASSERT_TRUE(waitFor([&] { return line_->connectionStatus(h, st) == 0 && st.error != 0; }));
        EXPECT_EQ(st.error, c.error);
        EXPECT_EQ(st.state, ConnState::Disconnected);
        pollDialer();
        EXPECT_EQ(view().label26, c.text);
        // The line's report of the call's end brings the strip back to idle.
        EXPECT_TRUE(waitFor([this] { return view().display == "NECONECTAT"; }));
        EXPECT_FALSE(monitor_->dialPending());
        // The dialer hung the failed dial up: nothing is left on the line.
        EXPECT_EQ(line_->connectionStatus(h, st), err::kInvalidHandle);
        timers_.advance(DialController::kFailureTextMs);
    }
    EXPECT_EQ(invoiceLines("Orange"), 0);
}

TEST_F(NetworkManagerLineTest, AConnectionBroughtUpByAnotherProgramIsTakenOver) {
    // nmcli, say: the profile is activated on the bus by someone else.
    QDBusMessage call = QDBusMessage::createMethodCall(kNm, "/org/freedesktop/NetworkManager", kNm,
                                                       "ActivateConnection");
    // Settings/1 is DSL, the second profile SetUp() adds. The path "/" for the device and for the
    // specific object leaves both choices to NetworkManager.
    call.setArguments(
        {QVariant::fromValue(QDBusObjectPath("/org/freedesktop/NetworkManager/Settings/1")),
         QVariant::fromValue(QDBusObjectPath("/")), QVariant::fromValue(QDBusObjectPath("/"))});
    const QDBusMessage reply = control_->call(call, QDBus::Block, 10'000);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // NetworkManager answers with the path of the new active connection, so there is no need to
    // wait for it as after a dial from the panel.
    const QString active = qdbus_cast<QDBusObjectPath>(reply.arguments().front()).path();
    comeUp(active);
    EXPECT_EQ(monitor_->session().accountName, "DSL");
    // Two minutes on top of the few seconds from comeUp() give 00:02.
    timers_.advance(120'000);
    EXPECT_EQ(monitor_->session().timeText.substr(0, 5), "00:02");

    // The other end hangs up.
    mockCall("DropLine", {active});
    ASSERT_TRUE(waitFor([this] { return !monitor_->sessionRunning(); }));
    for (int i = 0; i < 5; ++i) {
        timers_.advance(1000);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(invoiceLines("DSL"), 1);
}

TEST_F(NetworkManagerLineTest, NetworkManagerGoneMidSessionLeavesTheSessionTimedUntilTheLinkGoes) {
    dialFromPanel("Orange");
    const QString active = waitForActivation();
    ASSERT_FALSE(active.isEmpty());
    linkExists(true);
    comeUp(active);
    // Followed without NetworkManager by its interface, once the device's
    // properties have come: on a loaded machine they may come after the address.
    ASSERT_TRUE(waitFor([this] {
        std::vector<ConnectionInfo> conns;
        return line_->enumConnections(conns) == 0 && !conns.empty() &&
               conns.front().deviceName == "ppp0";
    }));
    timers_.advance(30'000);

    mock_.reset();  // NetworkManager leaves the bus
    ASSERT_TRUE(waitFor([this] { return !notices_.empty(); }));
    EXPECT_NE(notices_.front().find("NetworkManager"), std::string::npos);
    // The link is still up: the session goes on and is timed.
    for (int i = 0; i < 60; ++i) {
        timers_.advance(1000);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(monitor_->sessionRunning());
    EXPECT_EQ(monitor_->session().timeText.substr(0, 5), "00:01");
    EXPECT_EQ(invoiceLines("Orange"), 0);

    // The link goes down: the session ends and is written, once.
    linkGoesDownAndIsWrittenOnce("Orange");
}

TEST_F(NetworkManagerLineTest, NetworkManagerBackWithoutTheLinkLeavesItTimedUntilTheLinkGoes) {
    QString dslPath;
    const QDBusMessage listed =
        control_->call(QDBusMessage::createMethodCall(
                           kNm, "/org/freedesktop/NetworkManager/Settings",
                           "org.freedesktop.NetworkManager.Settings", "ListConnections"),
                       QDBus::Block, 10'000);
    ASSERT_FALSE(listed.arguments().isEmpty());
    for (const QDBusObjectPath& p :
         qdbus_cast<QList<QDBusObjectPath>>(listed.arguments().front())) {
        if (profileSettings(*control_, p.path())["connection"]["id"].toString() == "DSL") {
            dslPath = p.path();
        }
    }
    ASSERT_FALSE(dslPath.isEmpty());
    dialFromPanel("DSL");
    const QString active = waitForActivation();
    ASSERT_FALSE(active.isEmpty());
    linkExists(true);
    comeUp(active);
    ASSERT_TRUE(waitFor([this] {
        std::vector<ConnectionInfo> conns;
        return line_->enumConnections(conns) == 0 && !conns.empty() &&
               conns.front().deviceName == "ppp0";
    }));
    linkCounters(500, 7000);
    timers_.advance(30'000);
    ASSERT_EQ(monitor_->traffic()->sessionReceived, "Primiti:  6.84 KB");

    // NetworkManager ends and starts again. On its way out it clears the
    // device's IP interface; the new one lists no active connection and
    // holds the device as disconnected, while the old pppd keeps ppp0 up.
    QDBusMessage clear = QDBusMessage::createMethodCall(kNm, modem_, "org.freedesktop.DBus.Mock",
                                                        "UpdateProperties");
    clear.setArguments({QStringLiteral("org.freedesktop.NetworkManager.Device"),
                        QVariantMap{{"IpInterface", QString()}}});
    ASSERT_EQ(control_->call(clear, QDBus::Block, 10'000).type(), QDBusMessage::ReplyMessage);
    std::filesystem::create_directories(netDir_ / "ttyUSB0" / "statistics");
    std::ofstream(netDir_ / "ttyUSB0" / "statistics" / "tx_bytes") << "90\n";
    std::ofstream(netDir_ / "ttyUSB0" / "statistics" / "rx_bytes") << "90\n";
    mock_.reset();
    ASSERT_TRUE(waitFor([this] { return !notices_.empty(); }));
    startMock();
    ASSERT_TRUE(waitFor([this] { return notices_.size() >= 2; }));
    EXPECT_NE(notices_.back().find("din nou"), std::string::npos);
    // The new one numbers its objects afresh: the home network's profile,
    // brought up on loopback, gets the paths the dialed profile and its
    // connection had. It is not the session's.
    mockCall("AddModem", {"eth0", "eth0"});
    QString home;
    for (int i = 0; i < 8 && home != dslPath; ++i) {
        home = mockCall("AddProfile", {"Acasa", "802-3-ethernet", 2, ""}).toString();
    }
    ASSERT_EQ(home, dslPath);
    QDBusMessage up = QDBusMessage::createMethodCall(kNm, "/org/freedesktop/NetworkManager", kNm,
                                                     "ActivateConnection");
    up.setArguments({QVariant::fromValue(QDBusObjectPath(home)),
                     QVariant::fromValue(QDBusObjectPath("/")),
                     QVariant::fromValue(QDBusObjectPath("/"))});
    const QDBusMessage upReply = control_->call(up, QDBus::Block, 10'000);
    ASSERT_EQ(upReply.type(), QDBusMessage::ReplyMessage) << upReply.errorMessage().toStdString();
    const QString homeActive = qdbus_cast<QDBusObjectPath>(upReply.arguments().front()).path();
    EXPECT_EQ(homeActive, active);
    std::filesystem::create_directories(netDir_ / "lo" / "statistics");
    std::ofstream(netDir_ / "lo" / "flags") << "0x9\n";
    std::ofstream(netDir_ / "lo" / "statistics" / "tx_bytes") << "3000\n";
    std::ofstream(netDir_ / "lo" / "statistics" / "rx_bytes") << "3000\n";
    mockCall("ActivationUp", {homeActive, "lo", "127.0.0.2"});
    for (int i = 0; i < 30; ++i) {
        timers_.advance(1000);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(monitor_->sessionRunning());
    EXPECT_EQ(monitor_->session().timeText.substr(0, 5), "00:01");
    EXPECT_EQ(invoiceLines("DSL"), 0);
    // NetworkManager cannot end what it does not hold.
    std::vector<ConnectionInfo> conns;
    ASSERT_EQ(line_->enumConnections(conns), 0);
    ASSERT_EQ(conns.size(), 1u);
    EXPECT_EQ(line_->hangUp(conns.front().handle), err::kNotSupported);
    // Still the link's bytes, counted on: not the device's below it.
    linkCounters(600, 9000);
    timers_.advance(TrafficRecord::kRecordMs);
    EXPECT_EQ(monitor_->traffic()->sessionReceived, "Primiti:  8.79 KB");

    // pppd ends: the session is written, once.
    linkGoesDownAndIsWrittenOnce("DSL");
}

TEST_F(NetworkManagerLineTest, AConnectionFoundUpIsDatedByItsInterfaceAndCountsOnlyItsBytes) {
    dialFromPanel("DSL");
    const QString active = waitForActivation();
    ASSERT_FALSE(active.isEmpty());
    linkExists(true);
    comeUp(active);
    mockCall("SetCounters", {modem_, quint64(2'100'000), quint64(2'200'000)});
    linkCounters(40, 60);

    // A second program starts while the connection is up: the kernel made
    // ppp0's address 22 s ago.
    NetworkManagerLine::Options options;
    options.netClassDir = netDir_.string();
    std::vector<std::string> asked;
    options.linkAgeMs = [&asked](const std::string& name) -> std::optional<std::int64_t> {
        asked.push_back(name);
        return name == "ppp0" ? std::optional<std::int64_t>(22'000) : std::nullopt;
    };
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(address_), "nm-2");
    {
        NetworkManagerLine later(bus, clock_, options);
        std::vector<ConnectionInfo> conns;
        ASSERT_EQ(later.enumConnections(conns), 0);
        ASSERT_EQ(conns.size(), 1u);
        EXPECT_EQ(conns.front().deviceName, "ppp0");
        EXPECT_EQ(asked, std::vector<std::string>{"ppp0"});
        ConnectionStatistics st;
        ASSERT_EQ(later.connectionStatistics(conns.front().handle, st), 0);
        EXPECT_EQ(st.connectDurationMs, 22'000u);
        EXPECT_EQ(st.bytesSent, 40u);
        EXPECT_EQ(st.bytesReceived, 60u);
        // ppp0 has no speed of its own; the device below it tells its.
        EXPECT_EQ(st.bitsPerSecond, 0u);
        std::filesystem::create_directories(netDir_ / "ttyUSB0");
        std::ofstream(netDir_ / "ttyUSB0" / "speed") << "100\n";
        ASSERT_EQ(later.connectionStatistics(conns.front().handle, st), 0);
        EXPECT_EQ(st.bitsPerSecond, 100'000'000u);
    }
    QDBusConnection::disconnectFromBus("nm-2");
}

TEST_F(NetworkManagerLineTest, TheToolSaysWhichLineIsUsedWithItsAccountsAndConnections) {
    dialFromPanel("Orange");
    const QString active = waitForActivation();
    ASSERT_FALSE(active.isEmpty());
    comeUp(active);

    // A value inherited from the shell would decide the choice, and "auto" would not be tested.
    unsetenv("ZELVORI_LINE");
    // The tool is a separate process. It finds the private bus through the environment set in
    // SetUp().
    auto r = test::runProcess({ZELVORI_CLI, "line"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "line: networkmanager (auto: NetworkManager answers on the system bus)");
    for (const char* row :
         {"  DSL  pppoe\n", "  Hotspot  802-11-wireless (metered)\n", "  Orange  gsm\n",
          "  Telefon  bluetooth\n", "  Orange  gsm  ppp0  10.64.0.2  up\n"}) {
        EXPECT_NE(r.out.find(row), std::string::npos) << row << r.out;
    }
    EXPECT_EQ(r.out.find("Acasa"), std::string::npos) << r.out;

    // The setting, then the environment, pick the simulated line.
    settings_->setStartup("line", "linesim");
    r = test::runProcess({ZELVORI_CLI, "line"});
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "line: linesim (chosen by the setting Startup/line)");
    // The setting and the environment are made to disagree, so the answer shows that the
    // environment wins.
    settings_->setStartup("line", "networkmanager");
    setenv("ZELVORI_LINE", "linesim", 1);
    r = test::runProcess({ZELVORI_CLI, "line"});
    // Cleared as soon as the tool has run, or it would also decide the last case here and any
    // later test in the process.
    unsetenv("ZELVORI_LINE");
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "line: linesim (chosen by ZELVORI_LINE)");

    // With NetworkManager gone, auto falls back to the simulated line.
    settings_->setStartup("line", "auto");
    mock_.reset();
    // Once the line has noticed the loss, the name is off the bus, and the tool cannot still find
    // NetworkManager there. The bus itself keeps running.
    ASSERT_TRUE(waitFor([this] { return !notices_.empty(); }));
    r = test::runProcess({ZELVORI_CLI, "line"});
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "line: linesim (auto: NetworkManager does not answer on the system bus)");
}

TEST_F(NetworkManagerLineTest, TheAccountPanelWritesNetworkManagerProfiles) {
    AccountManager& accounts = *monitor_->accountManager();
    EntryForm form;
    form.name = "Vodafone";
    form.phoneNumber = "*99***1#";
    form.userName = "internet";
    form.password = "pw-secret-1";
    // An empty string means success; a refusal comes back as the text for the user.
    EXPECT_EQ(accounts.newAccount(std::optional(form)), "");
    ASSERT_NE(std::find(view().combo.begin(), view().combo.end(), "Vodafone"), view().combo.end());
    const QString path = "/org/freedesktop/NetworkManager/Settings/6";
    auto settings = profileSettings(*control_, path);
    EXPECT_EQ(settings["connection"]["id"].toString(), "Vodafone");
    EXPECT_EQ(settings["connection"]["type"].toString(), "gsm");
    EXPECT_EQ(settings["gsm"]["number"].toString(), "*99***1#");
    EXPECT_EQ(settings["gsm"]["username"].toString(), "internet");
    // The password went to NetworkManager, and to none of our files.
    EXPECT_EQ(settings["gsm"]["password"].toString(), "pw-secret-1");
    // Flag 0 makes NetworkManager the keeper of the password, so it does not ask an agent for it
    // at each dial.
    EXPECT_EQ(settings["gsm"]["password-flags"].toUInt(), 0u);
    for (const auto& e : std::filesystem::recursive_directory_iterator(home_.path())) {
        if (!e.is_regular_file()) continue;
        EXPECT_EQ(test::fileText(e.path()).find("pw-secret-1"), std::string::npos) << e.path();
    }

    // Edited: a new number; an empty password keeps the one NetworkManager has.
    accounts.select(static_cast<int>(
        std::find(view().combo.begin(), view().combo.end(), "Vodafone") - view().combo.begin()));
    form.phoneNumber = "*99#";
    form.password.clear();
    EXPECT_EQ(accounts.editAccount(std::optional(form)), "");
    // The map is a copy taken at the time of the call, so it is fetched again after each change.
    settings = profileSettings(*control_, path);
    EXPECT_EQ(settings["gsm"]["number"].toString(), "*99#");
    EXPECT_EQ(settings["gsm"]["password"].toString(), "pw-secret-1");

    // Renamed, then deleted.
    EXPECT_EQ(line_->renameEntry("Vodafone", "Voda"), 0);
    // A rename changes the id only; the profile keeps its object path.
    EXPECT_EQ(profileSettings(*control_, path)["connection"]["id"].toString(), "Voda");
    std::vector<std::string> names;
    line_->enumEntries(names);
    EXPECT_NE(std::find(names.begin(), names.end(), "Voda"), names.end());
    EXPECT_EQ(line_->deleteEntry("Voda"), 0);
    EXPECT_TRUE(profileSettings(*control_, path).isEmpty());

    // A PPPoE profile has a user and a password, and no number to ask for.
    EntryForm dsl;
    dsl.name = "DSL";
    dsl.userName = "abonat";
    dsl.password = "pw-secret-2";
    EXPECT_EQ(accounts.entryFormError(dsl, false), "");
    accounts.select(static_cast<int>(std::find(view().combo.begin(), view().combo.end(), "DSL") -
                                     view().combo.begin()));
    EXPECT_EQ(accounts.editAccount(std::optional(dsl)), "");
    settings = profileSettings(*control_, "/org/freedesktop/NetworkManager/Settings/1");
    EXPECT_EQ(settings["pppoe"]["username"].toString(), "abonat");
    EXPECT_EQ(settings["pppoe"]["password"].toString(), "pw-secret-2");

    // A new account without a number is a PPPoE profile.
    EntryForm fibra = dsl;
    // Copied from the DSL form, so it has the user name abonat and an empty phone number, and the
    // empty number is what makes it a PPPoE profile.
    fibra.name = "Fibra";
    fibra.password = "pw-secret-3";
    EXPECT_EQ(accounts.newAccount(std::optional(fibra)), "");
    ASSERT_NE(std::find(view().combo.begin(), view().combo.end(), "Fibra"), view().combo.end());
    // The new profile is looked up by its id among all of them, as its number is not assumed after
    // the deletion above.
    const QDBusMessage listed =
        control_->call(QDBusMessage::createMethodCall(
                           kNm, "/org/freedesktop/NetworkManager/Settings",
                           "org.freedesktop.NetworkManager.Settings", "ListConnections"),
                       QDBus::Block, 10'000);
    ASSERT_FALSE(listed.arguments().isEmpty()) << listed.errorMessage().toStdString();
    // The map still holds the DSL profile, whose type and user name are the ones expected for
    // Fibra. Left uncleared, it would satisfy those two checks even if Fibra were not found.
    settings.clear();
    for (const QDBusObjectPath& p :
         qdbus_cast<QList<QDBusObjectPath>>(listed.arguments().front())) {
        const auto candidate = profileSettings(*control_, p.path());
        if (candidate["connection"]["id"].toString() == "Fibra") settings = candidate;
    }
    EXPECT_EQ(settings["connection"]["type"].toString(), "pppoe");
    EXPECT_EQ(settings["pppoe"]["username"].toString(), "abonat");
    EXPECT_EQ(settings["pppoe"]["password"].toString(), "pw-secret-3");

    // Where polkit says no, the user is told why and nothing changes.
    mockCall("DenyChanges", {true});
    // The rest of the form is what was accepted for Vodafone, so the refusal can only be about the
    // right to change profiles.
    form.name = "Alt";
    const std::string refusal = accounts.newAccount(std::optional(form));
    EXPECT_NE(refusal.find("Nu aveti dreptul"), std::string::npos) << refusal;
    EXPECT_EQ(std::find(view().combo.begin(), view().combo.end(), "Alt"), view().combo.end());
    EXPECT_EQ(line_->renameEntry("Orange", "Portocala"), err::kAccessDenied);
    EXPECT_EQ(line_->deleteEntry("Orange"), err::kAccessDenied);
    line_->enumEntries(names);
    EXPECT_NE(std::find(names.begin(), names.end(), "Orange"), names.end());
}

}  // namespace
}  // namespace zelvori
