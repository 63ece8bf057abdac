#pragma once

#include <QObject>
#include <map>
#include <memory>

#include "platform/Clock.h"
#include "platform/TimerService.h"

class QTimer;

namespace zelvori {

// Timers on the Qt event loop. Each timer is re-armed as a single shot after
// every tick, which is what lets a deferred 1 ms timer sleep until it is due.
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

private:
    struct Entry;
    TimerId add(std::int64_t intervalMs, Callback onTick, bool periodic);
    void fire(TimerId id);

    const Clock& clock_;
    TimerId next_ = 1;
    std::map<TimerId, std::unique_ptr<Entry>> timers_;
};

}  // namespace zelvori
