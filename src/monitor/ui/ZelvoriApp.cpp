#include "monitor/ui/ZelvoriApp.h"

#include <QEventLoop>
#include <QTimer>

#include "extras/ProgramLookup.h"
#include "monitor/FirstRunBlock.h"
#include "monitor/Regini.h"
#include "monitor/ui/OptionsPanel.h"
#include "monitor/ui/QtStartupDialogs.h"
#include "monitor/ui/StripWindow.h"

namespace zelvori {

ZelvoriApp::ZelvoriApp(Services services)
    : s_(std::move(services)), manual_(s_.assoc, s_.launcher) {
    window_ = std::make_unique<StripWindow>(s_.store, s_.host, s_.clock, manual_, s_.folders);
    window_->optionsPanel()->attach(s_.launcher, s_.timers, s_.assoc);
}

ZelvoriApp::~ZelvoriApp() {
    if (mainTimer_) s_.timers.stop(mainTimer_);
}

void ZelvoriApp::waitForFirstPaint() {
    // Input waits until start-up is over: the buttons need the line and the
    // accounts behind them. The time limit covers a window the desktop never exposes.
    QEventLoop loop;
    connect(window_.get(), &StripWindow::firstShown, &loop, &QEventLoop::quit);
    QTimer::singleShot(kFirstPaintWaitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void ZelvoriApp::start(bool hidden, StartupDialogs* dialogs) {
    SettingsStore& store = s_.store;
    StripWindow& w = *window_;
    if (!dialogs) {
        ownDialogs_ = std::make_unique<QtStartupDialogs>(w, store, s_.folders.installed);
        dialogs = ownDialogs_.get();
    }

    // The window's place, then shown or hidden in the notification area.
    w.setStayOnTopSetting(store.startup("stayontop"));
    w.placeFromSettings();
    if (hidden) {
        w.hideToTray();
    } else {
        w.show();
        if (s_.paintBeforeLine) waitForFirstPaint();
    }

    const StartupSeams& seams = s_.seams;
    if (seams.lineAndAccounts) seams.lineAndAccounts();
    if (seams.firstAccountGuide) seams.firstAccountGuide();

    FirstRunEnv env;
    env.programFolder = s_.folders.installed;
    env.userFolder = s_.folders.user;
    env.now = s_.clock.localNow();
    env.browserCommand = programForExtension(s_.assoc, "htm");
    if (firstRunDue(store)) {
        runFirstRunBlock(store, env, *dialogs);
    } else {
        restoreMissingDefaults(store, env);
    }

    // The decimal point stays "." without touching the system's locale: the
    // program writes and reads its amounts itself.
    if (seams.lastAccountTariff) seams.lastAccountTariff();

    ReginiSeams reginiSeams = seams.regini;
    if (!reginiSeams.openManual) {
        reginiSeams.openManual = [this] { manual_.openPdfOnly(s_.folders.installed); };
    }
    const ReginiResult r = regini(store, s_.clock.localNow(), s_.assoc, reginiSeams);
    w.applyRegini(r);
    w.applyStartupDisplays();
    w.loadOptions();
    if (seams.options) seams.options();
    w.refreshFigures();

    s_.host.startUpConnection();
    store.setStartup("online", "false");

    // The figures are also redrawn once a second, so that what moves with the
    // clock alone (the tariff interval's remaining time) moves when idle; the
    // session's own timers redraw them at every pulse and second of a session.
    // Coarse: it wakes with the display's seconds, never on its own.
    mainTimer_ = s_.timers.start(1000, [this] {
        if (s_.mainTick) s_.mainTick();
        window_->mainTick();
        window_->refreshFigures();
    });
    s_.timers.setCoarse(mainTimer_, true);
    if (s_.mainTick) s_.mainTick();
    window_->mainTick();
}

}  // namespace zelvori
