#pragma once

#include <cstdint>

#include "dialup/DialUpView.h"
#include "platform/TimerService.h"
#include "platform/ras/RasService.h"
#include "settings/SettingsStore.h"
#include "values/SessionFlags.h"

namespace zelvori {

// Watching the connection: the check once a second that confirms a
// connection and, through its watchdog, notices one gone without a word from
// the line; polling mode when the line cannot be monitored; the poll that
// takes over a connection already up at start-up, and the check that ends a
// taken-over session once its connection is gone. What the findings mean for
// the session is for the session's start and end to decide. None of these
// needs its millisecond: their timers are coarse, so they share the display's
// one wake-up a second and one reading of the line.
class ConnectionWatch {
public:
    static constexpr std::int64_t kCheckMs = 1000;          // checkstatus
    static constexpr std::int64_t kRecheckMs = 2800;        // taimer
    static constexpr std::int64_t kTakeoverPollMs = 2000;   // za_timer
    static constexpr std::int64_t kLineGoneCheckMs = 1000;  // rock
    // The dial status after which a lost connection still counts as lost.
    static constexpr const char* kWrongPassword = "User sau parola incorecta!";

    // What the watch found, for the session's start and end.
    class Findings {
    public:
        virtual ~Findings() = default;
        // A connection is up and no session is confirmed yet.
        virtual void connectionConfirmed() = 0;
        // A connection nobody else would time is up: it is taken over.
        virtual void connectionFoundUp() = 0;
        // The session's connection is gone.
        virtual void connectionLost() = 0;
    };

    ConnectionWatch(ras::RasService& ras, TimerService& timers, const SettingsStore& settings,
                    SessionFlags& flags, const DialUpView& view, Findings& findings);
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch&) = delete;
    ConnectionWatch& operator=(const ConnectionWatch&) = delete;

    // Opens the line monitor; without one the watch polls for connections.
    // True when the line is monitored.
    bool openLineMonitor();
    // Whether the connection is up now.
    bool connectionUp() const;

    // Start-up without a connection: polls until one comes up, a dial starts
    // or a session is running.
    void pollForConnection();
    void stopPollingForConnection();
    // A call came up or its session started: its connection gets two misses
    // of its own before the watchdog ends it; the check resumes after a pause.
    void forgetMisses() { misses_ = 0; }
    void resumeCheckSoon();
    // A taken-over session ends when its connection is gone.
    void followTakenOverLine();
    void stopFollowingLine();

private:
    void check();
    void watchdog(bool connected);
    void enableCheck();
    void lineGoneCheck();
    void stop(TimerService::TimerId& id);

    ras::RasService& ras_;
    TimerService& timers_;
    const SettingsStore& settings_;
    SessionFlags& flags_;
    const DialUpView& view_;
    Findings& findings_;

    int misses_ = 0;
    TimerService::TimerId check_ = 0;
    TimerService::TimerId recheck_ = 0;
    TimerService::TimerId takeoverPoll_ = 0;
    TimerService::TimerId lineGoneCheck_ = 0;
};

}  // namespace zelvori
