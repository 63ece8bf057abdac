#include "invoice/SessionLog.h"

#include <charconv>

#include "common/MonthNames.h"
#include "common/Text.h"
#include "invoice/DayTotals.h"
#include "invoice/InvoiceFiles.h"
#include "invoice/SessionRecord.h"
#include "tariff/AmountText.h"
#include "tariff/Duration.h"

namespace zelvori {
namespace {

constexpr std::string_view S = SettingsStore::kStartup;
constexpr std::string_view C = SettingsStore::kCurentConexion;

// Sums kept in the store: the text is what every reader takes back, so it
// carries no noise of the additions (see roundTotal).
std::string numberText(double v) {
    return formatGeneral(roundTotal(v));
}

std::optional<std::int64_t> epochSeconds(std::string_view text) {
    text = trim(text);
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

// Whether a wall-clock reading can be the instant read in some zone of the
// world (UTC-12 to UTC+14, in quarter hours): the two were written together.
bool readingOf(const LocalDateTime& reading, std::int64_t utcMs) {
    constexpr std::int64_t kQuarterHourMs = 15 * 60'000;
    const std::int64_t offset = reading.epochMs() - utcMs;
    return offset % kQuarterHourMs == 0 && offset >= -12 * 4 * kQuarterHourMs &&
           offset <= 14 * 4 * kQuarterHourMs;
}

}  // namespace

SessionLog::SessionLog(SettingsStore& store, const Clock& clock, DurableFiles& files,
                       std::filesystem::path invoiceFolder, InvoiceViewRequests& view)
    : store_(store), clock_(clock), files_(files), folder_(std::move(invoiceFolder)), view_(view) {}

void SessionLog::loadFromStore() {
    todaySum_ = store_.number(S, "totaltoday");
    todayTime_ = store_.get(S, "totaltimetoday");
    monthLeiSum_ = store_.number(S, "totalsum");
    monthEuroSum_ = store_.number(S, "totalsumdol");
    monthTime_ = store_.get(S, "totaltime");
    month_.name = store_.get(S, "curentmonth");
    month_.year = static_cast<int>(store_.number(S, "curyear"));
    loadPending();
}

int SessionLog::billingStartDay() const {
    return static_cast<int>(store_.number(S, "theday"));
}

bool SessionLog::dayChange() {
    const DayTotals today = zelvori::dayChange(store_, clock_.localNow());
    if (today.changed) {
        todaySum_ = today.todaySum;
        todayTime_ = today.todayTime;
    }
    return today.changed;
}

// The decision is made once, from the month held in month_, so at most one of the two closings
// runs. Both move month_ on before they return.
MonthChange SessionLog::monthCheck(bool sessionRunning) {
    const MonthChange change =
        monthChangeDue(clock_.localNow(), billingStartDay(), month_.name, month_.year);
    if (change == MonthChange::StartDayReached) closeMonthOnStartDay(sessionRunning);
    if (change == MonthChange::MonthPassed) closePassedMonth(sessionRunning);
    return change;
}

std::string SessionLog::presentRateText() const {
    return numberText(store_.number(S, "dolar"));
}

void SessionLog::keepRate(const std::string& key) {
    // A rate already kept for the month stays: it is what the month was billed at.
    if (Val(store_.get(SettingsStore::kCursDolar, key)) == 0.0) {
        store_.set(SettingsStore::kCursDolar, key, presentRateText());
    }
}

void SessionLog::resetTraffic() {
    store_.set(S, "totalsnd", "0");
    store_.set(S, "totalrcv", "0");
    view_.resetTrafficLabels();
}

void SessionLog::resetMonthTotals() {
    store_.set(S, "totalsum", "0");
    store_.set(S, "totalsumdol", "0");
    store_.set(S, "totaltime", "00:00:00");
    monthEuroSum_ = 0.0;
    monthLeiSum_ = 0.0;
    monthTime_ = "00:00:00";
    view_.refreshMonthlyTotal();
}

// Comes last in both closings because the warning waits for the user, and by then the totals and
// the new month are already saved. "runed" at 1 suppresses the warning but not the invoice window.
void SessionLog::closingPrompt(bool sessionRunning, const std::string& endingFile) {
    if (sessionRunning) return;
    if (static_cast<int>(store_.number(S, "runed")) != 1) view_.showSeeInvoiceWarning();
    if (fexist(folder_, endingFile)) view_.openInvoice(folder_ / endingFile, endingFile);
}

void SessionLog::closeMonthOnStartDay(bool sessionRunning) {
    // The month's summary must hold every session of the month.
    writePendingLines();
    const LocalDateTime today = clock_.localNow();
    // The ending month is the calendar month in which its billing start day came.
    const std::string key = invoiceFileName(getluna(today.month), today.year);
    keepRate(key);

    const int next = today.month == 12 ? 1 : today.month + 1;
    if (next == 1) {
        month_.year = today.year + 1;
        store_.set(S, "curyear", std::to_string(month_.year));
    }
    month_.name = getluna(next);
    store_.set(S, "curentmonth", month_.name);
    resetTraffic();

    if (fexist(folder_, key)) {
        const std::string rate = store_.get(SettingsStore::kCursDolar, key);
        const auto written = appendToInvoice(
            key, summaryBlock(euroSummaryLine({monthEuroSum_, monthLeiSum_}, monthTime_, rate)));
        if (!written) tellWriteFailure(key, written.why);
    }
    resetMonthTotals();
    closingPrompt(sessionRunning, key);
}

void SessionLog::closePassedMonth(bool sessionRunning) {
    writePendingLines();
    const std::string key = month_.fileName();
    const bool recorded = !month_.name.empty();
    if (recorded) {
        keepRate(key);
        if (fexist(folder_, key)) {
            const auto written = appendToInvoice(
                key, summaryBlock(leiSummaryLine({monthEuroSum_, monthLeiSum_}, monthTime_)));
            if (!written) tellWriteFailure(key, written.why);
        }
    }
    resetMonthTotals();
    resetTraffic();
    // The new month is named before the prompt waits for the user: a session
    // starting meanwhile must find the month already changed, not change it again.
    month_ = billingMonthOf(clock_.localNow(), billingStartDay());
    store_.set(S, "curentmonth", month_.name);
    store_.set(S, "curyear", std::to_string(month_.year));
    closingPrompt(sessionRunning, key);
}

void SessionLog::sessionStarted(std::string stamp, std::optional<std::int64_t> startUtcMs) {
    sessionStartStamp_ = std::move(stamp);
    sessionStartUtcMs_ = startUtcMs;
    lineWritten_ = false;
}

void SessionLog::markSessionOpen() {
    store_.set(S, "oprit", "false");
}

DurableFiles::Result SessionLog::appendToInvoice(const std::string& fileName,
                                                 std::string_view bytes) {
    if (!isPlainFileName(fileName)) return {false, "not a file name"};
    const std::filesystem::path file = folder_ / fileName;
    std::error_code ec;
    const std::size_t header =
        std::filesystem::exists(file, ec) ? 0 : invoiceHeader(fileName).size();
    if (!invoiceHasRoomFor(file, header + bytes.size())) {
        // Past the readers' limit the whole month would be refused.
        lastWriteOk_ = false;
        return {false, invoiceFullReason()};
    }
    const DurableFiles::Result r = files_.appendDurably(file, invoiceHeader(fileName), bytes);
    lastWriteOk_ = r.written;
    return r;
}

double SessionLog::writeSessionLine(const SessionClose& session) {
    double sum = roundSessionSum(session.sum);
    if (lineWritten_) return sum;
    lineWritten_ = true;

    const LocalDateTime now = clock_.localNow();
    if (sessionStartStamp_.empty()) {
        sessionStartStamp_ = now.dateTimeText();
        sum = session.currentSlotPrice;
    }
    const std::string line = composeInvoiceLine(
        sessionStartStamp_, session.stop.value_or(now).dateTimeText(), session.sessionTimeText, sum,
        session.euroTariff,
        invoiceTail(session.ending, session.accountKnown, session.account, session.speed));
    const std::string fileName = month_.fileName();
    // Lines of this file still waiting go first: the file keeps the order
    // in which the sessions ended.
    if (const PendingLines* waiting = pendingFor(fileName)) {
        keepForLater(fileName, line, waiting->why, true);
        return sum;
    }
    std::string bytes = line;
    bytes += kLineEnd;
    const DurableFiles::Result written = appendToInvoice(fileName, bytes);
    if (!written) {
        keepForLater(fileName, line, written.why, true);
        return sum;
    }
    count({{sum, session.euroTariff, session.sessionTimeText, true, true}}, true);
    return sum;
}

void SessionLog::closeSession(const SessionClose& session) {
    writePendingLines();
    writeSessionLine(session);
}

void SessionLog::count(const std::vector<Counted>& sessions, bool closeRecord) {
    bool monthChanged = false;
    // The line is on the disk already: the totals that count it land at
    // once or not at all, so that a crash in between leaves the session to
    // the write-out at the next start, which finds its line.
    const bool saved = store_.registry().atomically([&] {
        bool ok = true;
        if (closeRecord) ok = store_.set(S, "oprit", "true") && ok;
        for (const Counted& c : sessions) {
            if (c.today) {
                todaySum_ += c.sum;
                todayTime_ = difff(todayTime_, c.sessionTimeText);
                ok = store_.set(S, "totaltoday", numberText(todaySum_)) && ok;
                ok = store_.set(S, "totaltimetoday", todayTime_) && ok;
            }
            if (!c.thisMonth) continue;
            monthChanged = true;
            if (c.euroTariff) {
                monthEuroSum_ += c.sum;
                ok = store_.set(S, "totalsumdol", numberText(monthEuroSum_)) && ok;
            } else {
                monthLeiSum_ += c.sum;
                ok = store_.set(S, "totalsum", numberText(monthLeiSum_)) && ok;
            }
            if (!c.sessionTimeText.empty()) {
                monthTime_ = difff(monthTime_, c.sessionTimeText);
                ok = store_.set(S, "totaltime", monthTime_) && ok;
            }
        }
        return savePending() && ok;
    });
    if (monthChanged) view_.refreshMonthlyTotal();
    if (!saved) tellStoreFailure();
}

SessionLog::Counted SessionLog::countedLater(const std::string& fileName,
                                             std::string_view line) const {
    const SessionRecord r = load_element(line, month_.year);
    const LocalDateTime now = clock_.localNow();
    Counted c;
    c.sum = r.amount;
    c.euroTariff = r.euro();
    c.sessionTimeText = r.duration;
    // A line written on a later day belongs to the day it ended, which is gone.
    c.today =
        r.stopDate == now.dateText() && static_cast<int>(store_.number(S, "lastday")) == now.day;
    c.thisMonth = fileName == month_.fileName();
    return c;
}

SessionLog::PendingLines* SessionLog::pendingFor(std::string_view fileName) {
    for (PendingLines& p : pending_) {
        if (p.fileName == fileName) return &p;
    }
    return nullptr;
}

bool SessionLog::pendingHoldsSession(std::string_view startStamp) const {
    const std::string start = good(oneLine(startStamp));
    if (trim(start).empty()) return false;
    bool found = false;
    for (const PendingLines& p : pending_) {
        forEachLineOf(p.lines, [&](std::string_view line) {
            if (line.starts_with(start) && line.substr(start.size()).starts_with("-->"))
                found = true;
        });
    }
    return found;
}

void SessionLog::keepForLater(const std::string& fileName, const std::string& line,
                              const std::string& why, bool closeRecord) {
    PendingLines* p = pendingFor(fileName);
    if (!p) p = &pending_.emplace_back(PendingLines{fileName, {}, {}});
    p->lines += line;
    p->lines += kLineEnd;
    p->why = why;
    tellWriteFailure(fileName, why);
    // The kept line now holds the session: the record may go to the next one.
    const bool saved = store_.registry().atomically([&] {
        const bool open = !closeRecord || store_.set(S, "oprit", "true");
        return savePending() && open;
    });
    if (!saved) tellStoreFailure();
}

void SessionLog::loadPending() {
    if (pendingLoaded_) return;
    pendingLoaded_ = true;
    for (auto& [fileName, lines] : store_.list(kPendingSection)) {
        if (!isPlainFileName(fileName) || trim(lines).empty()) continue;
        if (!lines.ends_with('\n')) lines += kLineEnd;
        pending_.push_back({fileName, lines, {}});
    }
}

bool SessionLog::savePending() {
    bool ok = true;
    for (const auto& [fileName, lines] : store_.list(kPendingSection)) {
        if (!pendingFor(fileName)) ok = store_.remove(kPendingSection, fileName) && ok;
    }
    for (const PendingLines& p : pending_) {
        if (store_.get(kPendingSection, p.fileName) != p.lines)
            ok = store_.set(kPendingSection, p.fileName, p.lines) && ok;
    }
    return ok;
}

bool SessionLog::fileHoldsLine(const std::string& fileName, std::string_view line) const {
    bool found = false;
    if (!fexist(folder_, fileName)) return false;
    forEachLine(folder_ / fileName, [&](std::string_view l) { found = found || l == line; });
    return found;
}

void SessionLog::writePendingLines() {
    loadPending();
    std::vector<Counted> counted;
    std::string written;
    // The record still open on a session whose line is written here (its end
    // could not save "oprit" either) is closed with it, or the next start
    // would count the session again from the record.
    const std::string recordStart = good(oneLine(store_.get(C, "starttime")));
    const bool recordOpen = store_.get(S, "oprit") == "false" && !trim(recordStart).empty();
    bool closesRecord = false;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // A line found whole in its file was written by a run that stopped
        // before it could count it: it is counted, not written again.
        std::vector<std::string> lines;
        std::string missing;
        forEachLineOf(it->lines, [&](std::string_view line) {
            if (trim(line).empty()) return;
            lines.emplace_back(line);
            if (!fileHoldsLine(it->fileName, line)) {
                missing += line;
                missing += kLineEnd;
            }
        });
        if (!missing.empty()) {
            const DurableFiles::Result r = appendToInvoice(it->fileName, missing);
            if (!r) {
                it->why = r.why;  // told when the line was first kept
                ++it;
                continue;
            }
        }
        for (const std::string& line : lines) {
            counted.push_back(countedLater(it->fileName, line));
            if (recordOpen && line.starts_with(recordStart + "-->")) closesRecord = true;
        }
        if (!written.empty()) written += ", ";
        written += (folder_ / it->fileName).string();
        it = pending_.erase(it);
    }
    if (written.empty()) return;
    count(counted, closesRecord);
    view_.showNotice("Factura a fost scrisa: " + written);
}

void SessionLog::tellWriteFailure(const std::string& fileName, const std::string& why) {
    view_.showNotice("Factura nu a putut fi scrisa: " + (folder_ / fileName).string() + ": " + why);
}

void SessionLog::tellStoreFailure() {
    view_.showNotice(store_.notSavedText());
}

bool SessionLog::lineAlreadyWritten(std::string_view startStamp) const {
    const std::string start = good(oneLine(startStamp));
    if (trim(start).empty()) return false;
    // A month closed between the crash and now holds the line in the file
    // before it, so that one is searched as well.
    const int m = getvaluna(month_.name);
    const BillingMonth previous = m == 1 ? BillingMonth{getluna(12), month_.year - 1}
                                         : BillingMonth{getluna(m - 1), month_.year};
    bool found = false;
    for (const std::string& name : {month_.fileName(), previous.fileName()}) {
        if (found || !fexist(folder_, name)) continue;
        forEachLine(folder_ / name, [&](std::string_view line) {
            // A line torn by a full disk or a crash is not the session's line.
            if (!found && isSessionLine(line) && line.substr(0, start.size()) == start &&
                line.substr(start.size()).starts_with("-->") && carriesItsAmount(line)) {
                found = true;
            }
        });
    }
    return found;
}

std::optional<std::int64_t> SessionLog::keptInstant(std::string_view textKey,
                                                    std::string_view utcKey) const {
    const auto reading = LocalDateTime::parse(store_.get(C, textKey));
    const auto seconds = epochSeconds(store_.get(C, utcKey));
    // Seconds beside a text that a program which does not know them has
    // written since belong to an earlier record.
    if (!reading || !seconds || !readingOf(*reading, *seconds * 1000)) return std::nullopt;
    return *seconds * 1000;
}

std::optional<std::int64_t> SessionLog::recordedInstant(std::string_view textKey,
                                                        std::string_view utcKey,
                                                        std::int64_t hintUtcMs) const {
    // The text is what the zone of the program that wrote it read: a program
    // started again in another zone would take it for another moment. The
    // epoch seconds beside it mean one instant in every zone; a record
    // without them is read by its text, in this zone.
    if (const auto kept = keptInstant(textKey, utcKey)) return kept;
    const auto reading = LocalDateTime::parse(store_.get(C, textKey));
    if (!reading) return std::nullopt;
    return clock_.zone().instantNear(*reading, hintUtcMs);
}

std::optional<SessionLog::OpenSession> SessionLog::openSessionOnCall(
    std::int64_t callStartUtcMs) const {
    if (store_.get(S, "oprit") != "false") return std::nullopt;
    const std::int64_t now = clock_.utcNowMs();
    // A repeated autumn hour is read as the pass the call's length points to.
    const auto start = recordedInstant("starttime", "startutc", callStartUtcMs);
    const auto lastWritten = recordedInstant("stoptime", "stoputc", now);
    if (!start || !lastWritten || *lastWritten < *start) return std::nullopt;
    // The record is written to the second: written within the call's first
    // second still counts as written during the call.
    if (*lastWritten + 1000 <= callStartUtcMs) return std::nullopt;
    if (*start > now) return std::nullopt;
    return OpenSession{store_.get(C, "starttime"), *start};
}

SessionLog::Recovery SessionLog::recoverOpenSession(std::string_view currentStartStamp,
                                                    std::optional<std::int64_t> currentStartUtcMs) {
    const std::string starttime = store_.get(C, "starttime");
    // The same session by its instant where both know it, else by its text.
    const auto kept = keptInstant("starttime", "startutc");
    const bool same = kept && currentStartUtcMs ? *kept / 1000 == *currentStartUtcMs / 1000
                                                : starttime == currentStartStamp;
    if (same) {
        store_.set(S, "totalsnd", store_.get(C, "totalsnd"));
        store_.set(S, "totalrcv", store_.get(C, "totalrcv"));
        return Recovery::SameSession;
    }

    // Its line could not be written at the session end and waits already
    // (only "oprit" could not be saved then): it is not written twice.
    if (pendingHoldsSession(starttime)) {
        if (!store_.set(S, "oprit", "true")) tellStoreFailure();
        writePendingLines();
        return pendingHoldsSession(starttime) ? Recovery::Pending : Recovery::Written;
    }
    // Lines kept for later are older than the record: they go first.
    writePendingLines();
    const std::string fileName = invoiceFileName(store_.get(S, "curentmonth"), month_.year);
    const std::string account = store_.get(C, "cont");
    const std::string tariff = store_.get(SettingsStore::kConturi, account);
    // An account without a binding is priced by "$Romtelecom_ASI.txt", a euro tariff.
    const bool euro = tariff.empty() || tariff.front() == '$';
    const std::string timespend = store_.get(C, "timespend");
    const double suma = roundSessionSum(store_.number(C, "suma"));

    // The session end writes the line before it counts the session, and a
    // crash may fall in between: such a session is in the file already and
    // only its totals are missing.
    const bool already = lineAlreadyWritten(starttime);
    const LocalDateTime now = clock_.localNow();
    Counted session{suma, euro, timespend, static_cast<int>(store_.number(S, "lastday")) == now.day,
                    true};
    if (!already) {
        const std::string line = composeInvoiceLine(
            starttime, store_.get(C, "stoptime"), timespend, suma, euro,
            invoiceTail(SessionEnding::Recovered, true, account, store_.number(C, "ispeed")));
        const PendingLines* waiting = pendingFor(fileName);
        std::string bytes = line;
        bytes += kLineEnd;
        const DurableFiles::Result written =
            waiting ? DurableFiles::Result{false, waiting->why} : appendToInvoice(fileName, bytes);
        if (!written) {
            keepForLater(fileName, line, written.why, true);
            return Recovery::Pending;
        }
    }
    // As the write-out always did, the month's time and today's totals are
    // taken from the store.
    monthTime_ = store_.get(S, "totaltime");
    if (session.today) {
        todaySum_ = store_.number(S, "totaltoday");
        todayTime_ = store_.get(S, "totaltimetoday");
    }
    count({session}, true);
    return already ? Recovery::AlreadyWritten : Recovery::Written;
}

}  // namespace zelvori
