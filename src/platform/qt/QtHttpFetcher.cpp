/*
 * Downloads one http or https address at a time, into a file or into a string, and reports the
 * ending through the callback given with the fetch. A fetch runs from begin through request to the
 * reply's signals, where metaData judges the status and headers, readBody stores the bytes and
 * finished checks the whole. Endings go through settle, which clears the shared state before
 * calling back, while cancel clears it silently. A redirect repeats request under the same overall
 * time limit, and two timers and a byte limit bound the transfer.
 */
#include "platform/qt/QtHttpFetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

namespace zelvori {

namespace {

bool isWebScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == "http" || scheme == "https";
}

// Other 3xx codes, such as 304, are not followed; metaData reports them as HttpError because they
// lie outside 200 to 299.
bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

FetchResult failure(FetchResult::Outcome outcome, std::string error, int status = 0) {
    return FetchResult{outcome, status, std::move(error)};
}

std::string wholeText() {
    return "the transfer took longer than its time limit";
}

}  // namespace

QtHttpFetcher::QtHttpFetcher(Limits limits, std::optional<QSslConfiguration> tls, QObject* parent,
                             const Clock* clock)
    : QObject(parent),
      limits_(limits),
      tls_(std::move(tls)),
      nam_(new QNetworkAccessManager(this)),
      clock_(clock != nullptr ? *clock : systemClock_) {
    // This setting is application-wide: it also affects other Qt networking in the process that
    // sets no proxy of its own.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    stall_.setSingleShot(true);
    stall_.setInterval(limits_.stallMs);
    connect(&stall_, &QTimer::timeout, this, &QtHttpFetcher::stalled);
    // Ends a quiet transfer on time; one that keeps sending is caught at its bytes.
    whole_.setSingleShot(true);
    whole_.setInterval(limits_.wholeMs);
    connect(&whole_, &QTimer::timeout, this, [this] {
        if (active_) settle(failure(FetchResult::Outcome::TimedOut, wholeText(), status_));
    });
}

// A transfer still running is dropped without its callback being called.
QtHttpFetcher::~QtHttpFetcher() {
    cancel();
}

void QtHttpFetcher::fetchToFile(const std::string& url, const std::filesystem::path& destination,
                                Done done) {
    // Must come before the fields are set, since cancel clears both callbacks. A fetch already
    // running ends here untold.
    cancel();
    toFile_ = true;
    destination_ = destination;
    fileDone_ = std::move(done);
    begin(url);
}

void QtHttpFetcher::fetchText(const std::string& url, TextDone done) {
    cancel();
    toFile_ = false;
    textDone_ = std::move(done);
    begin(url);
}

void QtHttpFetcher::begin(const std::string& url) {
    active_ = true;
    redirects_ = 0;
    // The start time and the redirect count are set once per fetch, not per request, so a chain of
    // redirects shares one time limit.
    beganMs_ = clock_.tickMs();
    whole_.start();
    text_.clear();
    const QUrl qurl(QString::fromStdString(url), QUrl::StrictMode);
    if (!qurl.isValid() || qurl.host().isEmpty() || !isWebScheme(qurl)) {
        // Told later, as every ending is: the caller is not re-entered.
        const std::uint64_t mine = generation_;
        // If another fetch or a cancel comes before the event loop runs this, generation_ has
        // moved on and the late failure is dropped instead of ending the newer fetch.
        QTimer::singleShot(0, this, [this, mine, url] {
            if (mine == generation_ && active_)
                settle(failure(FetchResult::Outcome::Failed, "not an http address: " + url));
        });
        return;
    }
    request(qurl);
}

// Starts one hop and resets what belongs to a single answer. A declared_ of -1 means that no
// length was announced.
void QtHttpFetcher::request(const QUrl& url) {
    url_ = url;
    status_ = 0;
    wanted_ = false;
    received_ = 0;
    declared_ = -1;
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Zelvori"));
    // Qt must not follow redirects itself, or the limit and the scheme checks in metaData would be
    // bypassed.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (tls_) req.setSslConfiguration(*tls_);
    QNetworkReply* reply = nam_->get(req);
    reply_ = reply;
    // The handlers compare the reply they were made for with the current one, so a late signal
    // from a dropped reply changes nothing.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        if (reply == reply_) metaData();
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (reply == reply_) readBody();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply == reply_) finished();
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply] {
        if (reply == reply_ && !overdue()) stall_.start();
    });
    // Starting a running timer restarts it, so each sign of progress grants another full stallMs.
    stall_.start();
}

