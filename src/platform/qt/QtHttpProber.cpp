/*
 * Finds out whether an address gives any HTTP answer at all. probe() sends the request, and
 * settle() reports true at the first sight of a status, whatever its value, or false if the reply
 * finishes without one. One probe runs at a time: a new one, or cancel(), drops the earlier
 * callback uncalled.
 */
#include "platform/qt/QtHttpProber.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace zelvori {

QtHttpProber::QtHttpProber(int timeoutMs, QObject* parent)
    : QObject(parent), timeoutMs_(timeoutMs), nam_(new QNetworkAccessManager(this)) {
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

QtHttpProber::~QtHttpProber() {
    cancel();
}

void QtHttpProber::probe(const std::string& url, Done done) {
    cancel();
    const QUrl qurl(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = qurl.scheme().toLower();
    if (!qurl.isValid() || qurl.host().isEmpty() || (scheme != "http" && scheme != "https")) {
        // An unusable address is reported before probe() returns, so the callback must be ready
        // for that.
        if (done) done(false);
        return;
    }
    QNetworkRequest req(qurl);
    req.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Kestrany"));
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Each probe asks afresh over a new connection: one kept from an earlier
    // answer says nothing about the line now.
    req.setRawHeader("Connection", "close");
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A timeout ends the reply without a status, which settle() turns into false.
    req.setTransferTimeout(timeoutMs_);
    done_ = std::move(done);
    QNetworkReply* reply = nam_->get(req);
    reply_ = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { settle(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { settle(reply); });
}

void QtHttpProber::settle(QNetworkReply* reply) {
    if (reply != reply_) return;
    // A 404, a 500 or a redirect counts as an answer just as a 200 does.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (!answered && !reply->isFinished()) return;
    // The state is emptied before the callback runs, so a probe() started inside it is not
    // overwritten afterwards.
    Done done = std::move(done_);
    done_ = nullptr;
    reply_.clear();
    reply->disconnect(this);
    // The body is not wanted. A reply that already failed (a 5xx status is an
    // error to Qt) or finished needs no abort.
    if (!reply->isFinished() && reply->error() == QNetworkReply::NoError) reply->abort();
    reply->deleteLater();
    if (done) done(answered);
}

void QtHttpProber::cancel() {
    done_ = nullptr;
    if (QNetworkReply* reply = reply_.data()) {
        reply_.clear();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

}  // namespace zelvori
