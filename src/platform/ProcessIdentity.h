#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelvori {

// A process named by its id and the moment the kernel started it (clock
// ticks since boot). The id alone is reused once its process has ended; the
// pair never is, so a process that took over the id of one that ended is not
// mistaken for it.
struct ProcessIdentity {
    int pid = 0;
    std::uint64_t startTicks = 0;

    // "PID:TICKS", the form it travels in on a command line.
    std::string text() const;
    static std::optional<ProcessIdentity> parse(std::string_view text);
    bool operator==(const ProcessIdentity&) const = default;
};

// The identity of the process with this id now; empty when there is none
// (or /proc cannot tell).
std::optional<ProcessIdentity> processIdentity(int pid);
// This process.
std::optional<ProcessIdentity> currentProcessIdentity();

// The start time out of the text of /proc/PID/stat; empty when it is not one.
std::optional<std::uint64_t> startTicksFromStat(std::string_view statLine);

}  // namespace zelvori
