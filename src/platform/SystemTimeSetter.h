#pragma once

#include <cstdint>
#include <string>

namespace zelvori {

struct ClockSetResult {
    enum class Status { Ok, NotPermitted, Failed };
    Status status = Status::Ok;
    std::string detail;  // the system's reason when it failed
    bool ok() const { return status == Status::Ok; }
};

// Sets the system clock. Takes UTC: seconds since 1970-01-01 00:00:00 UTC.
class SystemTimeSetter {
public:
    virtual ~SystemTimeSetter() = default;
    virtual ClockSetResult setUtc(std::int64_t unixSeconds) = 0;
};

}  // namespace zelvori
