#include "monitor/TrafficRecord.h"

#include "monitor/ActiveConnection.h"
#include "monitor/CurrentConnectionRecord.h"
#include "monitor/FormatBytes.h"
#include "tariff/Duration.h"

namespace zelvori {

TrafficRecord::TrafficRecord(const Clock& clock, TimerService& timers, SettingsStore& settings,
                             ras::RasService& ras, const SessionLog& log, const CostEngine& engine,
                             const SessionFlags& flags, const SessionHooks& hooks)
    : clock_(clock),
      timers_(timers),
      settings_(settings),
      ras_(ras),
      log_(log),
      engine_(engine),
      flags_(flags),
      hooks_(hooks) {}

TrafficRecord::~TrafficRecord() {
    // The timer's callback holds this object's pointer, so the timer must not outlive it.
    stopRecording();
}

void TrafficRecord::readAddress() {
    // The address comes from the connection itself.
    const auto h = firstConnection(ras_);
    std::string ip;
    if (h && ras_.ipAddress(*h, ip) == 0 && !ip.empty()) address_ = "IP: " + ip;
}

void TrafficRecord::readSpeed() {
    const auto st = firstConnectionStatistics(ras_);
    speed_ = st ? static_cast<double>(st->bitsPerSecond) : 0.0;
}

void TrafficRecord::keepSpeed(double bitsPerSecond) {
    if (bitsPerSecond != 0) speed_ = bitsPerSecond;
}

void TrafficRecord::beginSession(double monthReceived, double monthSent) {
    sessionReceived_ = 0.0;
    sessionSent_ = 0.0;
    monthReceivedAtStart_ = monthReceived;
    monthSentAtStart_ = monthSent;
}

void TrafficRecord::startRecording() {
    stopRecording();
    lastFlushTick_.reset();
    storeFailureTold_ = false;
    recordTimer_ = timers_.start(kRecordMs, [this] { record(); });
    // Every 1.7 s on average, on the whole seconds the other coarse timers share.
    timers_.setCoarse(recordTimer_, true);
    record();
}

void TrafficRecord::stopRecording() {
    if (recordTimer_) timers_.stop(recordTimer_);
    recordTimer_ = 0;
}

void TrafficRecord::record() {
    if (const auto st = firstConnectionStatistics(ras_)) {
        sessionReceived_ = static_cast<double>(st->bytesReceived);
        sessionSent_ = static_cast<double>(st->bytesSent);
    }
    CurrentConnectionValues v;
    v.sessionStartStamp = log_.sessionStartStamp();
    v.sessionStartUtcMs = log_.sessionStartUtcMs();
    v.nowUtcMs = clock_.utcNowMs();
    v.sessionTimeText = engine_.sessionTimeText();
    if (engine_.timing()) {
        // The record is the line a crash leaves: its times say what was paid,
        // as the line written at the session end does.
        const std::int64_t shown = engine_.lineSeconds();
        v.nowUtcMs += (shown - engine_.sessionSeconds()) * 1000;
        v.sessionTimeText = clockText(shown);
    }
    v.now = clock_.zone().localAt(v.nowUtcMs);
    v.sessionAmount = engine_.sessionSum();
    v.connectionSpeed = speed_;
    v.connectionName = flags_.currentConnectionName;
    // One transaction for the whole record; the disk is waited for only
    // every kFlushEveryMs, the first record of a recording included.
    const std::int64_t now = clock_.tickMs();
    const bool flush = !lastFlushTick_ || now - *lastFlushTick_ >= kFlushEveryMs;
    const bool written = settings_.registry().atomically(
        [&] {
            const bool month = writeMonthTraffic(settings_, monthReceivedAtStart_,
                                                 monthSentAtStart_, sessionReceived_, sessionSent_);
            return writeCurrentConnection(settings_, v) && month;
        },
        flush ? Registry::Sync::Now : Registry::Sync::Later);
    if (flush && written) lastFlushTick_ = now;
    // Told once a failing spell, not at every record.
    if (!written && !storeFailureTold_ && hooks_.notice) hooks_.notice(settings_.notSavedText());
    storeFailureTold_ = !written;
    // The statistics pop-up shows the counters as they grow.
    if (statusVisible_ && flags_.sessionRunning) hooks_.notifyChanged();
}

SessionHost::TrafficTexts TrafficRecord::texts() const {
    SessionHost::TrafficTexts t;
    t.address = address_;
    if (!flags_.sessionRunning) return t;
    t.sessionReceived = "Primiti: " + FormatBytes(sessionReceived_);
    t.sessionSent = "Trimisi: " + FormatBytes(sessionSent_);
    // 5,000 bytes at the start and 200 in the session show as 5,200.
    t.monthReceived = "Primiti: " + FormatBytes(monthReceivedAtStart_ + sessionReceived_);
    t.monthSent = "Trimisi: " + FormatBytes(monthSentAtStart_ + sessionSent_);
    return t;
}

}  // namespace zelvori
