#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelvori {

// How Tempryn runs: which server it asks, how long it waits, whether it only
// reports the time instead of setting the clock, and how far it may move the clock.
struct TemprynSettings {
    static constexpr const char* kDefaultServer = "time.nist.gov";
    static constexpr std::uint16_t kTimePort = 37;
    static constexpr std::int64_t kDefaultLimitMs = 59000;
    // A day: a clock set to the wrong zone or left for months is put right,
    // while a server that answers 0 or garbage (years away) is not believed.
    static constexpr std::int64_t kDefaultMaxChangeSeconds = 86400;

    std::string server = kDefaultServer;
    std::uint16_t port = kTimePort;
    std::int64_t limitMs = kDefaultLimitMs;
    bool dryRun = false;
    // A reply further than this from the machine's clock is refused, unless forced.
    std::int64_t maxChangeSeconds = kDefaultMaxChangeSeconds;
    bool force = false;
};

struct TemprynCommandLine {
    TemprynSettings settings;
    bool help = false;
    std::string error;  // not empty when the arguments are wrong
};

// Parses "--server HOST", "--port N", "--limit-seconds N", "--max-change-seconds N",
// "--force", "--dry-run" and "--help" (also in the form "--name=value").
TemprynCommandLine parseTemprynCommandLine(const std::vector<std::string>& args);

std::string temprynUsage();

}  // namespace zelvori
