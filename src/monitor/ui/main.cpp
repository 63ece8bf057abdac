// Zelvori: the strip window that times and prices dial-up sessions.

#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "billing/ui/RomanianQtTexts.h"
#include "extras/ProgramList.h"
#include "monitor/InstallFolder.h"
#include "monitor/ui/HotKeyPoll.h"
#include "monitor/ui/RasEventPump.h"
#include "monitor/ui/StripWindow.h"
#include "monitor/ui/ZelvoriProgram.h"
#include "platform/DesktopTextEditor.h"
#include "platform/InstallDir.h"
#include "platform/PosixDurableFiles.h"
#include "platform/PosixProcessLauncher.h"
#include "platform/ProgramFolders.h"
#include "platform/Registry.h"
#include "platform/SingleInstanceLock.h"
#include "platform/SystemClock.h"
#include "platform/XdgFileTypeAssociations.h"
#include "platform/qt/DBusDesktopNotifier.h"
#include "platform/qt/NetworkManagerLine.h"
#include "platform/qt/QtFdWatcher.h"
#include "platform/qt/QtHttpFetcher.h"
#include "platform/qt/QtSoundPlayer.h"
#include "platform/qt/QtTimerService.h"
#include "platform/ras/LineReadingCache.h"
#include "platform/ras/LineSimClient.h"
#include "platform/ras/LineWithPppLinks.h"
#include "platform/ras/PppLinkWatcher.h"
#include "settings/LineChoice.h"
#include "settings/SettingsStore.h"

