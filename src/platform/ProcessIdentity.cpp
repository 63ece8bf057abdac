#include "platform/ProcessIdentity.h"

#include <unistd.h>

#include <charconv>
#include <fstream>
#include <string>

namespace zelvori {

namespace {
template <typename T>
bool wholeNumber(std::string_view s, T& out) {
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size();
}
}  // namespace

std::string ProcessIdentity::text() const {
    return std::to_string(pid) + ":" + std::to_string(startTicks);
}

std::optional<ProcessIdentity> ProcessIdentity::parse(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    ProcessIdentity id;
    if (!wholeNumber(text.substr(0, colon), id.pid) || id.pid <= 0) return std::nullopt;
    if (!wholeNumber(text.substr(colon + 1), id.startTicks)) return std::nullopt;
    return id;
}

std::optional<std::uint64_t> startTicksFromStat(std::string_view statLine) {
    // The command name in parentheses may hold blanks and parentheses itself:
    // the fields are counted from the last ')'. It is followed by the state,
    // field 3; the start time is field 22.
    const auto close = statLine.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view rest = statLine.substr(close + 1);
    int field = 2;
    while (!rest.empty()) {
        const auto start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        rest.remove_prefix(start);
        const auto end = rest.find(' ');
        const std::string_view word = rest.substr(0, end);
        if (++field == 22) {
            std::uint64_t ticks = 0;
            if (!wholeNumber(word, ticks)) return std::nullopt;
            return ticks;
        }
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end);
    }
    return std::nullopt;
}

std::optional<ProcessIdentity> processIdentity(int pid) {
    if (pid <= 0) return std::nullopt;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    if (!in) return std::nullopt;
    std::string line;  // the file is one line
    std::getline(in, line);
    const auto ticks = startTicksFromStat(line);
    if (!ticks) return std::nullopt;
    // A process that has ended but is not yet collected by its parent is gone all the same.
    const auto close = line.rfind(')');
    if (close + 2 < line.size() && (line[close + 2] == 'Z' || line[close + 2] == 'X'))
        return std::nullopt;
    return ProcessIdentity{pid, *ticks};
}

std::optional<ProcessIdentity> currentProcessIdentity() {
    return processIdentity(static_cast<int>(getpid()));
}

}  // namespace zelvori
