// The friends' check end to end over real HTTP: a presence server on
// 127.0.0.1 answers "ONLINE", "NOT ONLINE" and garbage, and sees each name
// arrive as one value of the query however awkward it is.

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>
#include <QUrl>
#include <atomic>
#include <memory>

#include "HttpTestServer.h"
#include "TempDir.h"
#include "extras/FriendsOnline.h"
#include "platform/HttpFetcher.h"
#include "platform/Registry.h"

using namespace zelvori;

namespace {

// Just enough of a transfer control for the presence queries: one text
// transfer at a time over Qt's network access, its end on the event loop.
class QtTextFetcher final : public HttpFetcher {
public:
    // Straight to the test's server, whatever proxy the machine names.
    QtTextFetcher() { nam_.setProxy(QNetworkProxy::NoProxy); }
    void fetchToFile(const std::string&, const std::filesystem::path&, Done done) override {
        done(FetchResult{FetchResult::Outcome::Failed, 0, "not for files"});
    }
    void fetchText(const std::string& url, TextDone done) override {
        QNetworkRequest request(QUrl(QString::fromStdString(url), QUrl::StrictMode));
        reply_ = nam_.get(request);
        QObject::connect(reply_, &QNetworkReply::finished, reply_, [this, done] {
            QNetworkReply* r = reply_;
            reply_ = nullptr;
            r->deleteLater();
            FetchResult result;
            const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            result.status = status;
            if (r->error() == QNetworkReply::NoError && status / 100 == 2) {
                result.outcome = FetchResult::Outcome::Ok;
                done(result, r->readAll().toStdString());
            } else {
                result.outcome =
                    status ? FetchResult::Outcome::HttpError : FetchResult::Outcome::Failed;
                result.error = r->errorString().toStdString();
                done(result, {});
            }
        });
    }
    bool busy() const override { return reply_ != nullptr; }
    void cancel() override {
        if (!reply_) return;
        QNetworkReply* r = reply_;
        reply_ = nullptr;
        r->disconnect();
        r->abort();
        r->deleteLater();
    }
    ~QtTextFetcher() override { cancel(); }

private:
    QNetworkAccessManager nam_;
    QNetworkReply* reply_ = nullptr;
};

// The value of "u" in a request head's target, as it came over the wire.
std::string rawUser(const std::string& head) {
    const auto start = head.find("?u=");
    if (start == std::string::npos) return {};
    const auto end = head.find_first_of("& ", start + 3);
    return head.substr(start + 3, end - start - 3);
}

}  // namespace

class FriendsPresenceServerTest : public QObject {
    Q_OBJECT

private slots:
    void theRealPathReadsTheAnswersAndKeepsNamesInTheirPlace() {
        // The first round everybody is online; the second the server tells
        // ana online, bob not, and answers cris and the awkward name with garbage.
        std::atomic<int> round{1};
        test::HttpTestServer server([&round](const std::string& head) {
            const std::string user = rawUser(head);
            if (round == 1) return test::HttpTestServer::Answer{"HTTP/1.1 200 OK", "ONLINE"};
            if (user == "ana") return test::HttpTestServer::Answer{"HTTP/1.1 200 OK", "ONLINE"};
            if (user == "bob") {
                return test::HttpTestServer::Answer{"HTTP/1.1 200 OK", "NOT ONLINE"};
            }
            return test::HttpTestServer::Answer{"HTTP/1.1 200 OK", "<html>?\x01 onl1ne</html>"};
        });
        QVERIFY(server.start());

        test::TempDir dir;
        auto reg = Registry::open(dir.path() / "registry.db").registry;
        SettingsStore store(*reg);
        store.setStartup(FriendsOnline::kAddressKey, server.url());
        QtTextFetcher fetcher;
        FriendsOnline friends(
            {store, &fetcher, dir.path() / FriendsOnline::kFileName, [] { return true; }});
        for (const char* n : {"ana", "bob", "cris", "x&u=ana/#?m= %"}) {
            QCOMPARE(friends.add(n), FriendsOnline::AddResult::Added);
            QTRY_VERIFY_WITH_TIMEOUT(!friends.checking(), 10000);
        }
        auto states = [&friends] {
            QList<bool> out;
            for (const auto& f : friends.friends()) out << f.online;
            return out;
        };
        QCOMPARE(states(), (QList<bool>{true, true, true, true}));

        round = 2;
        const int before = server.requestCount();
        friends.check();
        QTRY_VERIFY_WITH_TIMEOUT(!friends.checking(), 10000);
        QCOMPARE(server.requestCount() - before, 4);
        QCOMPARE(states(), (QList<bool>{true, false, true, true}));

        // The awkward name reached the server as one value, the query whole.
        const std::string last = server.heads().back();
        QVERIFY2(
            last.rfind("GET /online?u=x%26u%3Dana%2F%23%3Fm%3D%20%25&m=j HTTP/1.1\r\n", 0) == 0,
            last.c_str());
    }
};

QTEST_MAIN(FriendsPresenceServerTest)
#include "FriendsPresenceServerTest.moc"