namespace {

struct ProcessTimes {
    double sinceStartMs = -1;  // wall time since the kernel started the process
    double cpuMs = -1;         // processor time used so far (user + system)
};

// From /proc/self/stat, 10 ms resolution.
ProcessTimes processTimes() {
    ProcessTimes t;
    std::ifstream in("/proc/self/stat");
    std::string line;
    if (!std::getline(in, line)) return t;
    const auto close = line.rfind(')');
    if (close == std::string::npos) return t;
    std::istringstream rest(line.substr(close + 2));
    // Field 3 (state) is the first after the name; utime and stime are fields
    // 14 and 15, the start time field 22.
    unsigned long long f[23] = {};
    std::string skip;
    for (int i = 3; i <= 22; ++i) {
        if (i == 3) {
            rest >> skip;
        } else if (!(rest >> f[i])) {
            return t;
        }
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
    t.sinceStartMs = (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 -
                      static_cast<double>(f[22]) / hz) *
                     1000.0;
    t.cpuMs = static_cast<double>(f[14] + f[15]) / hz * 1000.0;
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zelvori;
    const auto mainEntry = std::chrono::steady_clock::now();
    bool hidden = false;
    bool measure = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "start") == 0) hidden = true;
        if (std::strcmp(argv[i], "--measure-startup") == 0) measure = true;
    }

    // A copy already running is asked to show its window, and this one ends.
    SingleInstanceLock instance("Zelvori");
    if (instance.state() == SingleInstanceLock::State::HeldElsewhere) {
        auto opened = Registry::openDefault();
        if (!opened.registry) {
            std::fprintf(stderr, "Zelvori: %s\n", opened.error.c_str());
            return 1;
        }
        SettingsStore store(*opened.registry);
        store.setStartup("showme", "true");
        return 0;
    }
    if (instance.state() == SingleInstanceLock::State::Unavailable) {
        std::fprintf(stderr,
                     "Zelvori: cannot make the lock file %s; not checking for a "
                     "running copy.\n",
                     instance.file().c_str());
    }

    // The strip redraws a few small labels each second. With shared-memory
    // images Qt waits for the X server to finish with the last one before it
    // draws again, a round trip a second; plain images are sent one way.
    // Only this process goes without: the programs it starts keep theirs.
    const bool ownShmChoice = qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
    if (!ownShmChoice) qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    if (!ownShmChoice) qunsetenv("QT_XCB_NO_MITSHM");
    // Qt takes the user's locale for the C library too; amounts are written
    // and parsed with "." whatever the desktop's language.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Zelvori");
    // Ties the windows to the installed desktop entry and its icon (the
    // Wayland application id; X11 takes the class from the name above).
    QGuiApplication::setDesktopFileName("zelvori");
    QApplication::setQuitOnLastWindowClosed(false);
    if (!installRomanianQtTexts(app))
        std::fprintf(stderr, "Zelvori: the Romanian texts of the dialogs are missing.\n");

    const std::filesystem::path folder = installDir();
    if (!isInstallationFolder(folder)) {
        QMessageBox::critical(nullptr, "Zelvori", QString::fromUtf8(kInstallFolderMessage.data()));
        return 1;
    }
    // Installed for everyone, the user's files go to his own folder, made on
    // his first start; from the build folder everything stays beside the programs.
    const ProgramFolders folders = programFolders(folder);
    if (std::string error; !folders.shared() && !makeUserFolder(folders, error)) {
        QMessageBox::critical(nullptr, "Zelvori", QString::fromStdString(error));
        return 1;
    }

    auto opened = Registry::openDefault();
    if (!opened.registry) {
        QMessageBox::critical(nullptr, "Zelvori", QString::fromStdString(opened.error));
        return 1;
    }
    if (!opened.warning.empty()) std::fprintf(stderr, "Zelvori: %s\n", opened.warning.c_str());
    SettingsStore store(*opened.registry);

    SystemClock clock;
    QtTimerService timers(clock);
    XdgFileTypeAssociations fileTypes;
    PosixProcessLauncher launcher;
    ras::LineSimClient lineSim(launcher, clock);
    RasEventPump pump(lineSim);
    PosixDurableFiles durable;
    DesktopTextEditor editor(fileTypes, launcher, &timers);
    HotKeyPoll hotKeys;
    QtSoundPlayer sounds;
    DBusDesktopNotifier desktop;
    // The tariff files and the update description are small: 1 MB is plenty.
    QtHttpFetcher fetcher(QtHttpFetcher::Limits{30000, 1024 * 1024, 5});

    // The line the sessions are timed on: $ZELVORI_LINE, else the setting,
    // else NetworkManager when it answers on the system bus.
    const LineChoice choice = chooseLine(store, std::getenv("ZELVORI_LINE"));
    if (!choice.warning.empty()) std::fprintf(stderr, "Zelvori: %s.\n", choice.warning.c_str());
    std::unique_ptr<NetworkManagerLine> networkManager;
    if (choice.kind == LineKind::NetworkManager ||
        (choice.kind == LineKind::Auto &&
         NetworkManagerLine::answersOn(QDBusConnection::systemBus()))) {
        networkManager = std::make_unique<NetworkManagerLine>(QDBusConnection::systemBus(), clock);
        if (!networkManager->available()) {
            std::fprintf(stderr,
                         "Zelvori: NetworkManager does not answer on the system bus; its "
                         "connections are followed once it does.\n");
        }
        networkManager->notice = [&desktop](const std::string& text) {
            std::fprintf(stderr, "Zelvori: %s\n", text.c_str());
            desktop.notify("Zelvori", text);
        };
    }
    ras::RasService& chosenLine =
        networkManager ? static_cast<ras::RasService&>(*networkManager) : lineSim;
    // PPP links other programs bring up (pon, wvdial) are taken over beside either line.
    ras::PppLinkWatcher pppLinks(clock);
    QtFdWatcher linkReports;
    if (pppLinks.open()) {
        linkReports.watchReadable(pppLinks.fd(), [&pppLinks] { pppLinks.processEvents(); });
    } else {
        std::fprintf(stderr,
                     "Zelvori: the kernel's link reports cannot be read; PPP links "
                     "made by other programs are not seen.\n");
    }
    ras::LineWithPppLinks linesAndLinks(chosenLine, pppLinks, clock);
    // What the session's second asks of the line is read in one go.
    ras::LineReadingCache line(linesAndLinks, clock);
    const std::string lineName = networkManager ? "NetworkManager" : "linie simulata";
    // The benchmark's record of how late each pulse was paid.
    std::function<void(std::int64_t)> pulsePaid;
    if (const char* path = std::getenv("ZELVORI_PULSE_LOG"); path && *path) {
        if (std::FILE* pulseLog = std::fopen(path, "a")) {
            pulsePaid = [pulseLog](std::int64_t lateMs) {
                std::fprintf(pulseLog, "%lld\n", static_cast<long long>(lateMs));
                std::fflush(pulseLog);
            };
        }
    }

    ZelvoriProgram program({store,
                            *opened.registry,
                            clock,
                            timers,
                            line,
                            durable,
                            launcher,
                            fileTypes,
                            editor,
                            folders,
                            ProgramList::defaultFile(),
                            [&pump] { pump.follow(); },
                            hotKeys.available() ? std::function<std::string()>(
                                                      [&hotKeys] { return hotKeys.pressed(); })
                                                : std::function<std::string()>(),
                            pulsePaid,
                            InvoicePrinter(),
                            /*paintBeforeLine=*/true,
                            /*power=*/nullptr,
                            &sounds,
                            &desktop,
                            &fetcher,
                            lineName});
    StripWindow& window = program.window();
    if (measure) {
        QObject::connect(&window, &StripWindow::firstShown, &app, [mainEntry] {
            const auto sinceMain = std::chrono::duration<double, std::milli>(
                std::chrono::steady_clock::now() - mainEntry);
            const ProcessTimes t = processTimes();
            std::printf(
                "startup: window shown %.0f ms after process start, %.1f ms after main, "
                "%.0f ms of processor time\n",
                t.sinceStartMs, sinceMain.count(), t.cpuMs);
            std::fflush(stdout);
        });
    }
    program.start(hidden);
    return app.exec();
}