void QtHttpFetcher::metaData() {
    QNetworkReply* reply = reply_.data();
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A nonzero status_ means this answer was already judged; readBody and finished may call here
    // too, and a redirect must not be counted twice.
    if (!code.isValid() || status_ != 0) return;
    status_ = code.toInt();
    if (overdue()) return;
    stall_.start();
    if (isRedirect(status_)) {
        // Read raw: Qt's parsed header drops a relative address.
        const QUrl location = QUrl::fromEncoded(reply->rawHeader("Location"), QUrl::StrictMode);
        const QUrl target = location.isEmpty() ? QUrl() : url_.resolved(location);
        // Counted before comparing: with maxRedirects at 5, the fifth redirect is followed and the
        // sixth fails.
        if (++redirects_ > limits_.maxRedirects) {
            settle(failure(FetchResult::Outcome::Failed, "too many redirects"));
        } else if (!target.isValid() || target.host().isEmpty() || !isWebScheme(target)) {
            settle(failure(FetchResult::Outcome::Failed, "a redirect to no http address"));
        } else if (url_.scheme().toLower() == "https" && target.scheme().toLower() != "https") {
            settle(failure(FetchResult::Outcome::Failed, "a redirect from https to plain http"));
        } else {
            // The old reply must be let go first, because request overwrites reply_ and resets the
            // status_ that dropReply consults.
            dropReply();
            request(target);
        }
        return;
    }
    if (status_ < 200 || status_ > 299) {
        // The body of a refusal is not wanted.
        settle(
            failure(FetchResult::Outcome::HttpError, "HTTP " + std::to_string(status_), status_));
        return;
    }
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid()) declared_ = length.toLongLong();
    // An unannounced length, -1, passes here; readBody then enforces the limit on the bytes that
    // really arrive.
    if (declared_ > limits_.maxBytes) {
        settle(
            failure(FetchResult::Outcome::TooLarge, "the body is larger than the limit", status_));
        return;
    }
    if (toFile_) {
        // QSaveFile writes to a temporary file and replaces the destination only on commit, so a
        // failed transfer leaves an existing file as it was.
        file_ = std::make_unique<QSaveFile>(QString::fromStdString(destination_.string()));
        // Never written in place: a destination that cannot take a file beside
        // it is a failure, not a reason to write it piecemeal.
        file_->setDirectWriteFallback(false);
        if (!file_->open(QIODevice::WriteOnly)) {
            settle(failure(FetchResult::Outcome::Failed,
                           "cannot write beside " + destination_.string() + ": " +
                               file_->errorString().toStdString(),
                           status_));
            return;
        }
    }
    // Set only once status, length and file have passed; until then readBody stores nothing.
    wanted_ = true;
}

void QtHttpFetcher::readBody() {
    QNetworkReply* reply = reply_.data();
    if (!reply || overdue()) return;
    stall_.start();
    if (!wanted_) {
        if (status_ == 0) metaData();
        if (!wanted_) return;  // settled, or a redirect's body
    }
    const QByteArray data = reply->readAll();
    received_ += data.size();
    // A body of exactly maxBytes is accepted. The check precedes the write, so the excess is never
    // stored.
    if (received_ > limits_.maxBytes) {
        settle(
            failure(FetchResult::Outcome::TooLarge, "the body is larger than the limit", status_));
        return;
    }
    if (file_) {
        if (file_->write(data) != data.size()) {
            settle(failure(
                FetchResult::Outcome::Failed,
                "cannot write " + destination_.string() + ": " + file_->errorString().toStdString(),
                status_));
        }
    } else {
        text_.append(data.constData(), static_cast<std::size_t>(data.size()));
    }
}

