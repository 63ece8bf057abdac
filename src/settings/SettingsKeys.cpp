/*
 * Keeps a constant table that describes store keys, and judges whether a text may be stored under
 * one of them. A caller finds an entry with findKey, or walks the table through knownKeys, and
 * hands the entry with the text to checkEncoding. That picks a rule by the entry's encoding and
 * leaves the longer rules to isNumber, isClock and isWholeWithin. An empty answer means the text
 * fits; otherwise the answer is a sentence naming the key and what it takes. Nothing here reads or
 * writes the store, and the calls share no state that changes.
 */
#include "settings/SettingsKeys.h"

#include <array>
#include <charconv>

#include "common/MonthNames.h"
#include "common/Text.h"
#include "platform/LocalDateTime.h"

namespace zelvori {
namespace {

using E = Encoding;
// The same spellings as SettingsStore::kStartup and kCurentConexion, repeated as literals of their
// own, so a section renamed there has to be renamed here too.
constexpr std::string_view S = "Startup";
constexpr std::string_view C = "CurentConexion";

// The array's size is deduced, so a new row needs no count changed. Fields are filled by position:
// section, key, encoding, meaning, choices, least, most. A bounded number therefore has to pass {}
// for the choices, as "theday" does before 1 and 31. "totalsnd" and "totalrcv" stand in both
// sections with different meanings, so a key name alone does not identify a row.
constexpr std::array kKeys = {
    KeyInfo{S, "all", E::Flag, "the invoice button asks for a month"},
    KeyInfo{S, "audio", E::Flag, "pop-up notifications are audible"},
    KeyInfo{S, "autoclose", E::Flag, "switch the computer off after an automatic disconnection"},
    KeyInfo{S, "autoconect", E::Flag, "the scheduled connect is armed"},
    KeyInfo{S, "autodial", E::Flag, "redial automatically when a dial fails"},
    KeyInfo{S, "autoupdate", E::Flag, "check for a new version and tariffs every tenth run"},
    KeyInfo{S, "avertizat", E::Choice, "the first-run advice was handled", "1"},
    KeyInfo{S, "backup", E::Text, "the modem's initialisation string found on the first run"},
    KeyInfo{S, "bigleft", E::Number, "left of the main window, twips"},
    KeyInfo{S, "bigtop", E::Number, "top of the main window, twips"},
    KeyInfo{S, "cc", E::Boolean, "dial the last account when the program starts"},
    KeyInfo{S, "checktime", E::Number, "interval of the friends-online check, minutes"},
    KeyInfo{S, "curentmonth", E::MonthName, "name of the current billing month"},
    KeyInfo{S, "curyear", E::Number, "year of the current billing month"},
    KeyInfo{S, "direct", E::Flag, "the connect button dials the last account directly"},
    KeyInfo{S, "displaytipe", E::Choice, "cost label: session (1) or today (0)", "0|1"},
    KeyInfo{S, "displaytipemic", E::Choice, "mini window cost: session (1) or today (0)", "0|1"},
    KeyInfo{S, "dolar", E::Number, "euro rate, lei per euro"},
    KeyInfo{S, "explorerpath", E::Text, "command of the browser"},
    KeyInfo{S, "inact", E::Flag, "the unreachability limit is on"},
    KeyInfo{S, "inactivitytime", E::Number, "the unreachability limit, minutes"},
    KeyInfo{S, "laora", E::ClockTime, "hour of the scheduled disconnect"},
    KeyInfo{S, "last", E::Text,
            "name of the last-used account (an old store: its place in the list)"},
    KeyInfo{S, "last update", E::Number, "serial number of the last update acted on"},
    KeyInfo{S, "lastday", E::Number, "day of the month of the last day change"},
    KeyInfo{S, "lastlogstart", E::Text, "last session start found in the modem log"},
    KeyInfo{S, "lasuma", E::Number, "notification step amount"},
    KeyInfo{S, "lasumatotala", E::Number, "notification threshold for the month total"},
    KeyInfo{S, "line", E::Choice,
            "the line timed: auto (NetworkManager when it answers on the system bus, else the "
            "simulated line), linesim or networkmanager; $ZELVORI_LINE overrides it",
            "auto|linesim|networkmanager"},
    KeyInfo{S, "modemspeed", E::Flag, "the modem dialing-speed tweak is on"},
    KeyInfo{S, "niv transparenta", E::Number, "transparency slider, 50-250"},
    KeyInfo{S, "notificare", E::Flag, "cost notifications are on"},
    KeyInfo{S, "online", E::Flag, "Kestrany reached its probe address in this session"},
    KeyInfo{S, "onstart", E::Flag, "start the program with the desktop session"},
    KeyInfo{S, "oprit", E::Flag, "no session is open"},
    KeyInfo{S, "ping", E::Flag, "result of Kestrany's last periodic probe"},
    KeyInfo{S, "pingadress", E::Text, "address that Kestrany probes"},
    KeyInfo{S, "pingtime", E::Number, "Kestrany's probe interval, seconds"},
    KeyInfo{S, "presenceaddress", E::Text,
            "address of the friends' presence service; empty: no friends check"},
    KeyInfo{S, "readed 2.66", E::Choice, "version marker", "true"},
    KeyInfo{S, "readed 2.73", E::Choice, "version marker", "true"},
    KeyInfo{S, "ready", E::Choice, "hand-shake with Kestrany", "true|false|da"},
    KeyInfo{S, "remember", E::Flag, "re-arm the saved schedules at every session start"},
    KeyInfo{S, "runed", E::Number, "run counter"},
    KeyInfo{S, "showme", E::Flag, "a second copy asks the running copy to show its window"},
    KeyInfo{S, "showonconect", E::Flag, "change the window's form when a session starts"},
    KeyInfo{S, "showtotal", E::Flag, "show the clock"},
    KeyInfo{S, "showtotalsum", E::Choice, "show the month total label", "0|1"},
    KeyInfo{S, "showtotaltime", E::Choice, "time label: today (1) or session (0)", "0|1"},
    KeyInfo{S, "smallleft", E::Number, "left of the mini window, twips"},
    KeyInfo{S, "smalltop", E::Number, "top of the mini window, twips"},
    KeyInfo{S, "soundconnect", E::Text, "sound played when a session starts"},
    KeyInfo{S, "sounddisconnect", E::Text, "sound played when a session ends"},
    KeyInfo{S, "startexplorer", E::Flag, "start the browser when the Internet is first reached"},
    KeyInfo{S, "startminimize", E::Flag, "at a session start show the mini window"},
    KeyInfo{S, "state", E::Choice, "display currency", "$|lei"},
    KeyInfo{S, "stayontop", E::Flag, "keep the main window above other windows"},
    KeyInfo{S, "stopsum", E::Number, "amount of the scheduled disconnect"},
    KeyInfo{S, "sunet", E::Text, "sound file of the cost alert"},
    KeyInfo{S, "temporizare", E::Flag, "a scheduled disconnect is armed"},
    KeyInfo{S, "theday", E::Number, "billing start day of the month, 1-31", {}, 1, 31},
    KeyInfo{S, "timpstop", E::Duration, "duration of the scheduled disconnect"},
    KeyInfo{S, "tip", E::Choice, "notification kind", "lasuma|lasumatotala|latimp"},
    KeyInfo{S, "tiptemporizare", E::Choice, "kind of the armed disconnect", "ceas|bani|cronometru"},
    KeyInfo{S, "totalrcv", E::Number, "bytes received in the billing month"},
    KeyInfo{S, "totalsnd", E::Number, "bytes sent in the billing month"},
    KeyInfo{S, "totalsum", E::Number, "billing month total of sessions priced in lei"},
    KeyInfo{S, "totalsumdol", E::Number, "billing month total of sessions priced in euro"},
    KeyInfo{S, "totaltime", E::Duration, "billing month connected time"},
    KeyInfo{S, "totaltimetoday", E::Duration, "today's connected time"},
    KeyInfo{S, "totaltoday", E::Number, "today's total amount"},
    KeyInfo{S, "transparent", E::Boolean, "the window transparency is on"},
    KeyInfo{S, "vizuala", E::Flag, "pop-up notifications are visual"},
    KeyInfo{S, "webpage", E::Text, "address of the product web site"},
    KeyInfo{S, "webpageu", E::Text,
            "address the tariff files and the update description are fetched from"},
    KeyInfo{S, "za_tstart", E::ClockTime, "hour of the scheduled connect"},
    KeyInfo{C, "starttime", E::DateTime, "start of the session"},
    KeyInfo{C, "startutc", E::Number, "start of the session, seconds since 1970-01-01 00:00 UTC"},
    KeyInfo{C, "StopTime", E::DateTime, "moment of the last update of the session record"},
    KeyInfo{C, "stoputc", E::Number,
            "moment of the last update of the session record, seconds since 1970-01-01 00:00 UTC"},
    KeyInfo{C, "timespend", E::Duration, "elapsed time of the session"},
    KeyInfo{C, "suma", E::Number, "running session amount"},
    KeyInfo{C, "ispeed", E::Number, "connection speed, bits per second"},
    KeyInfo{C, "cont", E::Text, "account name of the session"},
    KeyInfo{C, "totalsnd", E::Number, "month's bytes sent when the session started"},
    KeyInfo{C, "totalrcv", E::Number, "month's bytes received when the session started"},
};

// Accepts an optional sign, digits and at most one dot, with blanks around them trimmed.
// Exponents, decimal commas and trailing units are refused: "-12.5" passes, while "1e3", "1,5" and
// "12 lei" fail. The whole text must fit, which is stricter than SettingsStore::number, where a
// leading number is enough.
bool isNumber(std::string_view t) {
    t = trim(t);
    if (t.empty()) return false;
    // Only one leading sign is stepped over; in "--5" the second one reaches the loop and is
    // refused.
    std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    bool digits = false, dot = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') {
            digits = true;
        } else if (t[i] == '.' && !dot) {
            // Once this is set, a second dot falls to the branch below, so "1.2.3" fails.
            dot = true;
        } else {
            return false;
        }
    }
    // At least one digit is required on either side of the dot: "5." and ".5" pass, but "-" and
    // "." get through the loop and fail here.
    return digits;
}

