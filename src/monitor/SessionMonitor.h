#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "dialup/AccountManager.h"
#include "dialup/DialController.h"
#include "dialup/DialHost.h"
#include "dialup/DialUpView.h"
#include "invoice/ModemLog.h"
#include "invoice/SessionLog.h"
#include "invoice/SessionStore.h"
#include "legacy/apitimer/ModApiTimer.h"
#include "monitor/ConnectionWatch.h"
#include "monitor/CostTicker.h"
#include "monitor/MoneyWarnings.h"
#include "monitor/SessionHooks.h"
#include "monitor/SessionHost.h"
#include "monitor/SessionLifecycle.h"
#include "monitor/SessionScheduler.h"
#include "monitor/SessionWatcher.h"
#include "monitor/TrafficRecord.h"
#include "platform/Clock.h"
#include "platform/ProcessLauncher.h"
#include "platform/ProgramFolders.h"
#include "platform/TimerService.h"
#include "platform/ras/RasService.h"
#include "settings/SettingsStore.h"
#include "tariff/CostEvents.h"
#include "tariff/DialHangUp.h"
#include "values/SessionFlags.h"

namespace zelvori {

// The session side of the strip, from the line coming up to the line going
// down. It owns the dialer, the accounts and the session's four parts and
// joins them: the connection watch (ConnectionWatch), the traffic record
// (TrafficRecord), the session's start and end (SessionLifecycle) and the
// cost engine's ticks (CostTicker). It is the strip window's SessionHost, the
// dialer's DialHost, the cost engine's CostEvents and DialHangUp, and the
// line the scheduler sees and the session the money warnings see.
class SessionMonitor final : public SessionHost,
                             public DialHost,
                             public CostEvents,
                             public DialHangUp,
                             public SessionScheduler::Line,
                             public MoneyWarnings::Session {
public:
    using Hooks = SessionHooks;
    // How long a notice stays in the dial status line: as long as a failed dial's reason.
    static constexpr std::int64_t kNoticeMs = DialController::kFailureTextMs;

    struct Services {
        const Clock& clock;
        TimerService& timers;
        ModApiTimer& apiTimers;
        SettingsStore& settings;
        ras::RasService& ras;
        SessionLog& log;
        ModemLog& modemLog;
        ProcessLauncher& launcher;
        // The installation folder (Kestrany) and the user's folder (the
        // user's tariff files); a plain folder is both.
        ProgramFolders folders;
    };

    explicit SessionMonitor(Services services);
    ~SessionMonitor() override;
    SessionMonitor(const SessionMonitor&) = delete;
    SessionMonitor& operator=(const SessionMonitor&) = delete;

    Hooks& hooks() { return hooks_; }
    // The money warnings, the scheduled disconnect and the sounds plug in
    // here; the watcher must outlive the monitor.
    void addWatcher(SessionWatcher& watcher) { watchers_.add(watcher); }

    // Start-up: opens the line monitor (polling mode when it cannot be) and
    // starts the connection check; fills the account list.
    void openLine();
    // Finds the modems' keys and switches their log on, so that the next
    // call's start can be read from the modem log (start-up and every session start).
    void findModemLog();
    // Loads the tariff bound to the last account and finds the interval in force.
    void loadLastAccountTariff();
    // A first run with no account in the list: the list is filled again and
    // every account gets the default tariff.
    void firstAccountGuide();
    // A hot key of the poll: "F11" dials the last account, "F12" hangs up.
    void hotKeyPressed(const std::string& key);
    // The prober part of the main tick: ends Kestrany once the line is down.
    void mainTick();
    // The session end, whoever ends it (the line, the watchdog, the telephone
    // button, a cost limit): written once, and the strip goes back to idle.
    void endSession() override;
    // What could not be saved, for the user: `Label26` shows it for
    // kNoticeMs while no dial status is there.
    void showNotice(const std::string& text);

    // SessionHost.
    bool lineConnected() const override { return flags_.lineConnected; }
    bool sessionRunning() const override { return flags_.sessionRunning; }
    bool dialPending() const override { return flags_.dialPending; }
    SessionFigures session() const override;
    bool euroTariff() const override { return ticker_.tariff().euroTariff(); }
    std::optional<TariffSlotInfo> currentSlot() const override;
    bool chosenEuroTariff() const override;
    std::optional<TariffSlotInfo> chosenSlot() const override;
    void connectPressed(Button button) override;
    void statisticsOpening() override;
    void startUpConnection() override;
    const DialUpView* dialView() const override { return &view_; }
    void connectButtonHovered() override;
    void accountPanelHidden() override { accounts_.hidePanel(); }
    void dialSelected() override;
    void selectAccount(int index) override;
    AccountManager* accountManager() override { return &accounts_; }
    std::optional<AccountMonthTotals> accountMonthTotals(const std::string& account) override;
    void setDialOption(DialOption option, bool on) override;
    void statusPanelShown(bool shown) override { traffic_.statusPanelShown(shown); }
    std::optional<TrafficTexts> traffic() const override { return traffic_.texts(); }

    // SessionScheduler::Line (lineConnected, sessionRunning and euroTariff above).
    std::optional<std::int64_t> sessionClockStartTick() const override;
    void hangUpByProgram() override { ticker_.hangUpNow(); }
    void disarmHangUp() override { ticker_.disarmHangUp(); }
    std::int64_t hangUpTickFor(std::int64_t tick) const override {
        return ticker_.engine().hangUpTickFor(tick);
    }
    bool endedByProgram() const override { return flags_.autoStopped; }
    void dialLastAccount() override;
    std::optional<TariffSlotInfo> slotInForce() const override { return currentSlot(); }
    const TariffTable* tariffTable() const override { return &ticker_.tariff(); }
    std::optional<std::int64_t> sessionStartUtcMs() const override;
    // MoneyWarnings::Session (sessionRunning above).
    double notificationAccumulator() const override;
    void resetNotificationAccumulator() override;
    void setNotificationAccumulator(double amount) override;
    void forEachPulsePaid(const std::function<void(double)>& visit) const override {
        ticker_.engine().forEachPulsePaid(visit);
    }
    bool totalAlertAcknowledged() const override;
    void acknowledgeTotalAlert() override;
    bool totalAlertSoundPlayed() const override;
    void totalAlertSoundWasPlayed() override;
    double monthEuroSum() const override { return log_.monthEuroSum(); }
    double monthLeiSum() const override { return log_.monthLeiSum(); }
    double pulsePriceInForce() const override;

private:
    // DialHost.
    int startProber() override { return lifecycle_.startProber(); }
    void endProberOfEndedCall() override { lifecycle_.endProberOnceLineDown(); }
    void armSessionStart() override { lifecycle_.armSessionStart(); }
    void resetSessionCost(bool alsoAmount) override;
    void dialViewChanged() override { hooks_.notifyChanged(); }

    // CostEvents.
    void costCharged(double) override { hooks_.notifyChanged(); }
    void intervalChecked() override { hooks_.notifyChanged(); }
    void sessionTimeChanged(const std::string&) override { hooks_.notifyChanged(); }
    void costNotifications() override { watchers_.costSecond(costSoFar()); }
    bool costLimitReached() override { return watchers_.costLimitReached(costSoFar()); }

    // DialHangUp.
    void hangUpDial() override { dialer_.hangUp(); }
    void hangUpAll() override { dialer_.HangUpAll(); }

    SessionWatcher::Cost costSoFar() const;

    TimerService& timers_;
    SettingsStore& settings_;
    ras::RasService& ras_;
    SessionLog& log_;
    Hooks hooks_;
    TimerService::TimerId noticeTimer_ = 0;
    SessionWatchers watchers_;

    SessionFlags flags_;
    DialUpView view_;
    AccountManager accounts_;
    DialController dialer_;
    SessionStore sessions_;
    CostTicker ticker_;
    // The tariff of the account chosen in the panel while a session is timed
    // on another's; none when the chosen account's tariff is the loaded one.
    std::optional<CostTicker::TariffView> chosenTariff_;
    TrafficRecord traffic_;
    // The lifecycle is made first: the watch reports its findings to it.
    SessionLifecycle lifecycle_;
    ConnectionWatch watch_;
};

}  // namespace zelvori
