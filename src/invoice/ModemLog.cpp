/*
 * Dates a connection that was noticed late. find_modem_log locates the modem keys, switches
 * logging on and collects the log paths; read_modem_log then takes the last dial stamp from the
 * first of those logs, so it needs find_modem_log to have run. A stamp that was used before or is
 * implausible gives way to the connection's duration, and without a duration to the present
 * second. The stamp last taken is kept in the store, so it dates one session at most.
 */
#include "invoice/ModemLog.h"

#include <cmath>
#include <filesystem>

#include "common/Text.h"
#include "invoice/InvoiceFiles.h"
#include "platform/RegistryAccess.h"

namespace zelvori {
namespace {

constexpr std::string_view kModemClassGuid = "{4D36E96D-E325-11CE-BFC1-08002BE10318}";

std::string controlSetKey(std::string_view set) {
    return "SYSTEM\\" + std::string(set) + "\\Control\\Class\\" + std::string(kModemClassGuid);
}

// "mm-dd-yyyy hh:mm:ss" as the log writes it, or day first after date_order's
// rearrangement; empty when it is not a real moment.
std::optional<LocalDateTime> parseDialMoment(const std::string& t, bool dayFirst) {
    std::string text = t;
    // Swaps month and day and keeps the rest: "02-25-2005 14:03:10" becomes "25-02-2005 14:03:10".
    // With dayFirst the caller has already done this.
    if (!dayFirst && text.size() >= 5)
        text = text.substr(3, 2) + "-" + text.substr(0, 2) + text.substr(5);
    return LocalDateTime::parse(text);
}

}  // namespace

std::string modemClassKeyPath(std::string_view productName, bool hasXpsp2res) {
    if (productName.find("XP") == std::string_view::npos) {
        return "System\\currentcontrolset\\SERVICES\\class\\modem";
    }
    return controlSetKey(hasXpsp2res ? "CurrentControlSet" : "ControlSet002");
}

// Each run of digits is known by its last digit, so 2001 and 01 both mean the year: "2001-02-03"
// gives "ymd" and "2/3/2001" gives "mdy".
std::string date_order(std::string_view text) {
    std::string order;
    char last = 0;
    bool inGroup = false;
    const auto endGroup = [&] {
        if (!inGroup) return;
        inGroup = false;
        if (last == '1') order += 'y';
        if (last == '2') order += 'm';
        if (last == '3') order += 'd';
    };
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            inGroup = true;
            last = c;
        } else {
            endGroup();
        }
        if (order.size() == 3) break;
    }
    // A text that ends in a digit has its last group still open; without this call "03.02.2001"
    // would give just "dm".
    endGroup();
    return order.substr(0, 3);
}

std::string date_order() {
    return date_order(LocalDateTime::fromDate(2001, 2, 3).dateText());
}

void ModemLog::find_modem_log(bool hasXpsp2res) {
    // The list keeps "0000" when the registry names no modem; the first modem found overwrites it.
    modemKeys_ = {"0000"};
    logPaths_.clear();
    otherSets_.clear();

    const std::string product = ReadRegistryString(reg_, RegRoot::HKEY_LOCAL_MACHINE, kProductKey,
                                                   "ProductName", "Windows XP");
    classKey_ = modemClassKeyPath(product, hasXpsp2res);
    if (product.find("XP") != std::string::npos) {
        otherSets_ = {controlSetKey("ControlSet001"), controlSetKey("ControlSet002")};
        if (!hasXpsp2res) otherSets_.push_back(controlSetKey("ControlSet"));
    }

    std::vector<std::string> names = reg_.subkeys(RegRoot::HKEY_LOCAL_MACHINE, classKey_);
    if (names.size() > kMaxModems) names.resize(kMaxModems);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i < modemKeys_.size()) {
            modemKeys_[i] = names[i];
        } else {
            modemKeys_.push_back(names[i]);
        }
        const std::string key = classKey_ + "\\" + names[i];
        reg_.setValue(RegRoot::HKEY_LOCAL_MACHINE, key, "logging", RegValue(RegBytes{0x01}));
        // One path is added per modem key found, in the same order, so index i means the same
        // modem in both lists.
        logPaths_.push_back(
            ReadRegistryString(reg_, RegRoot::HKEY_LOCAL_MACHINE, key, "LoggingPath"));
    }
}

