#include "monitor/SessionMonitor.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "common/Text.h"
#include "monitor/CurrentConnectionRecord.h"
#include "monitor/FormatBytes.h"
#include "tariff/TariffBinding.h"
#include "tariff/TariffLoader.h"

namespace zelvori {
namespace {

constexpr std::string_view S = SettingsStore::kStartup;

}  // namespace

SessionMonitor::SessionMonitor(Services s)
    : clock_(s.clock),
      timers_(s.timers),
      settings_(s.settings),
      ras_(s.ras),
      log_(s.log),
      modemLog_(s.modemLog),
      launcher_(s.launcher),
      installDir_(std::move(s.installDir)),
      accounts_(ras_, settings_, view_),
      dialer_(ras_, clock_, timers_, settings_, flags_, view_, accounts_, *this),
      engine_(clock_, table_, flags_, *this, *this),
      margini_(s.apiTimers),
      cronometru_(s.apiTimers) {
    // Both run at 1 ms as the program always set them; the engine says when
    // the next tick can matter, so they sleep until then.
    margini_.SetInterval(1);
    cronometru_.SetInterval(1);
    margini_.OnTicking = [this] { tickMargini(); };
    cronometru_.OnTicking = [this] { tickCronometru(); };
    margini_.Enable(true);
}

SessionMonitor::~SessionMonitor() {
    ras_.setListener(nullptr);
    margini_.Enable(false);
    cronometru_.Enable(false);
    for (auto* id : {&checkstatus_, &xt_, &taimer_, &zaTimer_, &rock_, &addtolog_}) stopTimer(*id);
}

void SessionMonitor::notify() {
    if (hooks_.changed) hooks_.changed();
}

void SessionMonitor::stopTimer(TimerService::TimerId& id) {
    if (id) timers_.stop(id);
    id = 0;
}

void SessionMonitor::enableCheckstatus() {
    if (timers_.isActive(checkstatus_)) return;
    checkstatus_ = timers_.start(kCheckStatusMs, [this] { checkstatus(); });
}

void SessionMonitor::armTaimer() {
    stopTimer(taimer_);
    taimer_ = timers_.singleShot(kRecheckMs, [this] {
        taimer_ = 0;
        enableCheckstatus();
    });
}

void SessionMonitor::openLine() {
    ras_.setListener(&dialer_);
    flags_.pollingMode = !ras_.openLineMonitor();
    if (flags_.pollingMode) {
        enableCheckstatus();
    } else {
        view_.display = "NECONECTAT";
    }
    flags_.lastAccount = settings_.get(S, "last");
    accounts_.refill();
}

void SessionMonitor::findModemLog() {
    // This platform has no product name to tell the control set by: the
    // modem keys are looked for in the current one.
    modemLog_.find_modem_log(true);
}

void SessionMonitor::loadTariffOf(const std::string& account) {
    const TariffLoadResult r =
        load_tariff(table_, installDir_, boundTariff(settings_, account), clock_.localNow());
    if (!r.loaded && hooks_.tariffError) hooks_.tariffError(r.error);
    engine_.checkinterval();
    if (r.loaded && hooks_.tariffLoaded) hooks_.tariffLoaded(table_.euroTariff());
}

void SessionMonitor::loadLastAccountTariff() {
    loadTariffOf(accounts_.accountName(static_cast<int>(Val(flags_.lastAccount))));
    notify();
}

std::optional<ras::RasHandle> SessionMonitor::firstConnection() {
    std::vector<ras::ConnectionInfo> conns;
    if (ras_.enumConnections(conns) != 0 || conns.empty()) return std::nullopt;
    return conns.front().handle;
}

bool SessionMonitor::IsRasConnected() {
    const auto h = firstConnection();
    if (!h) return false;
    ras::ConnectionStatus st;
    return ras_.connectionStatus(*h, st) == 0 && st.state == ras::ConnState::Connected;
}

double SessionMonitor::connectionSpeedFromStatistics() {
    const auto h = firstConnection();
    ras::ConnectionStatistics st;
    if (!h || ras_.connectionStatistics(*h, st) != 0) return 0.0;
    return static_cast<double>(st.bitsPerSecond);
}

void SessionMonitor::readAddress() {
    // The address comes from the connection itself; on failure the box keeps its text.
    const auto h = firstConnection();
    std::string ip;
    if (h && ras_.ipAddress(*h, ip) == 0 && !ip.empty()) ipu_ = "IP: " + ip;
}

void SessionMonitor::faultim() {
    flags_.currentConnectionName = dialer_.GetConnectedName();
    flags_.lastAccount = "0";
    const std::string wanted(trim(flags_.currentConnectionName));
    for (std::size_t i = 0; i < view_.combo.size(); ++i) {
        if (trim(view_.combo[i]) == wanted) {
            flags_.lastAccount = std::to_string(i);
            settings_.set(S, "last", flags_.lastAccount);
        }
    }
}

void SessionMonitor::checkstatus() {
    const bool c = IsRasConnected();
    if ((c || settings_.flag(S, "online")) && !flags_.sessionRunning) {
        confirmConnection();
    } else {
        watchdog(c);
    }
}

void SessionMonitor::endDialStatus() {
    view_.label26.clear();
    dialer_.stopStatusPoll();
}

void SessionMonitor::changeWindowForm() {
    if (!hooks_.windowForm) return;
    if (const auto form = windowFormOnConnect(settings_)) hooks_.windowForm(*form);
}

void SessionMonitor::confirmConnection() {
    endDialStatus();
    if (flags_.pollingMode) {
        // Nobody else would time a connection found by polling: it is taken
        // over like one found at start-up, so it is priced, recorded and ended.
        stopTimer(checkstatus_);
        proc_conectare();
        return;
    }
    flags_.sessionRunning = true;
    readAddress();
    if (!flags_.accountKnown) faultim();
    flags_.currentConnectionName = accounts_.accountName(static_cast<int>(Val(flags_.lastAccount)));
    flags_.accountKnown = true;
    speed_ = connectionSpeedFromStatistics();
    label27_ = "Viteza:" + formatGeneral(speed_);
    changeWindowForm();
    notify();
}

void SessionMonitor::watchdog(bool connected) {
    if (flags_.pollingMode || !flags_.lineConnected || connected) return;
    if (!view_.label26.empty() && view_.label26 != kWrongPassword) return;
    ++disconnectMisses_;
    stopTimer(checkstatus_);
    if (disconnectMisses_ == 2 || flags_.ownDial) {
        stoped();
    } else {
        armTaimer();
    }
}

void SessionMonitor::proc_conectare() {
    flags_.lineConnected = true;
    flags_.sessionRunning = true;
    stopTimer(rock_);
    rock_ = timers_.start(kRockMs, [this] { rockTick(); });
    // A connection found up is confirmed by being taken over: a dial status
    // left behind would otherwise stay for the whole session and keep the
    // watchdog from ever noticing the line drop.
    endDialStatus();
    start();
    changeWindowForm();
    if (!flags_.accountKnown) faultim();
    flags_.currentConnectionName = accounts_.accountName(static_cast<int>(Val(flags_.lastAccount)));
    flags_.accountKnown = true;
    speed_ = connectionSpeedFromStatistics();
    label27_ = "Viteza:" + formatGeneral(speed_);
    readAddress();
    if (hooks_.launchOnConnect) hooks_.launchOnConnect();
    notify();
}

void SessionMonitor::rockTick() {
    // The system value that counted remote connections does not exist here;
    // the connection list is the same fact, asked of the remote-access layer.
    if (!flags_.lineConnected) {
        stopTimer(rock_);
        return;
    }
    // The daemon is asked whether it answers only when the connection seems
    // gone, so a line that is up costs one request a second.
    if (!IsRasConnected() && ras_.available()) {
        stopTimer(rock_);
        stoped();
    }
}

std::optional<LocalDateTime> SessionMonitor::sessionLeftOpenOnThisCall() {
    const auto h = firstConnection();
    ras::ConnectionStatistics st;
    if (!h || ras_.connectionStatistics(*h, st) != 0) return std::nullopt;
    const auto upMs = static_cast<std::int64_t>(st.connectDurationMs);
    return log_.openSessionOnCall(clock_.localNow().addMs(-upMs));
}

void SessionMonitor::start() {
    stopTimer(zaTimer_);
    // A program stopped in the middle of a session (killed, crashed) and
    // started again while the call is still up: the session is not over, it
    // goes on from its recorded start and is written once, when the call ends.
    const std::optional<LocalDateTime> leftOpen = sessionLeftOpenOnThisCall();
    // Its byte counters go back to where the month stood when it began.
    if (leftOpen) log_.recover_session(leftOpen->dateTimeText());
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
    traffic_ = {};
    traffic_.monthReceivedAtStart = settings_.number(S, "totalrcv");
    traffic_.monthSentAtStart = settings_.number(S, "totalsnd");

    beenhere_ = false;
    disconnectMisses_ = 0;  // each session gets its own two chances
    settings_.set(S, "ready", "false");
    flags_.sessionStarted = true;

    if (!flags_.accountKnown) faultim();
    flags_.accountKnown = true;
    flags_.currentConnectionName = accounts_.accountName(static_cast<int>(Val(flags_.lastAccount)));
    loadTariffOf(flags_.currentConnectionName);

    std::optional<std::int64_t> duration;
    if (const auto h = firstConnection()) {
        ras::ConnectionStatistics st;
        if (ras_.connectionStatistics(*h, st) == 0) {
            duration = static_cast<std::int64_t>(st.connectDurationMs);
            // The session's record carries the speed from its first write on.
            if (st.bitsPerSecond != 0) speed_ = static_cast<double>(st.bitsPerSecond);
        }
    }
    findModemLog();
    if (leftOpen) {
        engine_.startSession(*leftOpen);
    } else {
        engine_.startSession(modemLog_.read_modem_log(settings_, clock_, duration).start);
    }
    notify();

    if (!flags_.lineConnected) return;

    view_.displayLeft = 136;
    view_.displayTop = 10;
    view_.displayFontPt = 18;
    armTaimer();
    flags_.autoStopped = false;
    flags_.dialPending = false;
    view_.conectTooltip = "Deconecteaza";
    accounts_.refill();

    // The whole back-dated moment, so that a session begun before midnight
    // does not carry today's date with yesterday's time; cut to the second as
    // the session clock is, so that the line's start, stop and duration agree.
    const LocalDateTime begun = engine_.clockStart();
    const std::string stamp = begun.dateText() + " " + begun.timeText();
    log_.sessionStarted(stamp);

    if (settings_.get(S, "oprit") == "false") log_.recover_session(stamp);

    engine_.checkintervals();
    cronometru_.Enable(true);
    stopTimer(addtolog_);
    addtolog_ = timers_.start(kTrafficMs, [this] { addtolog(); });
    // The record belongs to this session before the session is marked open,
    // so that a program stopped at any moment leaves this session's record.
    addtolog();
    log_.markSessionOpen();
    notify();
}

void SessionMonitor::stoped() {
    flags_.dialPending = false;
    flags_.ownDial = false;
    view_.displayLeft = 136;
    view_.displayTop = 10;
    view_.displayFontPt = 16;
    settings_.set(S, "ready", "true");
    // A line that drops before its session started must not start one later.
    stopTimer(xt_);
    if (!beenhere_) {
        beenhere_ = true;
        label27_ = "Viteza:0";
        ipu_ = kNoAddress;
        const bool timed = engine_.timing();
        flags_.lineConnected = false;
        flags_.sessionRunning = false;
        if (timed) {
            const double slotPrice = engine_.currentSlot() ? engine_.currentSlot()->price : 0.0;
            const SessionSummary sum = engine_.finishSession();
            SessionClose close;
            close.sum = sum.sum;
            close.sessionTimeText = sum.sessionTimeText;
            close.euroTariff = sum.euroTariff;
            close.account = flags_.currentConnectionName;
            close.accountKnown = flags_.accountKnown;
            close.ending = flags_.autoStopped ? SessionEnding::Program : SessionEnding::UserOrLine;
            close.speed = speed_;
            close.currentSlotPrice = slotPrice;
            log_.closeSession(close);
        }
        view_.display = "NECONECTAT";
        view_.label26.clear();
        settings_.set(S, "online", "false");
        if (hooks_.sessionEnded) hooks_.sessionEnded();
        cronometru_.Enable(false);
        stopTimer(addtolog_);
        stopTimer(rock_);
        const bool direct = settings_.flag(S, "direct");
        view_.check4 = direct;
        if (!direct) view_.conectTooltip = "Alege contul";
        flags_.accountKnown = false;
    }
    notify();
}

void SessionMonitor::addtolog() {
    ras::ConnectionStatistics st;
    if (const auto h = firstConnection(); h && ras_.connectionStatistics(*h, st) == 0) {
        traffic_.sessionReceived = static_cast<double>(st.bytesReceived);
        traffic_.sessionSent = static_cast<double>(st.bytesSent);
    }
    writeMonthTraffic(settings_, traffic_.monthReceivedAtStart, traffic_.monthSentAtStart,
                      traffic_.sessionReceived, traffic_.sessionSent);
    CurrentConnectionValues v;
    v.sessionStartStamp = log_.sessionStartStamp();
    v.now = clock_.localNow();
    v.sessionTimeText = engine_.sessionTimeText();
    v.sessionAmount = engine_.sessionSum();
    v.connectionSpeed = speed_;
    v.connectionName = flags_.currentConnectionName;
    writeCurrentConnection(settings_, v);
    if (statusVisible_ && flags_.sessionRunning) notify();
}

void SessionMonitor::mainTick() {
    if (!flags_.lineConnected && flags_.proberPid != -1) {
        launcher_.terminate(flags_.proberPid);
        flags_.proberPid = -1;
        settings_.set(S, "ready", "false");
    }
    launcher_.reapExited();
}

void SessionMonitor::tickMargini() {
    const std::int64_t boundary = engine_.nextBoundaryTick();
    const std::int64_t paidBefore = engine_.pulses();
    engine_.tickMargini();
    if (engine_.pulses() > paidBefore && boundary != CostEngine::kNever) {
        // How late the pulse was paid after its boundary: the measure of the timers.
        lastLateness_ = std::max<std::int64_t>(0, clock_.tickMs() - boundary);
        worstLateness_ = std::max(worstLateness_, lastLateness_);
        if (hooks_.pulsePaid) hooks_.pulsePaid(lastLateness_);
    }
    const std::int64_t next = engine_.nextMarginiDue();
    // With nothing due the timer still looks in once a second, so that a
    // session start is noticed without a tick a millisecond.
    margini_.DeferUntil(std::min(next, clock_.tickMs() + 1000));
}

void SessionMonitor::tickCronometru() {
    engine_.tickCronometru();
    const std::int64_t next = engine_.nextCronometruDue();
    if (next != CostEngine::kNever) cronometru_.DeferUntil(next);
}

void SessionMonitor::costCharged(double) {
    notify();
}

void SessionMonitor::sessionTimeChanged(const std::string&) {
    notify();
}

int SessionMonitor::startProber() {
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
    const ProcessLauncher::Result r = launcher_.start(argv);
    return r.started ? r.pid : -1;
}

void SessionMonitor::armSessionStart() {
    // The line came up: its end is still to come. The session end runs its
    // body once a session, and only a session's start used to re-arm it, so a
    // call that failed before its session started (a wrong password) left the
    // next one's end doing nothing: the line stayed "connected" for good and
    // the telephone button only hung up what was no longer there.
    beenhere_ = false;
    stopTimer(xt_);
    xt_ = timers_.singleShot(kSessionStartDelayMs, [this] {
        xt_ = 0;
        start();
    });
}

void SessionMonitor::resetSessionCost(bool alsoAmount) {
    if (alsoAmount && !engine_.timing()) engine_.finishSession();
    notify();
}

SessionHost::SessionFigures SessionMonitor::session() const {
    SessionFigures f;
    f.sum = engine_.sessionSum();
    f.timeText = engine_.sessionTimeText();
    f.accountName = flags_.currentConnectionName;
    f.connectionSpeed = speed_;
    return f;
}

std::optional<TariffSlotInfo> SessionMonitor::currentSlot() const {
    const TariffSlot* s = engine_.currentSlot();
    if (!s) return std::nullopt;
    TariffSlotInfo i;
    i.price = s->price;
    i.pulseSeconds = static_cast<int>(s->pulseSeconds);
    return i;
}

void SessionMonitor::connectPressed(Button button) {
    if (button == Button::Left) {
        dialer_.conectLeftDown();
    } else {
        dialer_.conectRightDown();
    }
    notify();
}

void SessionMonitor::statisticsOpening() {
    if (!flags_.sessionRunning) loadLastAccountTariff();
    readAddress();
}

void SessionMonitor::startUpConnection() {
    if (IsRasConnected()) {
        proc_conectare();
        return;
    }
    stopTimer(zaTimer_);
    zaTimer_ = timers_.start(kPollConnectionMs, [this] {
        if (flags_.lineConnected || flags_.dialPending) {
            stopTimer(zaTimer_);
        } else if (IsRasConnected()) {
            proc_conectare();
        }
    });
    if (settings_.get(S, "oprit") == "false") log_.recover_session("");
    if (settings_.boolean(S, "cc")) dialer_.dialAtStart();
    notify();
}

void SessionMonitor::dialSelected() {
    dialer_.dialButton();
    notify();
}

void SessionMonitor::selectAccount(int index) {
    accounts_.select(index);
    view_.tariffOptionsEnabled = true;
    if (view_.selected >= 0) loadTariffOf(accounts_.accountName(view_.selected));
    notify();
}

std::optional<AccountMonthTotals> SessionMonitor::accountMonthTotals(const std::string& account) {
    const BillingMonth& m = log_.billingMonth();
    return zelvori::accountMonthTotals(sessions_, log_.folder(), m.fileName(), m.year, account);
}

std::optional<SessionHost::TrafficTexts> SessionMonitor::traffic() const {
    TrafficTexts t;
    t.address = ipu_;
    if (!flags_.sessionRunning) return t;
    t.sessionReceived = "Primiti: " + FormatBytes(traffic_.sessionReceived);
    t.sessionSent = "Trimisi: " + FormatBytes(traffic_.sessionSent);
    t.monthReceived =
        "Primiti: " + FormatBytes(traffic_.monthReceivedAtStart + traffic_.sessionReceived);
    t.monthSent = "Trimisi: " + FormatBytes(traffic_.monthSentAtStart + traffic_.sessionSent);
    return t;
}

}  // namespace zelvori
