#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelvori {

// How Tempryn runs: which server it asks, how long it waits, and whether it
// only reports the time instead of setting the clock.
struct TemprynSettings {
    static constexpr const char* kDefaultServer = "time.nist.gov";
    static constexpr std::uint16_t kTimePort = 37;
    static constexpr std::int64_t kDefaultLimitMs = 59000;

    std::string server = kDefaultServer;
    std::uint16_t port = kTimePort;
    std::int64_t limitMs = kDefaultLimitMs;
    bool dryRun = false;
};

struct TemprynCommandLine {
    TemprynSettings settings;
    bool help = false;
    std::string error;  // not empty when the arguments are wrong
};

// Parses "--server HOST", "--port N", "--limit-seconds N", "--dry-run" and
// "--help" (also in the form "--name=value").
TemprynCommandLine parseTemprynCommandLine(const std::vector<std::string>& args);

std::string temprynUsage();

}  // namespace zelvori
