// Tempryn: sets the system clock from a time server, says so, and ends.

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "clocksync/Form1.h"
#include "clocksync/StreamMessages.h"
#include "clocksync/TemprynSettings.h"
#include "clocksync/ui/MessageBoxMessages.h"
#include "legacy/socket/TTOSock.h"
#include "platform/ClockSettimeSetter.h"
#include "platform/FallbackTimeSetter.h"
#include "platform/PosixSocketApi.h"
#include "platform/SingleInstanceLock.h"
#include "platform/SystemClock.h"
#include "platform/qt/QtFdWatcher.h"
#include "platform/qt/QtTimerService.h"
#include "platform/qt/TimedatedTimeSetter.h"

namespace {

enum ExitCode {
    kClockSet = 0,
    kClockSetFailed = 1,
    kBadReply = 2,
    kTimedOut = 3,
    kAlreadyRunning = 4,
    kTooFar = 5,
    kUsage = 64,
};

// Started hidden, the program may get no standard streams; keep descriptors
// 0 to 2 taken so that no socket or file lands on them.
void ensureStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) < 0) {
            const int opened = open("/dev/null", O_RDWR);
            if (opened > 2) close(opened);
        }
    }
}

bool haveDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0') {
        const std::string p = platform;
        // Nobody could see or close a box on these.
        return p.rfind("offscreen", 0) != 0 && p.rfind("minimal", 0) != 0;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

int exitCodeOf(zelvori::Form1::Outcome o) {
    using O = zelvori::Form1::Outcome;
    switch (o) {
        case O::ClockSet:
            return kClockSet;
        case O::ClockSetFailed:
            return kClockSetFailed;
        case O::TooFar:
            return kTooFar;
        case O::BadReply:
            return kBadReply;
        case O::TimedOut:
        case O::ServerClosed:
            return kTimedOut;
    }
    return kTimedOut;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zelvori;
    ensureStandardStreams();

    const auto cl = parseTemprynCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!cl.error.empty()) {
        std::cerr << "Tempryn: " << cl.error << "\n\n" << temprynUsage();
        return kUsage;
    }
    if (cl.help) {
        std::cout << temprynUsage();
        return 0;
    }

    SingleInstanceLock instance("Tempryn");
    if (instance.state() == SingleInstanceLock::State::HeldElsewhere) {
        std::cerr << "Tempryn: o altă copie rulează deja.\n";
        return kAlreadyRunning;
    }

    bool gui = haveDisplay() && !cl.settings.dryRun;
    std::unique_ptr<QCoreApplication> app;
    if (gui) {
        // A display that is named but cannot be reached must not abort the
        // program before it has done its work: fall back to no display.
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        if (platform == nullptr || *platform == '\0') {
            const char* wayland = std::getenv("WAYLAND_DISPLAY");
            setenv(
                "QT_QPA_PLATFORM",
                wayland != nullptr && *wayland != '\0' ? "wayland;xcb;offscreen" : "xcb;offscreen",
                1);
        }
        app = std::make_unique<QApplication>(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        gui = QGuiApplication::platformName() != QStringLiteral("offscreen");
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    SystemClock clock;
    QtTimerService timers(clock);
    QtFdWatcher watcher;
    PosixSocketApi api(watcher);
    TTOSockShared shared(api);
    TTOSock Winsock11(shared);

    ClockSettimeSetter direct;
    TimedatedTimeSetter timedated;
    FallbackTimeSetter setter(direct, timedated);

    MessageBoxMessages boxes;
    StreamMessages toStderr(std::cerr, "Tempryn");
    StreamMessages toStdout(std::cout, "Tempryn");
    UserMessages& messages = cl.settings.dryRun
                                 ? static_cast<UserMessages&>(toStdout)
                                 : (gui ? static_cast<UserMessages&>(boxes) : toStderr);

    Form1 form(clock, timers, Winsock11, setter, messages, cl.settings);
    form.onEnd = [&cl](Form1::Outcome o) {
        if (o == Form1::Outcome::BadReply) {
            std::cerr
                << "Tempryn: răspunsul serverului nu are 4 octeți; ceasul nu a fost schimbat.\n";
        } else if (o == Form1::Outcome::TimedOut) {
            std::cerr << "Tempryn: niciun răspuns de la " << cl.settings.server << ":"
                      << cl.settings.port << " în timpul limită.\n";
        } else if (o == Form1::Outcome::ServerClosed) {
            std::cerr << "Tempryn: serverul " << cl.settings.server << ":" << cl.settings.port
                      << " a închis legătura fără să răspundă; ceasul nu a fost schimbat.\n";
        }
        const int code = exitCodeOf(o);
        // Queued: the form may end before the event loop has started.
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [code] { QCoreApplication::exit(code); });
    };
    form.Form_Load();
    return QCoreApplication::exec();
}
