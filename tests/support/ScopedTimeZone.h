#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace zelvori::test {

// Sets the process's TZ for one test and puts the old one back. The POSIX
// rule form ("EET-2EEST,M3.5.0/3,M10.5.0/4") needs no zone files.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

    // Romania's rules, as BucharestZone writes them out.
    static constexpr const char* kBucharest = "EET-2EEST,M3.5.0/3,M10.5.0/4";

private:
    std::optional<std::string> old_;
};

}  // namespace zelvori::test
