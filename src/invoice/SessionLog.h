#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// of billing month with its summary block, the write-out of a session the
// program did not live to close, and the lines the disk refused, kept until
// it takes them.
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
    // "dd.mm.yyyy hh:mm:ss", back-dated to the real start of the connection;
    // startUtcMs is the instant it reads, kept beside it in the session's
    // record so that the next start knows the session in any time zone.
    void sessionStarted(std::string stamp, std::optional<std::int64_t> startUtcMs = std::nullopt);
    const std::string& sessionStartStamp() const { return sessionStartStamp_; }
    std::optional<std::int64_t> sessionStartUtcMs() const { return sessionStartUtcMs_; }
    // "oprit" = "false": from here until the session is closed, a program that
    // stops leaves the session to be written out at the next start.
    void markSessionOpen();

    // Writes the session line, then counts the session in today's totals and
    // the month's of its currency and closes it ("oprit"), all in one
    // transaction. A line that cannot be written is kept for later instead
    // (writePendingLines) and counted once it is in the file; the user is
    // told. Returns the session sum as the line carries it (rounded to 4
    // decimals).
    double writeSessionLine(const SessionClose& session);
    // The session end: the lines kept for later first, then this session's.
    void closeSession(const SessionClose& session);

    // Lines kept for later go to their files where the disk now allows, each
    // once, and are counted then.
    void writePendingLines();
    bool hasPendingLines() const { return !pending_.empty(); }
    // Where the lines not yet written are kept across runs: one value a
    // month file, its name as the key, the lines (each ended by CR LF) as the text.
    static constexpr std::string_view kPendingSection = "Linii nescrise";

    enum class Recovery {
        SameSession,     // the record is the session now starting: nothing written
        Written,         // the line was appended and the totals updated
        AlreadyWritten,  // its line was in the file already: only the totals left undone
        Pending,         // its line could not be written: it waits with the lines kept for later
    };
    // The session the program left open ("oprit" "false"), as its record
    // gives it: the start text and the real instant it began.
    struct OpenSession {
        std::string stamp;
        std::int64_t startUtcMs = 0;
    };
    // The session left open when its record shows it was timing the call
    // that began at callStartUtcMs: the record was last written while that
    // call was up. Such a session is not over; it goes on from its start.
    // Nothing when the record belongs to a call that is gone.
    std::optional<OpenSession> openSessionOnCall(std::int64_t callStartUtcMs) const;
    // Writes out the session recorded in "CurentConexion". currentStartStamp is
    // the start of the session now being started (empty at program start) and
    // currentStartUtcMs its instant, which tells the session where the record
    // keeps one too.
    Recovery recoverOpenSession(std::string_view currentStartStamp,
                                std::optional<std::int64_t> currentStartUtcMs = std::nullopt);

    double todaySum() const { return todaySum_; }
    const std::string& todayTime() const { return todayTime_; }
    double monthEuroSum() const { return monthEuroSum_; }
    double monthLeiSum() const { return monthLeiSum_; }
    const std::string& monthTime() const { return monthTime_; }
    const BillingMonth& billingMonth() const { return month_; }
    const std::filesystem::path& folder() const { return folder_; }
    // False when the last append to an invoice file failed.
    bool lastWriteOk() const { return lastWriteOk_; }

private:
    // A session whose line is in its file, as the totals take it.
    struct Counted {
        double sum = 0.0;
        bool euroTariff = true;
        std::string sessionTimeText;
        bool today = false;      // in today's totals as well
        bool thisMonth = false;  // its file is the billing month's
    };
    // The lines of one month file not yet written, in the order the sessions ended.
    struct PendingLines {
        std::string fileName;
        std::string lines;  // each ended by CR LF
        std::string why;    // of the last failed write
    };

    DurableFiles::Result appendToInvoice(const std::string& fileName, std::string_view bytes);
    bool lineAlreadyWritten(std::string_view startStamp) const;
    bool fileHoldsLine(const std::string& fileName, std::string_view line) const;
    // Counts sessions whose lines are now in their files; closeRecord also
    // sets "oprit" (the session end and the write-out of the record).
    void count(const std::vector<Counted>& sessions, bool closeRecord);
    Counted countedLater(const std::string& fileName, std::string_view line) const;
    void keepForLater(const std::string& fileName, const std::string& line, const std::string& why,
                      bool closeRecord);
    PendingLines* pendingFor(std::string_view fileName);
    bool pendingHoldsSession(std::string_view startStamp) const;
    void loadPending();
    // The store's section of kept lines made what memory holds.
    bool savePending();
    void tellWriteFailure(const std::string& fileName, const std::string& why);
    void tellStoreFailure();
    std::optional<std::int64_t> keptInstant(std::string_view textKey,
                                            std::string_view utcKey) const;
    std::optional<std::int64_t> recordedInstant(std::string_view textKey, std::string_view utcKey,
                                                std::int64_t hintUtcMs) const;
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
    std::optional<std::int64_t> sessionStartUtcMs_;
    bool lineWritten_ = false;
    bool lastWriteOk_ = true;
    std::vector<PendingLines> pending_;
    bool pendingLoaded_ = false;
};

}  // namespace zelvori
