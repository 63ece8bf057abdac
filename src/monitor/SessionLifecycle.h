#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "dialup/AccountManager.h"
#include "dialup/DialController.h"
#include "dialup/DialUpView.h"
#include "invoice/ModemLog.h"
#include "invoice/SessionLog.h"
#include "monitor/ConnectionWatch.h"
#include "monitor/CostTicker.h"
#include "monitor/PendingLineRetry.h"
#include "monitor/SessionHooks.h"
#include "monitor/SessionWatcher.h"
#include "monitor/TrafficRecord.h"
#include "platform/Clock.h"
#include "platform/LocalDateTime.h"
#include "platform/ProcessLauncher.h"
#include "platform/TimerService.h"
#include "platform/ras/RasService.h"
#include "settings/SettingsStore.h"
#include "values/SessionFlags.h"

namespace zelvori {

// The session's start and end: the session start three seconds after the
// line comes up (or at once for a connection taken over), the confirmation
// of the connection, the one session end whoever ends it, the hand-shake
// with the connectivity prober, and the window's change of form on connect.
// It acts on what the connection watch finds.
class SessionLifecycle final : public ConnectionWatch::Findings {
public:
    static constexpr std::int64_t kSessionStartDelayMs = 3000;  // xt
    static constexpr const char* kProberProgram = "Kestrany";

    struct Parts {
        const Clock& clock;
        TimerService& timers;
        SettingsStore& settings;
        ras::RasService& ras;
        SessionLog& log;
        ModemLog& modemLog;
        ProcessLauncher& launcher;
        std::filesystem::path installDir;
        SessionFlags& flags;
        DialUpView& view;
        AccountManager& accounts;
        DialController& dialer;
        ConnectionWatch& watch;
        TrafficRecord& traffic;
        CostTicker& ticker;
        const SessionHooks& hooks;
        const SessionWatchers& watchers;
    };

    explicit SessionLifecycle(Parts parts);
    ~SessionLifecycle() override;
    SessionLifecycle(const SessionLifecycle&) = delete;
    SessionLifecycle& operator=(const SessionLifecycle&) = delete;

    // The line came up: the session starts kSessionStartDelayMs later.
    void armSessionStart();
    // Prices, records and times the session from its real start.
    void startSession();
    // The session end, once a session: the invoice line, the totals, the
    // prober's "ready", the strip back to idle.
    void endSession();
    // A connection nobody dialled here (found at start-up or by polling) is
    // made this program's session.
    void takeOverConnection();
    // Invoice lines kept for later are written where the disk allows, and
    // tried again now and then while some wait.
    void writePendingLines() { retry_.tryNow(); }
    void followPendingLines() { retry_.follow(); }

    enum class ProberRole {
        ProbeAndLaunch,  // starts the browser and the program list once the address answers
        ProbeOnly,
    };
    // Starts the connectivity prober hidden; its process id, or -1.
    int startProber(ProberRole role = ProberRole::ProbeAndLaunch);
    // Once the line is down the prober is ended; exited children are reaped.
    void endProberOnceLineDown();
    // Finds the modems' keys and switches their log on, so that the next
    // call's start can be read from the modem log.
    void findModemLog();

    // ConnectionWatch::Findings.
    void connectionConfirmed() override;
    void connectionFoundUp() override { takeOverConnection(); }
    void connectionLost() override { endSession(); }

private:
    void rememberConnectedAccount();
    void settleAccount();
    void endDialStatus();
    void changeWindowForm();
    std::optional<SessionLog::OpenSession> sessionLeftOpenOnThisCall();

    const Clock& clock_;
    TimerService& timers_;
    SettingsStore& settings_;
    ras::RasService& ras_;
    SessionLog& log_;
    ModemLog& modemLog_;
    ProcessLauncher& launcher_;
    std::filesystem::path installDir_;
    SessionFlags& flags_;
    DialUpView& view_;
    AccountManager& accounts_;
    DialController& dialer_;
    ConnectionWatch& watch_;
    TrafficRecord& traffic_;
    CostTicker& ticker_;
    const SessionHooks& hooks_;
    const SessionWatchers& watchers_;

    PendingLineRetry retry_;
    TimerService::TimerId startDelay_ = 0;
    // The end has run for this line (beenhere): a second report of the same
    // end does nothing.
    bool endDone_ = false;
};

}  // namespace zelvori
