#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "invoice/SessionLog.h"
#include "monitor/SessionHooks.h"
#include "monitor/SessionHost.h"
#include "platform/Clock.h"
#include "platform/TimerService.h"
#include "platform/ras/RasService.h"
#include "settings/SettingsStore.h"
#include "tariff/CostEngine.h"
#include "values/SessionFlags.h"

namespace zelvori {

// Recording the session's traffic: the connection's address and speed, its
// byte counters, and the record every 1.7 s of the session in progress
// ("CurentConexion" and the month's byte counters) that a program stopped
// mid-session leaves for the next start to write out.
class TrafficRecord {
public:
    static constexpr std::int64_t kRecordMs = 1700;  // addtolog
    // A record outlives the program at once; a power cut only every this
    // often: flushing the disk at every record was most of the session's
    // waking (each flush a handful of waits), and on a laptop kept the disk
    // from resting.
    static constexpr std::int64_t kFlushEveryMs = 30'000;
    static constexpr const char* kNoAddress = "IP:127.0.0.1";

    TrafficRecord(const Clock& clock, TimerService& timers, SettingsStore& settings,
                  ras::RasService& ras, const SessionLog& log, const CostEngine& engine,
                  const SessionFlags& flags, const SessionHooks& hooks);
    ~TrafficRecord();
    TrafficRecord(const TrafficRecord&) = delete;
    TrafficRecord& operator=(const TrafficRecord&) = delete;

    // The connection's address; on failure the last one shown stays.
    void readAddress();
    // The connection speed from the statistics (0 when they cannot be read).
    void readSpeed();
    // The speed the session's record carries; a 0 does not replace a known one.
    void keepSpeed(double bitsPerSecond);
    double speed() const { return speed_; }

    // A session starts: its byte counters from zero, the month's as they stood.
    void beginSession(double monthReceived, double monthSent);
    // Records now and then every kRecordMs until stopped.
    void startRecording();
    void stopRecording();
    // The session is over: no address until the next connection.
    void forgetAddress() { address_ = kNoAddress; }

    void statusPanelShown(bool shown) { statusVisible_ = shown; }
    SessionHost::TrafficTexts texts() const;

private:
    void record();

    const Clock& clock_;
    TimerService& timers_;
    SettingsStore& settings_;
    ras::RasService& ras_;
    const SessionLog& log_;
    const CostEngine& engine_;
    const SessionFlags& flags_;
    const SessionHooks& hooks_;

    TimerService::TimerId recordTimer_ = 0;
    std::optional<std::int64_t> lastFlushTick_;  // of the last record made to outlive a power cut
    bool storeFailureTold_ = false;              // the last record failed and the user was told
    double sessionReceived_ = 0.0;
    double sessionSent_ = 0.0;
    double monthReceivedAtStart_ = 0.0;
    double monthSentAtStart_ = 0.0;
    double speed_ = 0.0;
    bool statusVisible_ = false;
    std::string address_ = kNoAddress;
};

}  // namespace zelvori
