#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/Registry.h"
#include "settings/SettingsStore.h"

namespace zelvori {

// The modem class key for a system, from its product name (value "ProductName"
// of kProductKey) and whether the Windows folder holds "system32\xpsp2res.dll".
std::string modemClassKeyPath(std::string_view productName, bool hasXpsp2res);

// The order of day, month and year in a date text, in the letters d, m, y,
// given the text of 3 February 2001 in that format ("03.02.2001" -> "dmy").
std::string date_order(std::string_view textOfFeb3rd2001);
// The order of the program's own short date format, "dd.mm.yyyy": "dmy".
std::string date_order();

// Where the connection really began: the modem's own log, the connection
// statistics, or the present moment.
struct ConnectionStart {
    enum class Source { ModemLog, Statistics, PresentMoment };
    LocalDateTime start;          // the moment to back-date the session to (3 s after the dial)
    std::int64_t startUtcMs = 0;  // the same moment as a real instant
    Source source = Source::PresentMoment;
    std::string dialMoment;  // the log's text, when the log gave the moment

    // True when neither the log nor the statistics gave a moment.
    bool flag() const { return source == Source::PresentMoment; }
};

// Finds the modems in the registry, switches their diagnostic log on, and
// reads the log to date a connection that was noticed late.
class ModemLog {
public:
    static constexpr std::string_view kProductKey =
        "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    static constexpr std::size_t kMaxModems = 5;
    static constexpr std::size_t kMaxLogLines = 10000;
    // The dial command comes before the connection by the time it takes to
    // dial, train the modems and log in; a log entry older than that before
    // the connection's own start belongs to some other call.
    static constexpr std::int64_t kDialAllowanceMs = 120'000;

    explicit ModemLog(Registry& registry) : reg_(registry) {}

    // Rebuilds the modem key and log path lists and writes "logging" = 01 to
    // every modem key. This platform behaves as the XP family: a missing product
    // name reads as XP. Registry failures are ignored.
    void find_modem_log(bool hasXpsp2res);

    // The moment the connection began. connectDurationMs is the connect
    // duration of the first active connection's statistics (nullopt when they
    // cannot be read); dateOrder is date_order() of the system. A line whose
    // calls the modem log does not record (readLog false) is dated by the
    // statistics alone.
    ConnectionStart read_modem_log(SettingsStore& store, const Clock& clock,
                                   std::optional<std::int64_t> connectDurationMs,
                                   std::string_view dateOrder = "dmy", bool readLog = true);

    const std::vector<std::string>& modemKeys() const { return modemKeys_; }
    const std::vector<std::string>& logPaths() const { return logPaths_; }
    const std::string& classKeyPath() const { return classKey_; }
    // The same key in the other control sets, for the dialing tweak.
    const std::vector<std::string>& otherControlSets() const { return otherSets_; }

private:
    // The dial text of the last connection in the log; empty when there is none
    // or the log is not usable.
    std::string dialTextFromLog() const;

    Registry& reg_;
    std::vector<std::string> modemKeys_{"0000"};
    std::vector<std::string> logPaths_;
    std::string classKey_;
    std::vector<std::string> otherSets_;
};

}  // namespace zelvori
