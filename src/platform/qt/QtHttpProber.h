#pragma once

#include <QObject>
#include <QPointer>

#include "platform/HttpProber.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace zelvori {

// One GET a probe, through the system's proxy settings, with nothing cached
// and redirects not followed. The answer's headers settle it; the body is
// never read and the request is aborted as soon as they arrive. The request
// gives up on its own after timeoutMs without progress.
class QtHttpProber final : public QObject, public HttpProber {
    Q_OBJECT
public:
    explicit QtHttpProber(int timeoutMs, QObject* parent = nullptr);
    ~QtHttpProber() override;

    void probe(const std::string& url, Done done) override;
    void cancel() override;

private:
    void settle(QNetworkReply* reply);

    int timeoutMs_;
    QNetworkAccessManager* nam_;
    QPointer<QNetworkReply> reply_;
    Done done_;
};

}  // namespace zelvori
