#pragma once

#include <cstdint>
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
#include "legacy/apitimer/CApiTimer.h"
#include "legacy/apitimer/ModApiTimer.h"
#include "monitor/SessionHost.h"
#include "monitor/WindowForm.h"
#include "platform/Clock.h"
#include "platform/ProcessLauncher.h"
#include "platform/TimerService.h"
#include "platform/ras/RasService.h"
#include "settings/SettingsStore.h"
#include "tariff/CostEngine.h"
#include "tariff/CostEvents.h"
#include "tariff/DialHangUp.h"
#include "tariff/TariffTable.h"
#include "values/SessionFlags.h"

namespace zelvori {

// One session from the line coming up to the line going down: the connection
// check and its watchdog, the takeover of a connection found already up, the
// session start and end, the traffic record, the prober hand-shake and the
// cost engine on its two fast timers. It owns the dialer and answers it as
// its DialHost, and it is the strip window's SessionHost.
class SessionMonitor final : public SessionHost,
                             public DialHost,
                             public CostEvents,
                             public DialHangUp {
public:
    static constexpr std::int64_t kCheckStatusMs = 1000;
    static constexpr std::int64_t kSessionStartDelayMs = 3000;  // xt
    static constexpr std::int64_t kRecheckMs = 2800;            // taimer
    static constexpr std::int64_t kPollConnectionMs = 2000;     // za_timer
    static constexpr std::int64_t kRockMs = 1000;
    static constexpr std::int64_t kTrafficMs = 1700;  // addtolog
    static constexpr const char* kProberProgram = "Kestrany";
    static constexpr const char* kNoAddress = "IP:127.0.0.1";
    static constexpr const char* kWrongPassword = "User sau parola incorecta!";

    struct Services {
        const Clock& clock;
        TimerService& timers;
        ModApiTimer& apiTimers;
        SettingsStore& settings;
        ras::RasService& ras;
        SessionLog& log;
        ModemLog& modemLog;
        ProcessLauncher& launcher;
        std::filesystem::path installDir;
    };

    // What the window and the other parts hook in; each may be left empty.
    struct Hooks {
        // The figures changed (a pulse, a new second, an interval, a session edge).
        std::function<void()> changed;
        // The settings load of the session start (regini and optionini); without
        // it the invoice side reloads its totals and runs the day change.
        std::function<void()> reloadSettings;
        // The takeover starts the browser and the program list.
        std::function<void()> launchOnConnect;
        // A tariff file could not be loaded: the message for the user.
        std::function<void(const std::string&)> tariffError;
        // A tariff file was loaded; true for a euro tariff.
        std::function<void(bool)> tariffLoaded;
        // A pulse was paid by the boundary timer this many ms after its boundary.
        std::function<void(std::int64_t)> pulsePaid;
        // A connection was confirmed or taken over and "showonconect" asks the
        // window to change form: the mini window or the notification-area icon.
        std::function<void(WindowForm)> windowForm;
        // The session end ran (once a session): the window puts away what only
        // a timed session shows.
        std::function<void()> sessionEnded;
    };

    explicit SessionMonitor(Services services);
    ~SessionMonitor() override;
    SessionMonitor(const SessionMonitor&) = delete;
    SessionMonitor& operator=(const SessionMonitor&) = delete;

    Hooks& hooks() { return hooks_; }
    SessionFlags& flags() { return flags_; }
    const SessionFlags& flags() const { return flags_; }
    DialUpView& view() { return view_; }
    DialController& dialer() { return dialer_; }
    AccountManager& accounts() { return accounts_; }
    CostEngine& engine() { return engine_; }
    const TariffTable& tariff() const { return table_; }
    // The session store that the account totals (and the billing views) fill.
    SessionStore& sessions() { return sessions_; }

    // Start-up: opens the line monitor (polling mode when it cannot be) and
    // starts the connection check; fills the account list.
    void openLine();
    // Finds the modems' keys and switches their log on, so that the next
    // call's start can be read from the modem log (start-up and every session start).
    void findModemLog();
    // Loads the tariff bound to the last account and finds the interval in force.
    void loadLastAccountTariff();

    bool IsRasConnected();
    void checkstatus();
    void proc_conectare();
    void start();
    void stoped();
    void faultim();
    // The prober part of the main tick: ends Kestrany once the line is down.
    void mainTick();

    // Traffic and address, as the statistics panel shows them.
    struct Traffic {
        double sessionReceived = 0.0;
        double sessionSent = 0.0;
        double monthReceivedAtStart = 0.0;
        double monthSentAtStart = 0.0;
    };
    const Traffic& trafficCounts() const { return traffic_; }
    const std::string& addressText() const { return ipu_; }    // IPU
    const std::string& speedText() const { return label27_; }  // Label27
    bool beenhere() const { return beenhere_; }
    int disconnectMisses() const { return disconnectMisses_; }

    // Which timers run, for the tests and the benchmark.
    bool checkstatusActive() const { return timers_.isActive(checkstatus_); }
    bool zaTimerActive() const { return timers_.isActive(zaTimer_); }
    bool rockActive() const { return timers_.isActive(rock_); }
    bool addtologActive() const { return timers_.isActive(addtolog_); }
    bool cronometruRunning() const { return cronometru_.Running(); }
    // How late each pulse was charged after its boundary, in ms (the last one and the worst).
    std::int64_t lastPulseLatenessMs() const { return lastLateness_; }
    std::int64_t worstPulseLatenessMs() const { return worstLateness_; }

    // SessionHost.
    bool lineConnected() const override { return flags_.lineConnected; }
    bool sessionRunning() const override { return flags_.sessionRunning; }
    bool dialPending() const override { return flags_.dialPending; }
    SessionFigures session() const override;
    bool euroTariff() const override { return table_.euroTariff(); }
    std::optional<TariffSlotInfo> currentSlot() const override;
    void connectPressed(Button button) override;
    void statisticsOpening() override;
    void startUpConnection() override;
    const DialUpView* dialView() const override { return &view_; }
    void dialSelected() override;
    void selectAccount(int index) override;
    AccountManager* accountManager() override { return &accounts_; }
    std::optional<AccountMonthTotals> accountMonthTotals(const std::string& account) override;
    void statusPanelShown(bool shown) override { statusVisible_ = shown; }
    std::optional<TrafficTexts> traffic() const override;

    // DialHost.
    void endSession() override { stoped(); }
    int startProber() override;
    void armSessionStart() override;
    void resetSessionCost(bool alsoAmount) override;
    void dialViewChanged() override { notify(); }

    // CostEvents.
    void costCharged(double sessionSum) override;
    void intervalChecked() override { notify(); }
    void sessionTimeChanged(const std::string& text) override;
    void costNotifications() override {}
    bool costLimitReached() override { return false; }
    void closeSessionNow() override { stoped(); }

    // DialHangUp.
    void hangUpDial() override { dialer_.hangUp(); }
    void hangUpAll() override { dialer_.HangUpAll(); }

private:
    void notify();
    void confirmConnection();
    // The dial is over once its connection is confirmed: no status poll, no status text.
    void endDialStatus();
    void changeWindowForm();
    void watchdog(bool connected);
    void rockTick();
    void addtolog();
    void readAddress();
    double connectionSpeedFromStatistics();
    std::optional<ras::RasHandle> firstConnection();
    void loadTariffOf(const std::string& account);
    std::optional<LocalDateTime> sessionLeftOpenOnThisCall();
    void tickMargini();
    void tickCronometru();
    void stopTimer(TimerService::TimerId& id);
    void enableCheckstatus();
    void armTaimer();

    const Clock& clock_;
    TimerService& timers_;
    SettingsStore& settings_;
    ras::RasService& ras_;
    SessionLog& log_;
    ModemLog& modemLog_;
    ProcessLauncher& launcher_;
    std::filesystem::path installDir_;
    Hooks hooks_;

    SessionFlags flags_;
    DialUpView view_;
    AccountManager accounts_;
    DialController dialer_;
    TariffTable table_;
    SessionStore sessions_;
    CostEngine engine_;
    CApiTimer margini_;
    CApiTimer cronometru_;

    TimerService::TimerId checkstatus_ = 0;
    TimerService::TimerId xt_ = 0;
    TimerService::TimerId taimer_ = 0;
    TimerService::TimerId zaTimer_ = 0;
    TimerService::TimerId rock_ = 0;
    TimerService::TimerId addtolog_ = 0;

    bool beenhere_ = false;
    int disconnectMisses_ = 0;
    double speed_ = 0.0;
    Traffic traffic_;
    bool statusVisible_ = false;
    std::string ipu_ = kNoAddress;
    std::string label27_ = "Viteza:";
    std::int64_t lastLateness_ = 0;
    std::int64_t worstLateness_ = 0;
};

}  // namespace zelvori
