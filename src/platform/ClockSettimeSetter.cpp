/*
 * Sets the system's real-time clock to a whole UTC second and turns a failure into a status and an
 * error text.
 */
#include "platform/ClockSettimeSetter.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace zelvori {

ClockSetResult ClockSettimeSetter::setUtc(std::int64_t unixSeconds) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(unixSeconds);
    ts.tv_nsec = 0;
    if (clock_settime(CLOCK_REALTIME, &ts) == 0) return {};
    // Copied at once, because later library calls may overwrite errno.
    const int err = errno;
    ClockSetResult r;
    r.status = err == EPERM ? ClockSetResult::Status::NotPermitted : ClockSetResult::Status::Failed;
    r.detail = std::strerror(err);
    return r;
}

}  // namespace zelvori
