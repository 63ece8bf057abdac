#pragma once

#include <cstdint>
#include <functional>

#include "invoice/SessionLog.h"
#include "platform/TimerService.h"

namespace zelvori {

// Invoice lines the disk refused are tried again now and then until all are
// written: a disk made room on, a folder made writable again, should not
// wait for the next session's end or the next start.
class PendingLineRetry {
public:
    static constexpr std::int64_t kRetryMs = 60'000;

    // `written` is told after a try that wrote lines.
    PendingLineRetry(TimerService& timers, SessionLog& log, std::function<void()> written);
    ~PendingLineRetry();
    PendingLineRetry(const PendingLineRetry&) = delete;
    PendingLineRetry& operator=(const PendingLineRetry&) = delete;

    // After a write: the tries run while lines wait, and stop once none do.
    void follow();
    // Tries now, then follows.
    void tryNow();

private:
    TimerService& timers_;
    SessionLog& log_;
    std::function<void()> written_;
    TimerService::TimerId timer_ = 0;
};

}  // namespace zelvori
