// Kestrany: the connectivity prober that Zelvori starts for a session. It has
// no window; it runs on a Qt event loop only for its timers and the network.
#include <QCoreApplication>
#include <cstdio>

#include "extras/ProgramList.h"
#include "monitor/SettingsStore.h"
#include "platform/PosixProcessLauncher.h"
#include "platform/Registry.h"
#include "platform/SingleInstanceLock.h"
#include "platform/SystemClock.h"
#include "platform/qt/QtHttpProber.h"
#include "platform/qt/QtTimerService.h"
#include "prober/Prober.h"

int main(int argc, char** argv) {
    using namespace zelvori;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrany"));

    SingleInstanceLock lock("Kestrany");
    if (lock.state() == SingleInstanceLock::State::HeldElsewhere) return 0;
    if (lock.state() == SingleInstanceLock::State::Unavailable) {
        // Better two probers than none: the lock guards against a double launch only.
        std::fprintf(stderr, "Kestrany: cannot lock %s; running without the one-copy check\n",
                     lock.file().c_str());
    }

    auto opened = Registry::openDefault();
    if (!opened.registry) {
        std::fprintf(stderr, "Kestrany: cannot open the settings store: %s\n",
                     opened.error.c_str());
        return 1;
    }
    SettingsStore settings(*opened.registry);
    SystemClock clock;
    QtTimerService timers(clock);
    QtHttpProber http(static_cast<int>(Prober::kProbeTimeoutMs));
    PosixProcessLauncher launcher;
    // The loop ends through a queued call, after the timers stopped on the way
    // out have been released.
    Prober prober({settings, timers, http, launcher, ProgramList::defaultFile(), [] {
                       QMetaObject::invokeMethod(QCoreApplication::instance(),
                                                 &QCoreApplication::quit, Qt::QueuedConnection);
                   }});
    prober.start();
    return QCoreApplication::exec();
}
