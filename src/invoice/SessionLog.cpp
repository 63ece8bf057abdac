#include "invoice/SessionLog.h"

#include "common/MonthNames.h"
#include "common/Text.h"
#include "invoice/DayTotals.h"
#include "invoice/InvoiceFiles.h"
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

void SessionLog::closingPrompt(bool sessionRunning, const std::string& endingFile) {
    if (sessionRunning) return;
    if (static_cast<int>(store_.number(S, "runed")) != 1) view_.showSeeInvoiceWarning();
    if (fexist(folder_, endingFile)) view_.openInvoice(folder_ / endingFile, endingFile);
}

void SessionLog::closeMonthOnStartDay(bool sessionRunning) {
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
        lastWriteOk_ = files_.appendDurably(
            folder_ / key, {}, summaryBlock(euroSummaryLine(monthEuroSum_, monthTime_, rate)));
    }
    resetMonthTotals();
    closingPrompt(sessionRunning, key);
}

void SessionLog::closePassedMonth(bool sessionRunning) {
    const std::string key = month_.fileName();
    const bool recorded = !month_.name.empty();
    if (recorded) {
        keepRate(key);
        if (fexist(folder_, key)) {
            lastWriteOk_ = files_.appendDurably(
                folder_ / key, {}, summaryBlock(leiSummaryLine(monthLeiSum_, monthTime_)));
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

void SessionLog::sessionStarted(std::string stamp) {
    sessionStartStamp_ = std::move(stamp);
    lineWritten_ = false;
}

void SessionLog::markSessionOpen() {
    store_.set(S, "oprit", "false");
}

bool SessionLog::appendSessionLine(const std::string& fileName, const std::string& line) {
    if (!isPlainFileName(fileName)) return false;
    std::string bytes = line;
    bytes += kLineEnd;
    return files_.appendDurably(folder_ / fileName, invoiceHeader(fileName), bytes);
}

double SessionLog::writeSessionLine(const SessionClose& session) {
    double sum = roundSessionSum(session.sum);
    todaySum_ += sum;
    todayTime_ = difff(todayTime_, session.sessionTimeText);
    store_.set(S, "totaltoday", numberText(todaySum_));
    store_.set(S, "totaltimetoday", todayTime_);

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
    lastWriteOk_ = appendSessionLine(month_.fileName(), line);
    return sum;
}

void SessionLog::addToMonth(double sum, bool euroTariff) {
    if (euroTariff) {
        monthEuroSum_ += sum;
        store_.set(S, "totalsumdol", numberText(monthEuroSum_));
    } else {
        monthLeiSum_ += sum;
        store_.set(S, "totalsum", numberText(monthLeiSum_));
    }
    view_.refreshMonthlyTotal();
}

void SessionLog::addMonthTotals(double sessionSum, bool euroTariff,
                                std::string_view sessionTimeText) {
    store_.set(S, "oprit", "true");
    addToMonth(sessionSum, euroTariff);
    if (!sessionTimeText.empty()) {
        monthTime_ = difff(monthTime_, sessionTimeText);
        store_.set(S, "totaltime", monthTime_);
    }
}

void SessionLog::closeSession(const SessionClose& session) {
    const double sum = writeSessionLine(session);
    addMonthTotals(sum, session.euroTariff, session.sessionTimeText);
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
            if (!found && isSessionLine(line) && line.substr(0, start.size()) == start &&
                line.substr(start.size()).starts_with("-->")) {
                found = true;
            }
        });
    }
    return found;
}

std::optional<LocalDateTime> SessionLog::openSessionOnCall(const LocalDateTime& callStart) const {
    if (store_.get(S, "oprit") != "false") return std::nullopt;
    const auto start = LocalDateTime::parse(store_.get(C, "starttime"));
    const auto lastWritten = LocalDateTime::parse(store_.get(C, "stoptime"));
    if (!start || !lastWritten || lastWritten->epochMs() < start->epochMs()) return std::nullopt;
    // The record is written to the second: written within the call's first
    // second still counts as written during the call.
    if (lastWritten->epochMs() + 1000 <= callStart.epochMs()) return std::nullopt;
    if (start->epochMs() > clock_.localNow().epochMs()) return std::nullopt;
    return start;
}

SessionLog::Recovery SessionLog::recoverOpenSession(std::string_view currentStartStamp) {
    const std::string starttime = store_.get(C, "starttime");
    if (starttime == currentStartStamp) {
        store_.set(S, "totalsnd", store_.get(C, "totalsnd"));
        store_.set(S, "totalrcv", store_.get(C, "totalrcv"));
        return Recovery::SameSession;
    }

    const std::string fileName = invoiceFileName(store_.get(S, "curentmonth"), month_.year);
    const std::string account = store_.get(C, "cont");
    const std::string tariff = store_.get(SettingsStore::kConturi, account);
    // An account without a binding is priced by "$Romtelecom_ASI.txt", a euro tariff.
    const bool euro = tariff.empty() || tariff.front() == '$';
    const std::string timespend = store_.get(C, "timespend");
    const double suma = roundSessionSum(store_.number(C, "suma"));

    // The session end adds today's totals before it writes the line, and a
    // crash may fall between the line and "oprit": such a session is in the
    // file already and only its month totals are missing.
    const bool already = lineAlreadyWritten(starttime);
    if (!already) {
        const LocalDateTime now = clock_.localNow();
        if (static_cast<int>(store_.number(S, "lastday")) == now.day) {
            todaySum_ = store_.number(S, "totaltoday") + suma;
            todayTime_ = difff(store_.get(S, "totaltimetoday"), timespend);
            store_.set(S, "totaltoday", numberText(todaySum_));
            store_.set(S, "totaltimetoday", todayTime_);
        }
        const std::string line = composeInvoiceLine(
            starttime, store_.get(C, "stoptime"), timespend, suma, euro,
            invoiceTail(SessionEnding::Recovered, true, account, store_.number(C, "ispeed")));
        lastWriteOk_ = appendSessionLine(fileName, line);
    }

    store_.set(S, "oprit", "true");
    addToMonth(suma, euro);
    monthTime_ = difff(store_.get(S, "totaltime"), timespend);
    store_.set(S, "totaltime", monthTime_);
    return already ? Recovery::AlreadyWritten : Recovery::Written;
}

}  // namespace zelvori
