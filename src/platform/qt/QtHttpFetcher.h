#pragma once

#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/Clock.h"
#include "platform/HttpFetcher.h"
#include "platform/SystemClock.h"

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

namespace zelvori {

// HttpFetcher on Qt Network. Redirects are followed here rather than by Qt,
// so that their number is bounded and an https address never leads to a
// plain http one. A file transfer writes through a QSaveFile beside the
// destination, committed (renamed over it) only for a whole 2xx body.
class QtHttpFetcher final : public QObject, public HttpFetcher {
    Q_OBJECT
public:
    struct Limits {
        int stallMs = 30000;                  // no byte within this: TimedOut
        std::int64_t maxBytes = 1024 * 1024;  // a larger body: TooLarge
        int maxRedirects = 5;
        // The whole transfer, redirects included, within this: TimedOut. A
        // server that sends a byte now and then never stalls, and would hold
        // the one transfer control for good. Five minutes carry the largest
        // body allowed over a slow modem.
        int wholeMs = 300000;
    };

    // `tls`: the TLS settings of every request (a test trusts only its own
    // certificate this way); none: the system's, verified as usual. `clock`
    // times the whole transfer (the system's when none is given).
    explicit QtHttpFetcher(Limits limits, std::optional<QSslConfiguration> tls = std::nullopt,
                           QObject* parent = nullptr, const Clock* clock = nullptr);
    ~QtHttpFetcher() override;

    void fetchToFile(const std::string& url, const std::filesystem::path& destination,
                     Done done) override;
    void fetchText(const std::string& url, TextDone done) override;
    bool busy() const override { return active_; }
    void cancel() override;

private:
    void begin(const std::string& url);
    void request(const QUrl& url);
    void metaData();
    void readBody();
    void finished();
    void stalled();
    // Ends the transfer when its whole time is spent; true then.
    bool overdue();
    void settle(FetchResult result);
    void dropReply();

    Limits limits_;
    std::optional<QSslConfiguration> tls_;
    QNetworkAccessManager* nam_;
    QTimer stall_;
    QTimer whole_;
    SystemClock systemClock_;
    const Clock& clock_;
    std::int64_t beganMs_ = 0;
    QPointer<QNetworkReply> reply_;

    // The transfer in flight.
    bool active_ = false;
    bool toFile_ = false;
    std::filesystem::path destination_;
    Done fileDone_;
    TextDone textDone_;
    QUrl url_;
    int redirects_ = 0;
    int status_ = 0;
    bool wanted_ = false;  // a 2xx answer whose body is kept
    std::int64_t received_ = 0;
    std::int64_t declared_ = -1;  // Content-Length, when given
    std::unique_ptr<QSaveFile> file_;
    std::string text_;
    // Counts transfers, so that an ending posted for an abandoned one is dropped.
    std::uint64_t generation_ = 0;
};

}  // namespace zelvori