// "h:mm:ss" (or "hh:mm" when seconds are optional), minutes and seconds below 60.
bool isClock(std::string_view t, bool durationHours) {
    const auto parts = split(t, ':');
    // A duration needs all three parts, while a clock time may leave out the seconds: "7:30" is a
    // clock time but not a duration.
    if (parts.size() < 2 || parts.size() > 3 || (durationHours && parts.size() != 3)) return false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto& p = parts[i];
        // Hours of a duration may run to 6 digits, since a month's total can exceed 99 hours; the
        // other parts have at most 2. An empty part, as in "7::30", is refused here, before the
        // conversion below.
        if (p.empty() || p.size() > (i == 0 && durationHours ? 6 : 2)) return false;
        for (char c : p) {
            if (c < '0' || c > '9') return false;
        }
        // Cannot throw: the part is not empty, holds digits only and has at most 6 of them, so it
        // fits an int. The checks above have to stay ahead of this line.
        const int v = std::stoi(p);
        // Minutes and seconds must be padded, hours need not be: "7:05" passes, "7:5" and "7:60"
        // do not.
        if (i > 0 && (p.size() != 2 || v > 59)) return false;
        // The limit of 23 applies to clock times alone: "24:00:00" fails as a clock time and
        // passes as a duration.
        if (i == 0 && !durationHours && v > 23) return false;
    }
    return true;
}