std::string ModemLog::dialTextFromLog() const {
    if (logPaths_.empty() || logPaths_.front().empty()) return {};
    const std::filesystem::path path(logPaths_.front());
    if (!fexist(path.parent_path(), path.filename().string())) return {};

    std::vector<std::string> lines;
    bool tooLong = false;
    forEachLine(path, [&](std::string_view line) {
        if (tooLong) return;
        if (lines.size() == kMaxLogLines) {
            tooLong = true;  // the 10001st line: the log is not used
            return;
        }
        lines.emplace_back(line);
    });
    if (tooLong || lines.empty()) return {};

    // Two searches backwards: first the last successful connection, then the dial command nearest
    // before it. A later dial that never connected is thus passed over. i is one past the line
    // looked at, so 0 means not found.
    std::size_t i = lines.size();
    while (i > 0 && lines[i - 1].find("Interpreted response: Connect") == std::string::npos) --i;
    if (i == 0) return {};
    while (i > 0 && lines[i - 1].find("Send: ATDT###") == std::string::npos &&
           lines[i - 1].find("Send: ATDP###") == std::string::npos) {
        --i;
    }
    if (i == 0) return {};
    return lines[i - 1].substr(0, 19);
}

ConnectionStart ModemLog::read_modem_log(SettingsStore& store, const Clock& clock,
                                         std::optional<std::int64_t> connectDurationMs,
                                         std::string_view dateOrder, bool readLog) {
    const LocalDateTime now = clock.localNow();
    const std::int64_t nowUtc = clock.utcNowMs();
    const bool dayFirst = dateOrder == "dmy";
    std::string t = readLog ? dialTextFromLog() : std::string();
    if (dayFirst && t.size() >= 10) t = t.substr(3, 2) + "-" + t.substr(0, 2) + "-" + t.substr(6);

    std::optional<LocalDateTime> moment;
    if (!t.empty()) {
        if (t == store.get(SettingsStore::kStartup, "lastlogstart")) {
            t.clear();  // used for an earlier session
        } else {
            // Saved before the stamp is judged, so one that is rejected below is not tried again
            // at the next call either.
            store.set(SettingsStore::kStartup, "lastlogstart", t);
            moment = parseDialMoment(t, dayFirst);
        }
    }
    if (moment && moment->dayNumber() - now.dayNumber() > 5) moment.reset();
    // The log speaks wall-clock time: in the hour the clock is set back it
    // names two instants, and the call's length tells which one it was.
    const std::int64_t hint = nowUtc - connectDurationMs.value_or(0);
    std::int64_t momentUtc = moment ? clock.zone().instantNear(*moment, hint) : 0;
    // With a connection 60 s old, a dial more than 180 s ago is rejected. A duration of 0 or none
    // at all skips this test.
    if (moment && connectDurationMs && *connectDurationMs > 0 &&
        momentUtc < nowUtc - *connectDurationMs - kDialAllowanceMs) {
        moment.reset();
    }

    ConnectionStart result;
    if (moment) {
        result.source = ConnectionStart::Source::ModemLog;
        result.dialMoment = t;
    } else if (connectDurationMs) {
        // Counts back from now by the duration less 20 ms, then rounds to a whole second: now
        // 100000 and duration 10490 give 89530, rounded to 90000, and a start of 93000.
        const double ms = static_cast<double>(nowUtc - (*connectDurationMs - 20));
        momentUtc = static_cast<std::int64_t>(std::llround(ms / 1000.0)) * 1000;
        result.source = ConnectionStart::Source::Statistics;
    } else {
        // The 3 s taken off here are added again below, so the start is the present second: 12345
        // gives 9000, then 12000. The double remainder keeps the milliseconds part from being
        // negative.
        momentUtc = nowUtc - 3000 - (((nowUtc % 1000) + 1000) % 1000);
        result.source = ConnectionStart::Source::PresentMoment;
    }
    result.startUtcMs = momentUtc + 3000;
    result.start = clock.zone().localAt(result.startUtcMs);
    return result;
}

}  // namespace zelvori