void QtHttpFetcher::finished() {
    QNetworkReply* reply = reply_.data();
    if (reply->error() != QNetworkReply::NoError) {
        settle(failure(FetchResult::Outcome::Failed, reply->errorString().toStdString(), status_));
        return;
    }
    if (status_ == 0) metaData();
    // Judging the headers just now may have ended the fetch or replaced reply_ with the next
    // hop's.
    if (!active_ || reply != reply_) return;  // settled or redirected
    if (!wanted_) {
        settle(failure(FetchResult::Outcome::Failed, "no HTTP answer"));
        return;
    }
    // Collects what is still buffered before the length is compared.
    readBody();
    if (!active_) return;
    // Catches a cut-off body: 1000 bytes declared and 800 received is a failure, and the file is
    // not committed.
    if (declared_ >= 0 && received_ != declared_) {
        settle(failure(FetchResult::Outcome::Failed,
                       "the body ended after " + std::to_string(received_) + " of " +
                           std::to_string(declared_) + " bytes",
                       status_));
        return;
    }
    if (file_ && !file_->commit()) {
        settle(failure(
            FetchResult::Outcome::Failed,
            "cannot replace " + destination_.string() + ": " + file_->errorString().toStdString(),
            status_));
        return;
    }
    // Released first, because settle calls cancel, which would call cancelWriting on a file still
    // held.
    file_.reset();
    settle(FetchResult{FetchResult::Outcome::Ok, status_, {}});
}

// True means the fetch has just been settled as timed out, so the caller must stop. With wholeMs
// at 60000 and a start at tick 1000, tick 61000 is already overdue.
bool QtHttpFetcher::overdue() {
    if (!active_ || clock_.tickMs() - beganMs_ < limits_.wholeMs) return false;
    settle(failure(FetchResult::Outcome::TimedOut, wholeText(), status_));
    return true;
}

void QtHttpFetcher::stalled() {
    if (active_) settle(failure(FetchResult::Outcome::TimedOut, "no progress in time", status_));
}

// The callbacks and the text are moved out first because cancel clears them. At most one callback
// is set, as each fetch begins with a cancel; the text is handed over only on success.
void QtHttpFetcher::settle(FetchResult result) {
    Done fileDone = std::move(fileDone_);
    TextDone textDone = std::move(textDone_);
    std::string text = result.ok() ? std::move(text_) : std::string();
    cancel();
    if (fileDone) fileDone(result);
    if (textDone) textDone(result, text);
}

void QtHttpFetcher::dropReply() {
    QNetworkReply* reply = reply_.data();
    if (!reply) return;
    // Clearing the pointer and disconnecting come before any abort, so the signals an abort raises
    // no longer reach this object.
    reply_.clear();
    reply->disconnect(this);
    if (reply->isFinished()) {
        reply->deleteLater();
        return;
    }
    if (status_ >= 400) {
        // Qt reports an error status by itself; an abort crossing that report
        // makes it report twice (a warning on stderr). The refusal's body is let
        // run out instead, within the size and time limits.
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        const qint64 limit = limits_.maxBytes;
        // The reply itself is the context of these connections, so they outlive the disconnect
        // above and end with the reply.
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 got, qint64) {
            if (got > limit) reply->abort();
        });
        // Fires once and is not restarted by progress: the leftover body gets stallMs in total.
        QTimer::singleShot(limits_.stallMs, reply, [reply] {
            if (!reply->isFinished()) reply->abort();
        });
        return;
    }
    // Aborted from inside one of its own signals, a reply reports its error
    // twice too; back in the event loop it ends cleanly.
    QMetaObject::invokeMethod(
        reply,
        [reply] {
            // The reply may have finished while this call waited in the queue.
            if (!reply->isFinished()) reply->abort();
            reply->deleteLater();
        },
        Qt::QueuedConnection);
}

void QtHttpFetcher::cancel() {
    // Makes the delayed failure queued by begin recognise that its fetch is over.
    ++generation_;
    active_ = false;
    stall_.stop();
    whole_.stop();
    dropReply();
    if (file_) {
        // Its temporary file goes; the destination was never touched.
        file_->cancelWriting();
        file_.reset();
    }
    fileDone_ = nullptr;
    textDone_ = nullptr;
    text_.clear();
    wanted_ = false;
}

}  // namespace zelvori