// A whole number from `least` to `most`; a sign or a fraction does not fit.
bool isWholeWithin(std::string_view t, long long least, long long most) {
    t = trim(t);
    long long v = 0;
    // from_chars stops at the first character it cannot use and reports overflow through ec
    // instead of throwing. It takes no leading "+", so "+5" fails with an error.
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The empty test comes first because t[0] needs a character. The minus test is needed for
    // "-0", which would otherwise parse as 0. Comparing end with the end of the text refuses
    // leftovers: "15.5" parses as 15 but stops at the dot. Both bounds are included, so with 1 and
    // 31 the texts "1" and "31" pass and "32" fails.
    return !t.empty() && t[0] != '-' && ec == std::errc() && end == t.data() + t.size() &&
           v >= least && v <= most;
}

}  // namespace

// The span refers to the static table, so it stays valid for the life of the program.
std::span<const KeyInfo> knownKeys() {
    return kKeys;
}

// A linear search that returns the first match, so a second row with the same section and key
// would never be found. The entry is a copy, but its texts still point at string literals and do
// not expire.
std::optional<KeyInfo> findKey(std::string_view section, std::string_view key) {
    for (const auto& k : kKeys) {
        if (equalsNoCase(k.section, section) && equalsNoCase(k.key, key)) return k;
    }
    // An unknown key gives no entry, which callers have to test before passing one to
    // checkEncoding.
    return std::nullopt;
}

