#pragma once

#include <QObject>
#include <QTimer>

#include "platform/Clock.h"
#include "platform/TimerQueue.h"
#include "platform/TimerService.h"

namespace zelvori {

// Timers on the Qt event loop. One precise Qt timer wakes the loop when the
// next of them needs it (the timer queue says when: a precise timer's due
// tick, the whole second a coarse one waits for), and every timer due by then
// fires in that one wake-up; so a 1 ms timer deferred by its handler sleeps
// until it is due, and the coarse ones cost no wake-up of their own.
class QtTimerService final : public QObject, public TimerService {
    Q_OBJECT
public:
    explicit QtTimerService(const Clock& clock, QObject* parent = nullptr);
    ~QtTimerService() override;

    TimerId start(std::int64_t intervalMs, Callback onTick) override;
    TimerId singleShot(std::int64_t delayMs, Callback onTick) override;
    void stop(TimerId id) override;
    bool isActive(TimerId id) const override;
    void deferUntil(TimerId id, std::int64_t tickMs) override;
    void setCoarse(TimerId id, bool coarse) override;
    void alignSeconds(std::optional<std::int64_t> tickMs) override;

private:
    // Sets the Qt timer for the next wake-up the queue needs (none: stopped).
    void arm();
    void wake();

    const Clock& clock_;
    TimerQueue queue_;
    QTimer wakeTimer_;
    bool running_ = false;  // firing: the wake-up is armed once, after the round
};

}  // namespace zelvori
