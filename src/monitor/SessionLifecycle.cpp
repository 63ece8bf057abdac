#include "monitor/SessionLifecycle.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "common/Text.h"
#include "dialup/LastAccount.h"
#include "monitor/ActiveConnection.h"
#include "monitor/WindowForm.h"

namespace zelvori {
namespace {

constexpr std::string_view S = SettingsStore::kStartup;

}  // namespace

SessionLifecycle::SessionLifecycle(Parts p)
    : clock_(p.clock),
      timers_(p.timers),
      settings_(p.settings),
      ras_(p.ras),
      log_(p.log),
      modemLog_(p.modemLog),
      launcher_(p.launcher),
      installDir_(std::move(p.installDir)),
      flags_(p.flags),
      view_(p.view),
      accounts_(p.accounts),
      dialer_(p.dialer),
      watch_(p.watch),
      traffic_(p.traffic),
      ticker_(p.ticker),
      hooks_(p.hooks),
      watchers_(p.watchers),
      retry_(p.timers, p.log, [this] { hooks_.notifyChanged(); }) {}

SessionLifecycle::~SessionLifecycle() {
    if (startDelay_) timers_.stop(startDelay_);
}

void SessionLifecycle::findModemLog() {
    // This platform has no product name to tell the control set by: the
    // modem keys are looked for in the current one.
    modemLog_.find_modem_log(true);
}

void SessionLifecycle::rememberConnectedAccount() {
    // The connection's entry, found in the account list, becomes the last account.
    flags_.currentConnectionName = dialer_.GetConnectedName();
    // Without a match the session is the first account's, as it always was.
    flags_.lastAccount = accounts_.accountName(0);
    const std::string wanted(trim(flags_.currentConnectionName));
    // A connection of an account the list has not seen yet (a PPP link that
    // just came up, a profile made since the list was filled) is looked for
    // in the list as it stands now.
    const bool listed = std::any_of(view_.combo.begin(), view_.combo.end(),
                                    [&](const std::string& n) { return trim(n) == wanted; });
    if (!listed && !wanted.empty()) accounts_.refill();
    for (std::size_t i = 0; i < view_.combo.size(); ++i) {
        if (trim(view_.combo[i]) == wanted) {
            flags_.lastAccount = view_.combo[i];
            settings_.set(S, "last", flags_.lastAccount);
        }
    }
}

void SessionLifecycle::settleAccount() {
    // The last account is the session's only when the call up is the one
    // dialled for it: a call another program dialled meanwhile is its own
    // account's, as its connection names it.
    if (flags_.accountKnown && !dialer_.ownDialUp()) flags_.accountKnown = false;
    if (!flags_.accountKnown) rememberConnectedAccount();
    flags_.currentConnectionName = lastAccountIn(flags_.lastAccount, view_.combo);
    flags_.accountKnown = true;
}

void SessionLifecycle::endDialStatus() {
    // The dial is over once its connection is confirmed: no status poll, no status text.
    view_.label26.clear();
    dialer_.stopStatusPoll();
}

void SessionLifecycle::changeWindowForm() {
    if (!hooks_.windowForm) return;
    if (const auto form = windowFormOnConnect(settings_)) hooks_.windowForm(*form);
}

void SessionLifecycle::connectionConfirmed() {
    endDialStatus();
    flags_.sessionRunning = true;
    traffic_.readAddress();
    settleAccount();
    traffic_.readSpeed();
    changeWindowForm();
    if (hooks_.connectionConfirmed) hooks_.connectionConfirmed();
    hooks_.notifyChanged();
}

void SessionLifecycle::takeOverConnection() {
    flags_.lineConnected = true;
    flags_.sessionRunning = true;
    // Whether the Internet answers is told by a prober of this session, for
    // a connection taken over as for one that came up under our eyes. It
    // only probes: the program list and the browser are started below.
    if (flags_.proberPid == -1) flags_.proberPid = startProber(ProberRole::ProbeOnly);
    watch_.followTakenOverLine();
    // A connection found up is confirmed by being taken over: a dial status
    // left behind would otherwise stay for the whole session and keep the
    // watchdog from ever noticing the line drop.
    endDialStatus();
    startSession();
    changeWindowForm();
    settleAccount();
    traffic_.readSpeed();
    traffic_.readAddress();
    if (hooks_.connectionConfirmed) hooks_.connectionConfirmed();
    if (hooks_.launchOnConnect) hooks_.launchOnConnect();
    hooks_.notifyChanged();
}

std::optional<SessionLog::OpenSession> SessionLifecycle::sessionLeftOpenOnThisCall() {
    const auto st = firstConnectionStatistics(ras_);
    if (!st) return std::nullopt;
    const auto upMs = static_cast<std::int64_t>(st->connectDurationMs);
    return log_.openSessionOnCall(clock_.utcNowMs() - upMs);
}

void SessionLifecycle::startSession() {
    watch_.stopPollingForConnection();
    // A program stopped in the middle of a session (killed, crashed) and
    // started again while the call is still up: the session is not over, it
    // goes on from its recorded start and is written once, when the call ends.
    const std::optional<SessionLog::OpenSession> leftOpen = sessionLeftOpenOnThisCall();
    // Its byte counters go back to where the month stood when it began.
    if (leftOpen) log_.recoverOpenSession(leftOpen->stamp, leftOpen->startUtcMs);
    settings_.set(SettingsStore::kCurentConexion, "totalsnd",
                  formatGeneral(settings_.number(S, "totalsnd")));
    settings_.set(SettingsStore::kCurentConexion, "totalrcv",
                  formatGeneral(settings_.number(S, "totalrcv")));
    if (hooks_.reloadSettings) {
        hooks_.reloadSettings();
    } else {
        log_.loadFromStore();
        log_.dayChange();
    }
    traffic_.beginSession(settings_.number(S, "totalrcv"), settings_.number(S, "totalsnd"));

    endDone_ = false;
    watch_.forgetMisses();  // each session gets its own two chances
    settings_.set(S, "ready", "false");
    // "ping" is the answer of this session's prober: one left by an earlier
    // session would keep a dead session open ("true") or cut a working one
    // ("false") before this session's prober says anything.
    settings_.set(S, "ping", "false");
    flags_.sessionStarted = true;

    settleAccount();
    ticker_.loadTariffOf(flags_.currentConnectionName);

    std::optional<std::int64_t> duration;
    if (const auto st = firstConnectionStatistics(ras_)) {
        duration = static_cast<std::int64_t>(st->connectDurationMs);
        // The session's record carries the speed from its first write on.
        traffic_.keepSpeed(static_cast<double>(st->bitsPerSecond));
    }
    findModemLog();
    if (leftOpen) {
        ticker_.startSession(leftOpen->startUtcMs);
    } else {
        // A line that knows its connections' start (NetworkManager's, a PPP
        // link's) is not dated by a modem log some other line may have left.
        ticker_.startSession(
            modemLog_
                .read_modem_log(settings_, clock_, duration, "dmy", ras_.datesCallsByModemLog())
                .startUtcMs);
    }
    hooks_.notifyChanged();

    if (!flags_.lineConnected) return;

    view_.displayLeft = 136;
    view_.displayTop = 10;
    view_.displayFontPt = 18;
    watch_.resumeCheckSoon();
    flags_.autoStopped = false;
    flags_.dialPending = false;
    view_.conectTooltip = "Deconecteaza";
    accounts_.refill();

    // The whole back-dated moment, so that a session begun before midnight
    // does not carry today's date with yesterday's time; cut to the second as
    // the session clock is, so that the line's start, stop and duration agree.
    const LocalDateTime begun = ticker_.engine().clockStart();
    const std::string stamp = begun.dateText() + " " + begun.timeText();
    const std::int64_t begunUtcMs = ticker_.engine().clockStartUtcMs();
    log_.sessionStarted(stamp, begunUtcMs);

    if (settings_.get(S, "oprit") == "false") log_.recoverOpenSession(stamp, begunUtcMs);
    retry_.follow();

    ticker_.runStopwatch();
    // The record belongs to this session before the session is marked open,
    // so that a program stopped at any moment leaves this session's record.
    traffic_.startRecording();
    log_.markSessionOpen();
    watchers_.sessionStarted(flags_.currentConnectionName);
    hooks_.notifyChanged();
}

void SessionLifecycle::endSession() {
    flags_.dialPending = false;
    flags_.ownDial = false;
    view_.displayLeft = 136;
    view_.displayTop = 10;
    view_.displayFontPt = 16;
    settings_.set(S, "ready", "true");
    // A line that drops before its session started must not start one later.
    if (startDelay_) timers_.stop(startDelay_);
    startDelay_ = 0;
    if (!endDone_) {
        endDone_ = true;
        traffic_.forgetAddress();
        const bool timed = ticker_.engine().timing();
        flags_.lineConnected = false;
        flags_.sessionRunning = false;
        if (timed) {
            const TariffSlot* slot = ticker_.engine().currentSlot();
            const double slotPrice = slot ? slot->price : 0.0;
            const SessionSummary sum = ticker_.finishSession();
            SessionClose close;
            close.sum = sum.sum;
            close.sessionTimeText = sum.sessionTimeText;
            close.stop = sum.end;
            close.euroTariff = sum.euroTariff;
            close.account = flags_.currentConnectionName;
            close.accountKnown = flags_.accountKnown;
            close.ending = flags_.autoStopped ? SessionEnding::Program : SessionEnding::UserOrLine;
            close.speed = traffic_.speed();
            close.currentSlotPrice = slotPrice;
            log_.closeSession(close);
            retry_.follow();
            watchers_.sessionEnded(close.account);
        }
        view_.display = "NECONECTAT";
        view_.label26.clear();
        settings_.set(S, "online", "false");
        if (hooks_.sessionEnded) hooks_.sessionEnded();
        ticker_.stopStopwatch();
        traffic_.stopRecording();
        watch_.stopFollowingLine();
        const bool direct = settings_.flag(S, "direct");
        view_.check4 = direct;
        if (!direct) view_.conectTooltip = "Alege contul";
        flags_.accountKnown = false;
    }
    hooks_.notifyChanged();
}

void SessionLifecycle::armSessionStart() {
    // The line came up: its end is still to come. The session end runs its
    // body once a session, and only a session's start used to re-arm it, so a
    // call that failed before its session started (a wrong password) left the
    // next one's end doing nothing: the line stayed "connected" for good and
    // the telephone button only hung up what was no longer there.
    endDone_ = false;
    // Nor are the watchdog's misses the last call's: one counted as that call
    // went (its connection gone before the line said so) would make this
    // call's first miss its second, and the line may report a call connected
    // a moment before the connection is listed. Ended so before its session
    // started, the call was never written.
    watch_.forgetMisses();
    if (startDelay_) timers_.stop(startDelay_);
    startDelay_ = timers_.singleShot(kSessionStartDelayMs, [this] {
        startDelay_ = 0;
        startSession();
    });
}

int SessionLifecycle::startProber(ProberRole role) {
    const std::filesystem::path program = installDir_ / kProberProgram;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(program, ec)) return -1;
    // A "true" left by the last session's end would end the new prober at its
    // first check, before the session start writes "false".
    settings_.set(S, "ready", "false");
    std::vector<std::string> argv{program.string()};
    // Kestrany ends by itself once this process is gone, however it ended:
    // nobody else would ever tell it to.
    if (const std::string me = launcher_.selfIdentity(); !me.empty()) {
        argv.push_back("--starter");
        argv.push_back(me);
    }
    if (role == ProberRole::ProbeOnly) argv.push_back("--probe-only");
    const ProcessLauncher::Result r = launcher_.start(argv);
    return r.started ? r.pid : -1;
}

void SessionLifecycle::endProberOnceLineDown() {
    if (!flags_.lineConnected && flags_.proberPid != -1) {
        launcher_.terminate(flags_.proberPid);
        flags_.proberPid = -1;
        settings_.set(S, "ready", "false");
    }
    launcher_.reapExited();
}

}  // namespace zelvori