// These phrases complete the sentence "<key> takes a ..." in checkEncoding, so their wording has
// to read well after it.
std::string_view encodingName(Encoding e) {
    switch (e) {
        case E::Flag:
            return "flag (true or false)";
        case E::Boolean:
            return "boolean (true or false)";
        case E::Number:
            return "number";
        case E::Text:
            return "text";
        case E::ClockTime:
            return "clock time hh:mm or hh:mm:ss";
        case E::Duration:
            return "duration h:mm:ss";
        case E::DateTime:
            return "date and time dd.mm.yyyy hh:mm:ss";
        case E::MonthName:
            return "Romanian month name";
        case E::Choice:
            return "one of the listed values";
    }
    // Reached only by a value that is none of the enumerators. Because the switch has no default,
    // a compiler that checks switches can point out a newly added enumerator without a case.
    return "text";
}

// SettingsStore::set does not call this, so a caller that wants a value checked has to do so
// before writing it.
std::string checkEncoding(const KeyInfo& info, std::string_view text) {
    bool ok = true;
    switch (info.encoding) {
        case E::Flag:
            // Exact, without trimming or ignoring case, because SettingsStore::flag turns on for
            // "true" alone; "True" stored under a flag would read as off.
            ok = text == "true" || text == "false";
            break;
        case E::Boolean:
            ok = equalsNoCase(text, "true") || equalsNoCase(text, "false");
            break;
        case E::Number:
            // Bounds of 0 and 0 mean that none were given, so an entry cannot ask for a range of
            // exactly 0 to 0. Bounded entries return from inside this branch because their message
            // names the limits: "32" for "theday" gives "theday takes a whole number from 1 to
            // 31".
            if (info.least != 0 || info.most != 0) {
                if (isWholeWithin(text, info.least, info.most)) return {};
                return std::string(info.key) + " takes a whole number from " +
                       std::to_string(info.least) + " to " + std::to_string(info.most);
            }
            ok = isNumber(text);
            break;
        case E::Text:
            ok = true;
            break;
        case E::ClockTime:
            ok = isClock(text, false);
            break;
        case E::Duration:
            ok = isClock(text, true);
            break;
        case E::DateTime:
            ok = LocalDateTime::parse(text).has_value();
            break;
        case E::MonthName:
            // Here 0 stands for a text that is no month name.
            ok = getvaluna(text) != 0;
            break;
        case E::Choice: {
            ok = false;
            // Choices are compared exactly, case included: for "state", "lei" fits and "Lei" does
            // not.
            for (const auto& c : split(info.choices, '|')) ok = ok || c == text;
            if (!ok) {
                std::string list(info.choices);
                // Only the copy made for the message is changed; "true|false|da" is shown as
                // "true,false,da".
                for (char& c : list) {
                    if (c == '|') c = ',';
                }
                return std::string(info.key) + " takes one of: " + list;
            }
            break;
        }
    }
    if (ok) return {};
    // Choices and bounded numbers have returned their own messages by now, and Text cannot fail.
    // What remains reads like "timpstop takes a duration h:mm:ss".
    return std::string(info.key) + " takes a " + std::string(encodingName(info.encoding));
}

}  // namespace zelvori
