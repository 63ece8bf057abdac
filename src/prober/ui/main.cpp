// Kestrany: the connectivity prober that Zelvori starts for a session. It has
// no window; it runs on a Qt event loop only for its timers and the network.
// Started as `Kestrany --starter PID:START` (a process id and the start time
// the kernel gives it), it ends when that process ends, whatever ends it.
// With `--probe-only` it starts neither the browser nor the program list:
// Zelvori started them itself for a connection it took over.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "extras/ProgramList.h"
#include "platform/PosixProcessLauncher.h"
#include "platform/ProcessExitWatch.h"
#include "platform/ProcessIdentity.h"
#include "platform/Registry.h"
#include "platform/SingleInstanceLock.h"
#include "platform/SystemClock.h"
#include "platform/qt/QtHttpProber.h"
#include "platform/qt/QtTimerService.h"
#include "prober/Prober.h"
#include "settings/SettingsStore.h"

int main(int argc, char** argv) {
    using namespace zelvori;
    std::optional<ProcessIdentity> starter;
    bool probeOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--probe-only") == 0) {
            probeOnly = true;
        } else if (std::strcmp(argv[i], "--starter") == 0 && i + 1 < argc) {
            starter = ProcessIdentity::parse(argv[++i]);
            if (!starter) {
                std::fprintf(stderr, "Kestrany: --starter takes PID:START, not %s\n", argv[i]);
                return 64;
            }
        } else {
            std::fprintf(
                stderr,
                "Kestrany: unexpected %s (usage: Kestrany [--starter PID:START] [--probe-only])\n",
                argv[i]);
            return 64;
        }
    }
    // Watched from before anything else, so that no moment is left in which
    // the starter could end unseen.
    std::unique_ptr<ProcessExitWatch> starterWatch;
    if (starter) {
        starterWatch = std::make_unique<ProcessExitWatch>(*starter);
        // Started for a Zelvori that is already gone: nobody would ever ask it to end.
        if (!starterWatch->alive()) return 0;
    }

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
    Prober::Services services{settings, timers, http, launcher, ProgramList::defaultFile(), [] {
                                  QMetaObject::invokeMethod(QCoreApplication::instance(),
                                                            &QCoreApplication::quit,
                                                            Qt::QueuedConnection);
                              }};
    services.launchOnFirstSuccess = !probeOnly;
    if (starterWatch) {
        // Asked on the end check; the descriptor below tells at once where there is one.
        services.starterAlive = [&starterWatch] { return starterWatch->alive(); };
    }
    Prober prober(std::move(services));
    std::unique_ptr<QSocketNotifier> starterEnded;
    if (starterWatch && starterWatch->fd() >= 0) {
        starterEnded = std::make_unique<QSocketNotifier>(starterWatch->fd(), QSocketNotifier::Read);
        QObject::connect(starterEnded.get(), &QSocketNotifier::activated, [&] {
            starterEnded->setEnabled(false);
            prober.starterGone();
        });
    }
    prober.start();
    return QCoreApplication::exec();
}
