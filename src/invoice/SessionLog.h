#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "invoice/BillingMonth.h"
#include "invoice/InvoiceLine.h"
#include "invoice/InvoiceViewRequests.h"
#include "platform/Clock.h"
#include "platform/DurableFiles.h"
#include "settings/SettingsStore.h"

namespace zelvori {

// What the session end knows about the session it closes. The amounts come
// from the cost engine, the account and speed from the session lifecycle.
struct SessionClose {
    double sum = 0.0;             // session sum, tariff currency
    std::string sessionTimeText;  // "hh:mm:ss"
    // The stop the line shows, start plus duration; the wall clock at the
    // close when none is given.
    std::optional<LocalDateTime> stop;
    bool euroTariff = true;
    std::string account;  // currentConnectionName
    bool accountKnown = false;
    SessionEnding ending = SessionEnding::UserOrLine;
    double speed = 0.0;             // bits per second
    double currentSlotPrice = 0.0;  // charged when the start is unknown
};

// The invoice files and the running totals of the day and of the billing
// month: the session line at every session end, the day change, the change
// of billing month with its summary block, and the write-out of a session the
// program did not live to close.
class SessionLog {
public:
    SessionLog(SettingsStore& store, const Clock& clock, DurableFiles& files,
               std::filesystem::path invoiceFolder, InvoiceViewRequests& view);

    // Reads today's and the month's totals and the billing month from the store.
    void loadFromStore();
    // A new day of the month resets today's totals. True when it did.
    bool dayChange();
    // Closes the recorded billing month when it has ended; returns what was done.
    MonthChange monthCheck(bool sessionRunning);
    // The billing start day (above 21) came: the month is closed early with
    // its euro summary and the next calendar month is named.
    void closeMonthOnStartDay(bool sessionRunning);
    // The recorded month is over (a later calendar month or year): closed with
    // its lei summary, and the month of today is named.
    void closePassedMonth(bool sessionRunning);

    // A session starts: its line is not written yet. stamp is
    // "dd.mm.yyyy hh:mm:ss", back-dated to the real start of the connection.
    void sessionStarted(std::string stamp);
    const std::string& sessionStartStamp() const { return sessionStartStamp_; }
    // "oprit" = "false": from here until the session is closed, a program that
    // stops leaves the session to be written out at the next start.
    void markSessionOpen();

    // Writes the session line and adds the session to today's totals. Returns
    // the session sum as written (rounded to 4 decimals), which the month
    // totals then take.
    double writeSessionLine(const SessionClose& session);
    // The month totals at session end: "oprit", the month sum of the session's
    // currency and the month time.
    void addMonthTotals(double sessionSum, bool euroTariff, std::string_view sessionTimeText);
    // writeSessionLine followed by the month totals, as the session end runs them.
    void closeSession(const SessionClose& session);

    enum class Recovery {
        SameSession,     // the record is the session now starting: nothing written
        Written,         // the line was appended and the totals updated
        AlreadyWritten,  // its line was in the file already: only the totals left undone
    };
    // The start of the session the program left open ("oprit" "false") when
    // its record shows it was timing the call that began at callStart: the
    // record was last written while that call was up. Such a session is not
    // over; it goes on from this start. Nothing when the record belongs to a
    // call that is gone.
    std::optional<LocalDateTime> openSessionOnCall(const LocalDateTime& callStart) const;
    // Writes out the session recorded in "CurentConexion". currentStartStamp is
    // the start of the session now being started (empty at program start).
    Recovery recoverOpenSession(std::string_view currentStartStamp);

    double todaySum() const { return todaySum_; }
    const std::string& todayTime() const { return todayTime_; }
    double monthEuroSum() const { return monthEuroSum_; }
    double monthLeiSum() const { return monthLeiSum_; }
    const std::string& monthTime() const { return monthTime_; }
    const BillingMonth& billingMonth() const { return month_; }
    const std::filesystem::path& folder() const { return folder_; }
    // False when the last append to an invoice file failed (the totals were
    // still updated, as they always have been).
    bool lastWriteOk() const { return lastWriteOk_; }

private:
    bool appendSessionLine(const std::string& fileName, const std::string& line);
    bool lineAlreadyWritten(std::string_view startStamp) const;
    void addToMonth(double sum, bool euroTariff);
    void resetMonthTotals();
    void resetTraffic();
    void closingPrompt(bool sessionRunning, const std::string& endingFile);
    std::string presentRateText() const;
    void keepRate(const std::string& key);
    int billingStartDay() const;

    SettingsStore& store_;
    const Clock& clock_;
    DurableFiles& files_;
    std::filesystem::path folder_;
    InvoiceViewRequests& view_;

    double todaySum_ = 0.0;
    std::string todayTime_ = "00:00:00";
    double monthEuroSum_ = 0.0;
    double monthLeiSum_ = 0.0;
    std::string monthTime_ = "00:00:00";
    BillingMonth month_;
    std::string sessionStartStamp_;
    bool lineWritten_ = false;
    bool lastWriteOk_ = true;
};

}  // namespace zelvori
