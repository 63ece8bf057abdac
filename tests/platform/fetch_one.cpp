// Fetches one address into one file with QtHttpFetcher, trusting the
// certificate given: a process for the tests to kill in mid-transfer.
#include <QCoreApplication>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <cstdio>

#include "platform/qt/QtHttpFetcher.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: fetch_one URL DESTINATION CERT\n");
        return 64;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    QFile pem(QString::fromLocal8Bit(argv[3]));
    if (!pem.open(QIODevice::ReadOnly)) return 2;
    tls.setCaCertificates(QSslCertificate::fromData(pem.readAll()));
    zelvori::QtHttpFetcher::Limits limits;
    limits.stallMs = 600000;
    zelvori::QtHttpFetcher fetcher(limits, tls);
    int code = 1;
    fetcher.fetchToFile(argv[1], argv[2], [&](const zelvori::FetchResult& r) {
        code = r.ok() ? 0 : 1;
        QCoreApplication::quit();
    });
    app.exec();
    return code;
}
