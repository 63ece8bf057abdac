/*
 * Passes the time to the second setter only when the first reports NotPermitted; any other result
 * is returned as it is.
 */
#include "platform/FallbackTimeSetter.h"

namespace zelvori {

ClockSetResult FallbackTimeSetter::setUtc(std::int64_t unixSeconds) {
    ClockSetResult r = first_.setUtc(unixSeconds);
    if (r.status != ClockSetResult::Status::NotPermitted) return r;
    return second_.setUtc(unixSeconds);
}

}  // namespace zelvori
