// Zelvori: the strip window that times and prices dial-up sessions.

#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "monitor/InstallFolder.h"
#include "monitor/SessionHost.h"
#include "monitor/SettingsStore.h"
#include "monitor/ui/StripWindow.h"
#include "monitor/ui/ZelvoriApp.h"
#include "platform/InstallDir.h"
#include "platform/Registry.h"
#include "platform/SingleInstance.h"
#include "platform/SpawnProgramStarter.h"
#include "platform/SystemClock.h"
#include "platform/XdgFileTypeLookup.h"
#include "platform/qt/QtTimerService.h"

namespace {

// Milliseconds since the kernel started this process (10 ms resolution), or -1.
double msSinceProcessStart() {
    std::ifstream in("/proc/self/stat");
    std::string line;
    if (!std::getline(in, line)) return -1;
    const auto close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    // Field 3 (state) is the first after the name; start time is field 22.
    for (int i = 3; i < 22; ++i) rest >> field;
    unsigned long long startTicks = 0;
    if (!(rest >> startTicks)) return -1;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 -
            static_cast<double>(startTicks) / hz) * 1000.0;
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
    SingleInstance instance("Zelvori");
    if (instance.state() == SingleInstance::State::HeldByOther) {
        auto opened = Registry::openDefault();
        if (!opened.registry) {
            std::fprintf(stderr, "Zelvori: %s\n", opened.error.c_str());
            return 1;
        }
        SettingsStore store(*opened.registry);
        store.setStartup("showme", "true");
        return 0;
    }
    if (instance.state() == SingleInstance::State::Unavailable) {
        std::fprintf(stderr, "Zelvori: cannot make the lock file %s; not checking for a "
                             "running copy.\n", instance.lockFile().c_str());
    }

    QApplication app(argc, argv);
    // Qt takes the user's locale for the C library too; amounts are written
    // and parsed with "." whatever the desktop's language.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Zelvori");
    QApplication::setQuitOnLastWindowClosed(false);

    const std::filesystem::path folder = installDir();
    if (!isInstallationFolder(folder)) {
        QMessageBox::critical(nullptr, "Zelvori", QString::fromUtf8(kInstallFolderMessage.data()));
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
    XdgFileTypeLookup lookup;
    SpawnProgramStarter starter;
    NoLineSessionHost host;

    ZelvoriApp zelvori({store, clock, timers, lookup, starter, host, folder});
    StripWindow& window = zelvori.window();
    QObject::connect(&window, &StripWindow::exitRequested, &app,
                     [](int code) { QCoreApplication::exit(code); });
    // The desktop session may not end while a session is being timed.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [&host](QSessionManager& manager) {
                         if (host.sessionRunning() && manager.allowsInteraction()) {
                             manager.cancel();
                         }
                     });
    if (measure) {
        QObject::connect(&window, &StripWindow::firstShown, &app, [mainEntry] {
            const auto sinceMain = std::chrono::duration<double, std::milli>(
                std::chrono::steady_clock::now() - mainEntry);
            std::printf("startup: window shown %.0f ms after process start, %.1f ms after main\n",
                        msSinceProcessStart(), sinceMain.count());
            std::fflush(stdout);
        });
    }
    zelvori.start(hidden);
    return app.exec();
}
