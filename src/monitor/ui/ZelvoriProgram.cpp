/*
 * Joins the session monitor, the strip window, billing, the scheduler, warnings, friends and the
 * update check into one running program, mostly by filling their hooks with lambdas. The
 * constructor builds the parts and makes the connections; start() then runs the app's start-up
 * steps, which call back here through the seams. After that the app's one-second timer drives the
 * session side through mainTick(), before the window redraws. The hooks of the session monitor are
 * shared by several join steps, so the order of those steps matters: the update check wraps a hook
 * that the window step has set.
 */
#include "monitor/ui/ZelvoriProgram.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>
#include <iostream>

#include "dialup/ModemSpeed.h"
#include "extras/ProgramLaunch.h"
#include "extras/ProgramLookup.h"
#include "invoice/InvoiceFiles.h"
#include "monitor/FirstRunBlock.h"
#include "monitor/Regini.h"
#include "monitor/ui/AccountPanel.h"
#include "monitor/ui/FriendsFrame.h"
#include "monitor/ui/ImageButton.h"
#include "monitor/ui/OptionsPanel.h"
#include "monitor/ui/PowerOffWindow.h"
#include "monitor/ui/ProgramListPanel.h"
#include "monitor/ui/SchedulerPanel.h"
#include "monitor/ui/StatusPanel.h"
#include "monitor/ui/StripWindow.h"
#include "monitor/ui/UpdateMessageWindow.h"
#include "platform/qt/LogindPowerControl.h"
#include "tariff/TariffLoader.h"

