/*
 * Joins the dialer, the account list, the connection watch, the traffic record, the session's
 * lifecycle and the cost ticker into one session, and forwards the calls of the strip, the
 * scheduler and the money warnings to them. The parts share `flags_`, `view_` and `hooks_`, so a
 * change made by one is seen by the others, and `notifyChanged()` announces it. Figures are read
 * from the ticker's engine when asked for, not copied here. `openLine()` fills the account list,
 * which the calls that look up the last account depend on.
 */
#include "monitor/SessionMonitor.h"

#include "common/Text.h"
#include "dialup/LastAccount.h"

namespace zelvori {
namespace {

constexpr std::string_view S = SettingsStore::kStartup;

}  // namespace

// Members are built in the header's declaration order, whatever the order here. `ticker_` has to
// precede `traffic_`, which is handed its engine. `dialer_` receives this object, and `lifecycle_`
// receives `watch_`, before either is fully built, so their constructors may keep these references
// but not call through them.
SessionMonitor::SessionMonitor(Services s)
    : timers_(s.timers),
      settings_(s.settings),
      ras_(s.ras),
      log_(s.log),
      accounts_(s.ras, s.settings, view_),
      dialer_(s.ras, s.clock, s.timers, s.settings, flags_, view_, accounts_, *this),
      ticker_(s.clock, s.apiTimers, s.settings, s.folders, flags_, *this, *this, hooks_, watchers_),
      traffic_(s.clock, s.timers, s.settings, s.ras, s.log, ticker_.engine(), flags_, hooks_),
      lifecycle_({s.clock, s.timers, s.settings, s.ras, s.log, s.modemLog, s.launcher,
                  s.folders.installed, flags_, view_, accounts_, dialer_, watch_, traffic_, ticker_,
                  hooks_, watchers_}),
      watch_(s.ras, s.timers, s.settings, flags_, view_, lifecycle_) {}

SessionMonitor::~SessionMonitor() {
    // The listener is `dialer_`, a member about to be destroyed, and the notice timer's callback
    // holds `this`; neither may be called after this point.
    ras_.setListener(nullptr);
    timers_.stop(noticeTimer_);
}

void SessionMonitor::showNotice(const std::string& text) {
    view_.notice = text;
    // Long enough to be read, not on the strip for good: the desktop's
    // notification keeps it.
    timers_.stop(noticeTimer_);
    noticeTimer_ = timers_.singleShot(kNoticeMs, [this] {
        // Zero means no timer is pending, so a later stop does not name one that has already
        // fired.
        noticeTimer_ = 0;
        view_.notice.clear();
        hooks_.notifyChanged();
    });
    hooks_.notifyChanged();
}

void SessionMonitor::openLine() {
    ras_.setListener(&dialer_);
    if (watch_.openLineMonitor()) view_.display = "NECONECTAT";
    flags_.lastAccount = settings_.get(S, "last");
    accounts_.refill();
    // Comes after the refill because the last account is settled against the filled list.
    settleLastAccount(flags_.lastAccount, settings_, view_.combo);
}

void SessionMonitor::findModemLog() {
    lifecycle_.findModemLog();
}

void SessionMonitor::loadLastAccountTariff() {
    ticker_.loadTariffOf(lastAccountIn(flags_.lastAccount, view_.combo));
    hooks_.notifyChanged();
}

void SessionMonitor::firstAccountGuide() {
    if (view_.combo.empty()) accounts_.firstdunshow();
}

void SessionMonitor::hotKeyPressed(const std::string& key) {
    dialer_.hotKeys(key);
}

void SessionMonitor::mainTick() {
    lifecycle_.endProberOnceLineDown();
}

void SessionMonitor::endSession() {
    lifecycle_.endSession();
}

// Works the start back from the next due tick: with 12 seconds counted and the next due at 18000,
// the start is 18000 - 13 * 1000 = 5000. With nothing timed there is no start, and the scheduler
// counts a duration from the current tick instead.
std::optional<std::int64_t> SessionMonitor::sessionClockStartTick() const {
    const CostEngine& engine = ticker_.engine();
    if (!engine.timing()) return std::nullopt;
    // The stopwatch is next due at the clock's next whole second.
    return engine.nextStopwatchDue() - (engine.sessionSeconds() + 1) * 1000;
}

// Without a value, the scheduler's predictions count from the present moment.
std::optional<std::int64_t> SessionMonitor::sessionStartUtcMs() const {
    if (!flags_.lineConnected || !ticker_.engine().timing()) return std::nullopt;
    return ticker_.engine().connectionStartUtcMs();
}

void SessionMonitor::dialLastAccount() {
    // As the hot key dials: the dial sequence on the last account, with its
    // status shown; whatever was dialled or connected is hung up first.
    dialer_.hangUp();
    resetSessionCost(false);
    dialer_.DialLastAccount();
    hooks_.notifyChanged();
}

void SessionMonitor::resetSessionCost(bool alsoAmount) {
    ticker_.clearCost(alsoAmount);
    hooks_.notifyChanged();
}

// The sum is in the tariff's own money, so the euro flag travels with it: the scheduler needs it
// to convert to lei before comparing with its limit.
SessionWatcher::Cost SessionMonitor::costSoFar() const {
    const CostEngine& engine = ticker_.engine();
    SessionWatcher::Cost c;
    c.sessionSum = engine.sessionSum();
    c.sessionSeconds = engine.sessionSeconds();
    c.pulses = engine.pulses();
    c.euroTariff = ticker_.tariff().euroTariff();
    return c;
}

double SessionMonitor::notificationAccumulator() const {
    return ticker_.engine().notificationAccumulator();
}

void SessionMonitor::resetNotificationAccumulator() {
    // Reads go through the const engine, changes through `warningState()`.
    ticker_.warningState().resetNotificationAccumulator();
}

void SessionMonitor::setNotificationAccumulator(double amount) {
    ticker_.warningState().setNotificationAccumulator(amount);
}

bool SessionMonitor::totalAlertAcknowledged() const {
    return ticker_.engine().totalAlertAcknowledged();
}

void SessionMonitor::acknowledgeTotalAlert() {
    ticker_.warningState().setTotalAlertAcknowledged(true);
}

bool SessionMonitor::totalAlertSoundPlayed() const {
    return ticker_.engine().totalAlertSoundPlayed();
}

void SessionMonitor::totalAlertSoundWasPlayed() {
    ticker_.warningState().setTotalAlertSoundPlayed(true);
}

// With no interval in force the price is 0.
double SessionMonitor::pulsePriceInForce() const {
    const TariffSlot* s = ticker_.engine().currentSlot();
    return s ? s->price : 0.0;
}

SessionHost::SessionFigures SessionMonitor::session() const {
    SessionFigures f;
    f.sum = ticker_.engine().sessionSum();
    f.timeText = ticker_.engine().sessionTimeText();
    f.accountName = flags_.currentConnectionName;
    f.connectionSpeed = traffic_.speed();
    // Without a timed session the start text keeps its default.
    if (ticker_.engine().timing()) f.startText = ticker_.engine().clockStart().timeText();
    return f;
}

std::optional<TariffSlotInfo> SessionMonitor::currentSlot() const {
    const TariffSlot* s = ticker_.engine().currentSlot();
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
    hooks_.notifyChanged();
}

void SessionMonitor::statisticsOpening() {
    // A session is timed a few seconds before its connection is confirmed;
    // in between, too, its pulses are priced on its own account's tariff.
    if (!flags_.sessionRunning && !ticker_.engine().timing()) loadLastAccountTariff();
    traffic_.readAddress();
}

void SessionMonitor::startUpConnection() {
    // Lines an earlier run could not write go to their files first, before
    // any session of this run adds its own after them.
    lifecycle_.writePendingLines();
    // A connection already up is taken over and nothing below runs: no polling, no recovery of an
    // open session, no dialling at start.
    if (watch_.connectionUp()) {
        lifecycle_.takeOverConnection();
        return;
    }
    watch_.pollForConnection();
    // Done before any dialling, so the earlier run's open session is dealt with before a new one
    // can begin.
    if (settings_.get(S, "oprit") == "false") log_.recoverOpenSession("");
    lifecycle_.followPendingLines();
    if (settings_.boolean(S, "cc")) dialer_.dialAtStart();
    hooks_.notifyChanged();
}

void SessionMonitor::connectButtonHovered() {
    dialer_.conectHover();
}

void SessionMonitor::setDialOption(DialOption option, bool on) {
    switch (option) {
        case DialOption::Direct:
            dialer_.setDirect(on);
            break;
        case DialOption::Autodial:
            dialer_.setAutodial(on);
            break;
        case DialOption::ConnectAtStart:
            dialer_.setConnectAtStart(on);
            break;
    }
    hooks_.notifyChanged();
}

void SessionMonitor::dialSelected() {
    dialer_.dialButton();
    hooks_.notifyChanged();
}

void SessionMonitor::selectAccount(int index) {
    accounts_.select(index);
    view_.tariffOptionsEnabled = true;
    // Cleared first, so that with no valid selection, or with the tariff loaded directly, the
    // panel falls back to the ticker's own tariff.
    chosenTariff_.reset();
    if (view_.selected >= 0) {
        const std::string account = accounts_.accountName(view_.selected);
        // A session is billed on its own account's tariff to its end: a
        // choice in the panel meanwhile is only shown there.
        if (ticker_.engine().timing()) {
            chosenTariff_ = ticker_.viewTariffOf(account);
        } else {
            ticker_.loadTariffOf(account);
        }
    }
    hooks_.notifyChanged();
}

bool SessionMonitor::chosenEuroTariff() const {
    // The choice is not cleared when a session ends, so timing is checked as well; `chosenSlot()`
    // uses the same condition, keeping currency and price from the same tariff.
    if (chosenTariff_ && ticker_.engine().timing()) return chosenTariff_->euroTariff;
    return euroTariff();
}

std::optional<TariffSlotInfo> SessionMonitor::chosenSlot() const {
    if (chosenTariff_ && ticker_.engine().timing()) return chosenTariff_->slot;
    return currentSlot();
}

std::optional<AccountMonthTotals> SessionMonitor::accountMonthTotals(const std::string& account) {
    const BillingMonth& m = log_.billingMonth();
    // The qualifier is needed: unqualified, the name would find this method instead of the free
    // function.
    return zelvori::accountMonthTotals(sessions_, log_.folder(), m.fileName(), m.year, account);
}

}  // namespace zelvori