namespace zelvori {

namespace {

// A power control from the services wins. Otherwise one is made and left in `own`, which must
// outlive the reference returned, since the countdown is built on it.
PowerControl& powerOf(const ZelvoriProgram::Services& s, std::unique_ptr<PowerControl>& own) {
    if (s.power) return *s.power;
    own = std::make_unique<LogindPowerControl>();
    return *own;
}

ZelvoriApp::Services appServices(const ZelvoriProgram::Services& s, SessionHost& host,
                                 StartupSeams seams, std::function<void()> mainTick) {
    // Filled by position: the order must follow the fields of ZelvoriApp::Services, whatever the
    // names here (`fileTypes` goes to `assoc`).
    return {s.store, s.clock,   s.timers,         s.fileTypes,         s.launcher,
            host,    s.folders, std::move(seams), std::move(mainTick), s.paintBeforeLine};
}

}  // namespace

// The initialisers lean on each other: monitor_ takes log_, modemLog_ and sessionTimers_,
// scheduler_ takes monitor_ and powerOff_, and app_ takes monitor_. Members are built in the order
// the class declares them, so that order must keep each one after what it uses. The seams and the
// tick given to app_ capture `this`, but ZelvoriApp's constructor only stores them; they run from
// start().
ZelvoriProgram::ZelvoriProgram(Services services)
    : s_(std::move(services)),
      log_(s_.store, s_.clock, s_.durable, invoiceFolder(s_.folders.user), invoiceView_),
      modemLog_(s_.registry),
      sessionTimers_(s_.timers),
      monitor_({s_.clock, s_.timers, sessionTimers_, s_.store, s_.line, log_, modemLog_,
                s_.launcher, s_.folders}),
      programs_(s_.programListFile),
      powerOff_(s_.timers, powerOf(s_, ownPower_)),
      scheduler_(s_.clock, s_.timers, s_.store, monitor_, powerOff_),
      app_(appServices(s_, monitor_, startupSeams(), [this] { mainTick(); })) {
    log_.loadFromStore();
    notices_.parent = [this] { return static_cast<QWidget*>(&window()); };
    invoiceView_.setBoxParent([this] { return static_cast<QWidget*>(&window()); });
    // The list is read again at each launch, so programs added or removed since start-up count at
    // the next connection.
    monitor_.hooks().launchOnConnect = [this] {
        programs_.load();
        launchOnConnect(s_.store, programs_.entries(), s_.launcher);
    };
    StripWindow& strip = window();
    invoiceView_.totalsChanged = [&strip] { strip.reloadTotals(); };
    strip.accountPanel()->setEditor(&s_.editor);
    strip.programListPanel()->attach(s_.launcher, s_.programListFile);
    billing_ = std::make_unique<StripBilling>(strip, s_.store, s_.clock, monitor_, s_.folders.user,
                                              s_.editor, s_.printer);
    billing_->host().tariffFolderList = tariffFolders(s_.folders);
    invoiceView_.showInvoice = [this](const std::string& name) { billing_->openInvoice(name); };
    // What could not be saved is told at once, on the strip and on the
    // desktop (the strip may be out of sight), never in a box that waits.
    const auto tell = [this](const std::string& text) {
        std::cerr << "Zelvori: " << text << "\n";
        monitor_.showNotice(text);
        if (s_.desktop) s_.desktop->notify("Zelvori", text);
    };
    invoiceView_.notice = tell;
    monitor_.hooks().notice = tell;
    // Comes before joinUpdateCheck(), which keeps the sessionEnded hook set here and calls it from
    // its own. Set the other way round, this step would overwrite the update check's hook.
    joinSessionToWindow();
    joinScheduler();
    joinWarningsAndSounds();
    joinFriends();
    joinUpdateCheck();
    joinApplication();
}

void ZelvoriProgram::joinScheduler() {
    monitor_.addWatcher(scheduler_);
    StripWindow& strip = window();
    // Must precede any reload: the strip's schedulerPanel() is null until a scheduler is attached,
    // and the `reloaded` hook below uses it unchecked.
    strip.attachScheduler(scheduler_, s_.timers);
    scheduler_.hooks().changed = [this, &strip] {
        strip.showSchedulerMarks(scheduler_.armed(), scheduler_.reachable());
    };
    scheduler_.hooks().reloaded = [&strip] { strip.schedulerPanel()->loadBoxes(); };
    // The default way to tell of a failed power-off. The `failed` hook looks this member up when
    // it is called, so a replacement set later takes effect, and an empty one shows nothing.
    powerOffFailed = [&strip](const std::string& text) {
        QMessageBox::critical(&strip, "Zelvori", QString::fromStdString(text));
    };
    PowerOffCountdown::Hooks& hooks = powerOff_.hooks();
    // The window is built at the first countdown and kept; `closed` only hides it, so later
    // countdowns use the same one.
    hooks.shown = [this](int secondsLeft) {
        if (!powerOffWindow_) powerOffWindow_ = std::make_unique<PowerOffWindow>(powerOff_);
        powerOffWindow_->showSecondsLeft(secondsLeft);
        powerOffWindow_->show();
        powerOffWindow_->raise();
    };
    hooks.closed = [this] {
        if (powerOffWindow_) powerOffWindow_->hide();
    };
    // A user who cancelled one shut-down is not surprised by the next: the
    // power-off is disarmed, and the box shows it, until he ticks it again.
    hooks.cancelled = [this] { scheduler_.setAutoClose(false); };
    hooks.failed = [this](const std::string& text) {
        if (powerOffFailed) powerOffFailed(text);
    };
}

ZelvoriProgram::~ZelvoriProgram() = default;

// Called while app_ is still being built, so nothing here may touch the window directly. The
// bodies run later, in ZelvoriApp::start(): line and accounts, account guide, last tariff, then
// regini and the options.
StartupSeams ZelvoriProgram::startupSeams() {
    StartupSeams seams;
    seams.lineAndAccounts = [this] {
        monitor_.openLine();
        followLine();
        programs_.load();
    };
    seams.firstAccountGuide = [this] { monitor_.firstAccountGuide(); };
    seams.lastAccountTariff = [this] { monitor_.loadLastAccountTariff(); };
    // The options load switches the modems' log on before any call is dialled.
    seams.options = [this] { monitor_.findModemLog(); };
    seams.regini = reginiSeams();
    return seams;
}

// Used both at start-up and by each settings reload. `openManual` stays unset here;
// ZelvoriApp::start() supplies its own for the start-up run.
ReginiSeams ZelvoriProgram::reginiSeams() {
    ReginiSeams seams;
    seams.monthTurnover = [this](MonthChange change) { turnMonth(change); };
    seams.firstRunModem = [this] { saveModemInitBackup(s_.store); };
    seams.startWithDesktop = [this] { window().optionsPanel()->tickStartWithDesktop(); };
    return seams;
}

void ZelvoriProgram::turnMonth(MonthChange change) {
    // The change was decided on the month the store records, which another
    // program may have set since the invoice side last read it: the month
    // closed, its sums and its time are the store's.
    log_.loadFromStore();
    if (change == MonthChange::StartDayReached)
        log_.closeMonthOnStartDay(monitor_.sessionRunning());
    if (change == MonthChange::MonthPassed) log_.closePassedMonth(monitor_.sessionRunning());
    // Read again so that the log goes on from what the store holds after the closing. A change of
    // neither kind above closes nothing and only reloads.
    log_.loadFromStore();
}

void ZelvoriProgram::followLine() {
    if (s_.followLine) s_.followLine();
}

// Run by the app's timer ahead of the window's own tick, and once at the end of start-up. The line
// is followed first, so the monitor works from its present state. Hot keys are polled here, at
// most one per tick; an empty string means none was pressed.
void ZelvoriProgram::mainTick() {
    followLine();
    monitor_.mainTick();
    if (s_.hotKeys) {
        const std::string key = s_.hotKeys();
        if (!key.empty()) monitor_.hotKeyPressed(key);
    }
}

void ZelvoriProgram::joinSessionToWindow() {
    StripWindow& strip = window();
    SessionMonitor::Hooks& hooks = monitor_.hooks();
    hooks.changed = [this, &strip] {
        followLine();
        strip.refreshFigures();
    };
    // Idle, the tooltip of `conect` names what a press would do now (the
    // account it dials in direct mode), worked out when the pointer comes.
    QObject::connect(strip.button("conect"), &ImageButton::hovered, &strip, [this, &strip] {
        monitor_.connectButtonHovered();
        strip.refreshDialView();
    });
    hooks.windowForm = [&strip](WindowForm form) { strip.applyWindowForm(form); };
    hooks.sessionEnded = [this, &strip] {
        // The window step runs before joinFriends() creates friends_, hence the null test that
        // follows.
        strip.sessionEnded();
        // Nobody is online once the line is gone, and the frame says so.
        if (friends_) friends_->sessionEnded();
    };
    hooks.reloadSettings = [this, &strip] {
        // A key deleted while the program ran reads as its default from here on.
        restoreMissingDefaults(
            s_.store, FirstRunEnv{s_.folders.installed, s_.clock.localNow(),
                                  programForExtension(s_.fileTypes, "htm"), s_.folders.user});
        // Same order as at start-up: missing defaults first, so that regini reads complete
        // settings, then its result and the options go to the strip. The log is read last, after
        // regini may have turned the month.
        const ReginiResult r = regini(s_.store, s_.clock.localNow(), s_.fileTypes, reginiSeams());
        // Kept for the automatic update check, which looks at it when a connection is confirmed.
        runCounter_ = r.runCounter;
        strip.applyRegini(r);
        strip.loadOptions();
        log_.loadFromStore();
    };
    hooks.pulsePaid = s_.pulsePaid;
    hooks.tariffLoaded = [&strip](bool euro) { strip.followTariff(euro); };
    hooks.tariffError = [this](const std::string& text) {
        notices_.show(QMessageBox::Critical, "Zelvori", QString::fromStdString(text));
    };
}

namespace {

// No sound player given: nothing is heard.
class SilentSoundPlayer final : public SoundPlayer {
public:
    void play(const std::filesystem::path&) override {}
    void stop() override {}
};

// One shared player, made on first use and kept until the program exits, so the references handed
// out stay valid for the objects that hold them.
SoundPlayer& silentSoundPlayer() {
    static SilentSoundPlayer silent;
    return silent;
}

}  // namespace

// Needs billing_ already made, as it sets the click sound on its host. The view is created before
// the warnings, which hold a reference to it.
void ZelvoriProgram::joinWarningsAndSounds() {
    SoundPlayer& sounds = s_.sounds ? *s_.sounds : silentSoundPlayer();
    warningView_ = std::make_unique<QtWarningView>(window());
    warnings_ =
        std::make_unique<MoneyWarnings>(s_.store, monitor_, sounds, *warningView_, s_.desktop);
    warningView_->dismissed = [this] { warnings_->dismissed(); };
    sessionSounds_ = std::make_unique<SessionSounds>(s_.store, sounds, s_.folders.installed);
    monitor_.addWatcher(*sessionSounds_);
    monitor_.addWatcher(*warnings_);
    billing_->host().clickSound = [this] { sessionSounds_->playClickSound(); };
    window().clickSound = [this] { sessionSounds_->playClickSound(); };
    // "Asculta" of the sound chooser is heard as the sounds it chooses.
    window().optionsPanel()->setSoundPlayer(&sounds);
    // StopSound: nothing plays on once the program is asked to end.
    QObject::connect(&window(), &StripWindow::exitRequested, &window(),
                     [this] { sessionSounds_->stop(); });
}

void ZelvoriProgram::joinFriends() {
    // The fetcher may be null here; unlike the update check, the friends list is still created
    // without one. The lambda lets it ask at any moment whether a session runs.
    friends_ = std::make_unique<FriendsOnline>(
        FriendsOnline::Services{s_.store, s_.fetcher, s_.folders.user / FriendsOnline::kFileName,
                                [this] { return monitor_.sessionRunning(); }});
    friendsWatcher_ = std::make_unique<FriendsWatcher>(*friends_, s_.clock);
    monitor_.addWatcher(*friendsWatcher_);
    window().optionsPanel()->friendsFrame()->attach(*friends_, s_.clock);
}

void ZelvoriProgram::joinUpdateCheck() {
    // update_ then stays null, which runUpdateCheck() and endUpdateCheck() test, and no update
    // hook is set.
    if (!s_.fetcher) return;
    // What is downloaded lands in the user's folder, then goes to his Tarife.
    update_ = std::make_unique<UpdateCheck>(
        *s_.fetcher, s_.store, s_.clock, s_.timers,
        UpdateCheck::Places{s_.folders.user, tariffFolder(s_.folders.user)}, std::cerr);
    OptionsPanel* panel = window().optionsPanel();
    panel->updateRequested = [this] { runUpdateCheck(); };
    update_->hooks().analysed = [this, panel](const UpdateAnalysis& a) {
        // A new rate is taken over even when there is nothing to show in the window.
        if (a.newRate) panel->takeRate(*a.newRate);
        if (!a.showWindow) return;
        if (!updateWindow_)
            updateWindow_ = std::make_unique<UpdateMessageWindow>(s_.store, s_.launcher);
        updateWindow_->showNotices(a.notices);
    };
    update_->hooks().finished = [panel] { panel->showUpdateRunning(false); };
    SessionMonitor::Hooks& hooks = monitor_.hooks();
    // The check by hand is allowed from now until the session ends. The automatic one also needs
    // `autoupdate` and a run counter divisible by 10: it starts at 20, not at 21.
    hooks.connectionConfirmed = [this] {
        window().optionsPanel()->allowUpdateCheck(true);
        if (s_.store.flag(SettingsStore::kStartup, "autoupdate") && runCounter_ % 10 == 0)
            runUpdateCheck();
    };
    // The earlier hook is moved into the new lambda before the assignment replaces it. It runs
    // first, so the strip and the friends learn of the end before the check is cancelled.
    hooks.sessionEnded = [this, ended = std::move(hooks.sessionEnded)] {
        if (ended) ended();
        endUpdateCheck();
    };
}

void ZelvoriProgram::runUpdateCheck() {
    // Refuses without a fetcher, outside a session, or while a check is under way, so a repeated
    // request cannot start a second one.
    if (!update_ || !monitor_.sessionRunning() || update_->running()) return;
    // The panel shows a running check only if start() reports success; otherwise it stays as it
    // was.
    if (update_->start()) window().optionsPanel()->showUpdateRunning(true);
}

// Runs at each session end, even with no check under way. The panel is reset here directly and the
// check stays barred until the next confirmed connection.
void ZelvoriProgram::endUpdateCheck() {
    if (!update_) return;
    update_->cancel();
    OptionsPanel* panel = window().optionsPanel();
    panel->showUpdateRunning(false);
    panel->allowUpdateCheck(false);
}

void ZelvoriProgram::joinApplication() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Without a GUI application there is no event loop to end and no desktop session to hold back.
    if (!app) return;
    QObject::connect(&window(), &StripWindow::exitRequested, app,
                     [](int code) { QCoreApplication::exit(code); });
    // The desktop session may not end while a session is being timed.
    QObject::connect(app, &QGuiApplication::commitDataRequest, &window(),
                     [this](QSessionManager& manager) {
                         // The session is tested first, so when none runs the manager is not asked
                         // for interaction and the log-out goes ahead.
                         if (monitor_.sessionRunning() && manager.allowsInteraction()) {
                             manager.cancel();
                         }
                     });
}

// The friends are loaded before the strip appears. The scheduler starts last, once the settings
// have been restored and applied and the main timer is running.
void ZelvoriProgram::start(bool hidden, StartupDialogs* dialogs) {
    friends_->load();
    if (!s_.lineName.empty()) {
        window().statusPanel()->setLineName(QString::fromStdString(s_.lineName));
    }
    app_.start(hidden, dialogs);
    scheduler_.startUp();
}

}  // namespace zelvori
