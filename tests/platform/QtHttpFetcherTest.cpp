/*
 * Tests QtHttpFetcher over real sockets against a local Python server, run once with TLS and once
 * without. Site makes a throwaway certificate, writes the served files and starts both servers; it
 * is built on first use and shared by the tests. Each test gets its own folder holding an old
 * destination file, starts a transfer and turns the Qt event loop until the callback comes. Then
 * it checks the outcome, the destination's bytes and that no temporary file is left beside it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FileText.h"
#include "TempDir.h"
#include "platform/qt/QtHttpFetcher.h"

// Handed to posix_spawn, so the server runs with the environment of the tests.
extern char** environ;

namespace zelvori {
namespace {

namespace fs = std::filesystem;
using Outcome = FetchResult::Outcome;

// argc and argv are static because QCoreApplication keeps referring to them for as long as it
// lives.
QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "qtplatform_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return a;
}

// Runs the event loop until `ready` holds or 20 s pass.
bool runUntil(const std::function<bool()>& ready) {
    // Makes sure the application object exists before events are processed.
    app();
    QElapsedTimer t;
    t.start();
    while (!ready() && t.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Asked once more, so a condition met during the last pass still counts.
    return ready();
}

// Binary mode keeps \r\n as given, and the stream is flushed and closed on return, so the file can
// be read or served at once.
void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Sorted because a directory is listed in no fixed order.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Whether process `pid` holds a file of `folder` open: the body being written
// (Qt keeps it unnamed where the kernel allows, until it is renamed whole).
bool writesIn(const std::string& pid, const fs::path& folder) {
    // Descriptors come and go while they are listed, and the process may have ended: a link that
    // cannot be read is passed over, and a missing /proc folder gives an empty list.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/" + pid + "/fd", ec)) {
        const fs::path target = fs::read_symlink(e.path(), ec);
        // rfind from position 0 is a test for a prefix. The added slash keeps a folder /tmp/ab
        // from matching a file in /tmp/abc.
        if (!ec && target.string().rfind(folder.string() + "/", 0) == 0) return true;
    }
    return false;
}

// The test server, started with its output on a pipe: its first line is the port.
class ServerProcess {
public:
    // args is a copy whose strings argv points into, so they stay valid through the spawn. The
    // program must be a full path, as posix_spawn does not search PATH.
    explicit ServerProcess(std::vector<std::string> args) {
        int out[2];
        if (::pipe(out) != 0) return;
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The child's standard output becomes the pipe. The parent closes its own writing end
        // after the spawn; otherwise a server that ends without printing would leave the read
        // below waiting forever.
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        // On failure pid_ is put back to -1, which both the reading loop and the destructor take
        // as no process.
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        std::string line;
        char c = 0;
        // Blocks until the server listens (or ends).
        while (pid_ > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        // With no line read the port stays 0, which Site::ready counts as not started.
        if (!line.empty()) port_ = std::stoi(line);
    }
    // The wait after the kill reaps the child, so no zombie is left.
    ~ServerProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// A certificate for 127.0.0.1 made for this test run, and a server using it.
class Site {
public:
    // The order matters: the servers are started with the paths of the certificate, the key and
    // the files folder, so these are made first.
    Site() {
        const std::string cert = (dir_.path() / "cert.pem").string();
        const std::string key = (dir_.path() / "key.pem").string();
        test::ChildProcess openssl({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048",
                                    "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                    "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
        // Only an exit with code 0 equals optional(0); an empty result or another code leaves
        // made_ false.
        made_ = openssl.waitExit(60000) == std::optional<int>(0);
        fs::create_directories(files());
        writeFile(files() / "good.txt", "Duminica    |00-23-060 104\n");
        writeFile(files() / "crlf.txt", "line one\r\nline two\r\n\r\nline four\r\n");
        server_ = std::make_unique<ServerProcess>(std::vector<std::string>{
            "/usr/bin/python3", FETCH_SERVER, files().string(), "--tls", cert, key});
        plain_ = std::make_unique<ServerProcess>(
            std::vector<std::string>{"/usr/bin/python3", FETCH_SERVER, files().string()});
        QFile pem(QString::fromStdString(cert));
        if (pem.open(QIODevice::ReadOnly)) certificates_ = QSslCertificate::fromData(pem.readAll());
    }
    // Gathers the failures of the constructor, which reports none itself; SetUp asks here before
    // each test.
    bool ready() const {
        return made_ && server_->port() > 0 && plain_->port() > 0 && certificates_.size() == 1;
    }
    fs::path files() const { return dir_.path() / "files"; }
    std::string url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(server_->port()) + path;
    }
    std::string plainUrl(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(plain_->port()) + path;
    }
    // Trusts this site's certificate and no other.
    QSslConfiguration trustOnlyThis() const {
        // setCaCertificates replaces the list of authorities instead of adding to it.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(certificates_);
        return tls;
    }

private:
    // Declared first, so destroyed last: the servers are killed before their folder is removed.
    test::TempDir dir_;
    bool made_ = false;
    std::unique_ptr<ServerProcess> server_;
    std::unique_ptr<ServerProcess> plain_;
    QList<QSslCertificate> certificates_;
};

// Built once per run, since it makes an RSA key and starts two servers.
Site& site() {
    static Site s;
    return s;
}

class QtHttpFetcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        ASSERT_TRUE(site().ready()) << "the test's HTTPS server did not start";
        dest_ = folder_.path() / "$EasyNet.txt";
        writeFile(dest_, "the installed file\r\n");
    }

    // Fetches to dest_ and waits for the answer. If none comes in time the result is empty, which
    // is why callers check it with ASSERT_TRUE before reading it.
    std::optional<FetchResult> fetch(QtHttpFetcher& fetcher, const std::string& url) {
        std::optional<FetchResult> result;
        int calls = 0;
        fetcher.fetchToFile(url, dest_, [&](const FetchResult& r) {
            result = r;
            ++calls;
        });
        // Even an immediate failure must be told later from the event loop, never from inside
        // fetchToFile.
        EXPECT_FALSE(result) << "told inside the call";
        runUntil([&] { return result.has_value(); });
        // Nothing more is told afterwards.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_LE(calls, 1);
        return result;
    }

    // Handed to the fetcher's constructor, so a test changes it before making the fetcher.
    QtHttpFetcher::Limits limits_{};
    test::TempDir folder_;
    fs::path dest_;
};

TEST_F(QtHttpFetcherTest, AWholeAnswerReplacesTheDestinationByteForByte) {
    QtHttpFetcher fetcher(limits_, site().trustOnlyThis());
    // The second file, with its \r\n endings and an empty line, would show any translation of line
    // ends. It also replaces a destination that the first pass has already replaced.
    for (const char* name : {"good.txt", "crlf.txt"}) {
        const auto r = fetch(fetcher, site().url(std::string("/files/") + name));
        ASSERT_TRUE(r) << name;
        EXPECT_EQ(r->outcome, Outcome::Ok) << name << ": " << r->error;
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(test::fileText(dest_), test::fileText(site().files() / name)) << name;
        EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{"$EasyNet.txt"})
            << "no temporary file is left";
    }
}

TEST_F(QtHttpFetcherTest, EveryOtherEndingLeavesTheDestinationAlone) {
    struct Case {
        const char* path;
        Outcome outcome;
        int status;
    };
    // The status tells how far a transfer got: /truncated fails with 200 because its headers had
    // come, while the redirect failures are expected to give 0.
    const Case cases[] = {
        {"/missing", Outcome::HttpError, 404},     {"/files/absent.txt", Outcome::HttpError, 404},
        {"/truncated", Outcome::Failed, 200},      {"/huge", Outcome::TooLarge, 200},
        {"/huge-unsized", Outcome::TooLarge, 200}, {"/loop", Outcome::Failed, 0},
        {"/chain/6", Outcome::Failed, 0},          {"/to-http", Outcome::Failed, 0},
    };
    // Qt's own complaints on stderr are a fault too: a reply aborted the wrong
    // way reports its error twice.
    static std::vector<std::string> complaints;
    // Static because a lambda used as a Qt message handler cannot capture; cleared in case the
    // test is run again in the same process.
    complaints.clear();
    const QtMessageHandler before =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            complaints.push_back(text.toStdString());
        });
    QtHttpFetcher fetcher(limits_, site().trustOnlyThis());
    for (const Case& c : cases) {
        const auto r = fetch(fetcher, site().url(c.path));
        // One more turn of the loop, so that a complaint raised just after the answer is caught as
        // well.
        QCoreApplication::processEvents();
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->outcome, c.outcome) << c.path << ": " << r->error;
        EXPECT_EQ(r->status, c.status) << c.path;
        EXPECT_FALSE(r->error.empty()) << c.path;
        EXPECT_EQ(test::fileText(dest_), "the installed file\r\n") << c.path;
        EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{"$EasyNet.txt"}) << c.path;
        // Free again after each failure, since the next case uses the same fetcher.
        EXPECT_FALSE(fetcher.busy());
    }
    qInstallMessageHandler(before);
    EXPECT_EQ(complaints, std::vector<std::string>{});
}

TEST_F(QtHttpFetcherTest, FiveRedirectsAreFollowed) {
    QtHttpFetcher fetcher(limits_, site().trustOnlyThis());
    // Together with /chain/6 in the failing cases this fixes the limit: five redirects pass, a
    // sixth does not.
    const auto r = fetch(fetcher, site().url("/chain/5"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, Outcome::Ok) << r->error;
    EXPECT_EQ(test::fileText(dest_), test::fileText(site().files() / "good.txt"));
}

TEST_F(QtHttpFetcherTest, ACertificateNotTrustedIsRefused) {
    // The system's authorities do not know the test's certificate.
    QtHttpFetcher fetcher(limits_);
    // The same address succeeds with trustOnlyThis, so only the missing trust can make it fail.
    const auto r = fetch(fetcher, site().url("/files/good.txt"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, Outcome::Failed);
    EXPECT_EQ(test::fileText(dest_), "the installed file\r\n");
}

TEST_F(QtHttpFetcherTest, AServerThatStopsSendingTimesOut) {
    // Far below the 20 s that runUntil waits, so the fetcher's own time limit ends the transfer
    // first.
    limits_.stallMs = 400;
    QtHttpFetcher fetcher(limits_, site().trustOnlyThis());
    const auto r = fetch(fetcher, site().url("/stall"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, Outcome::TimedOut) << r->error;
    EXPECT_EQ(test::fileText(dest_), "the installed file\r\n");
    EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{"$EasyNet.txt"});
}

// A clock that moves a second at every look: to the fetcher, every byte of a
// steady drip comes a second after the one before.
class SecondAtEveryLook final : public Clock {
public:
    // Looking is what moves the time, hence the mutable counter in a const method: the first look
    // gives 1000, the second 2000.
    std::int64_t tickMs() const override { return ticks_ += 1000; }
    std::int64_t utcNowMs() const override { return tickMs(); }
    const TimeZone& zone() const override { return utcZone(); }

private:
    mutable std::int64_t ticks_ = 0;
};

TEST_F(QtHttpFetcherTest, AServerThatKeepsDrippingEndsAtTheWholeTransferLimit) {
    // Each byte comes long before the stall limit, so only the whole limit can end it.
    limits_.stallMs = 60000;
    // Counted from a first look at 1000, the 21st look at 21000 is 20000 ms later, so the limit is
    // reached without waiting that long.
    limits_.wholeMs = 20000;
    SecondAtEveryLook slow;
    QtHttpFetcher dripped(limits_, site().trustOnlyThis(), nullptr, &slow);
    const auto r = fetch(dripped, site().url("/drip"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, Outcome::TimedOut) << r->error;
    EXPECT_EQ(test::fileText(dest_), "the installed file\r\n");
    EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{"$EasyNet.txt"});

    // The same drip within the limit is taken whole.
    QtHttpFetcher intime(limits_, site().trustOnlyThis());
    // The limits are the same but no clock is passed, so the 100 bytes count at the pace they
    // really arrive.
    const auto whole = fetch(intime, site().url("/drip"));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->outcome, Outcome::Ok) << whole->error;
    EXPECT_EQ(test::fileText(dest_), std::string(100, 'x'));
}

TEST_F(QtHttpFetcherTest, PlainHttpWorksAndABadAddressFailsLater) {
    QtHttpFetcher fetcher(limits_);
    auto r = fetch(fetcher, site().plainUrl("/files/good.txt"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, Outcome::Ok) << r->error;
    // The good fetch has replaced the file; the old text is put back so that the last check can
    // show the bad addresses left it alone.
    writeFile(dest_, "the installed file\r\n");
    for (const char* bad : {"file:///etc/hostname", "not an address", "ftp://127.0.0.1/x"}) {
        r = fetch(fetcher, bad);
        ASSERT_TRUE(r) << bad;
        EXPECT_EQ(r->outcome, Outcome::Failed) << bad;
    }
    EXPECT_EQ(test::fileText(dest_), "the installed file\r\n");
}

TEST_F(QtHttpFetcherTest, TextComesWholeOrNotAtAll) {
    QtHttpFetcher fetcher(limits_, site().trustOnlyThis());
    for (const auto& [path, outcome, body] :
         {std::tuple{"/files/crlf.txt", Outcome::Ok,
                     std::string("line one\r\nline two\r\n\r\nline four\r\n")},
          std::tuple{"/truncated", Outcome::Failed, std::string()},
          std::tuple{"/huge", Outcome::TooLarge, std::string()}}) {
        std::optional<FetchResult> result;
        // A text that no case expects: on failure the callback must hand over an empty body, not
        // the part received so far.
        std::string text = "unchanged";
        fetcher.fetchText(site().url(path), [&](const FetchResult& r, const std::string& b) {
            result = r;
            text = b;
        });
        ASSERT_TRUE(runUntil([&] { return result.has_value(); })) << path;
        EXPECT_EQ(result->outcome, outcome) << path;
        EXPECT_EQ(text, body) << path;
    }
}

TEST_F(QtHttpFetcherTest, CancelledOrDestroyedMidTransferLeavesNothingBehind) {
    // Longer than the test waits for the body to begin, so the stall limit cannot end the transfer
    // before it is cancelled or destroyed.
    limits_.stallMs = 60000;
    for (bool destroy : {false, true}) {
        auto fetcher = std::make_unique<QtHttpFetcher>(limits_, site().trustOnlyThis());
        bool told = false;
        fetcher->fetchToFile(site().url("/stall"), dest_, [&](const FetchResult&) { told = true; });
        // The body has begun: its temporary file is open beside the destination.
        ASSERT_TRUE(runUntil([&] { return writesIn("self", folder_.path()); }));
        EXPECT_TRUE(fetcher->busy());
        if (destroy) {
            fetcher.reset();
        } else {
            fetcher->cancel();
            EXPECT_FALSE(fetcher->busy());
        }
        // Gives a late callback the chance to arrive before told is checked.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        EXPECT_FALSE(told);
        EXPECT_EQ(test::fileText(dest_), "the installed file\r\n");
        EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{"$EasyNet.txt"});
        // The listing above cannot show an unnamed temporary file, so the open descriptors are
        // checked too.
        EXPECT_FALSE(writesIn("self", folder_.path()));
    }
}

TEST_F(QtHttpFetcherTest, AProcessKilledMidTransferLeavesTheOldFileWhole) {
    // A separate program does this transfer, because SIGKILL ends a process without running
    // destructors or any other cleanup.
    test::ChildProcess child({FETCH_ONE, site().url("/stall"), dest_.string(),
                              (site().files() / "../cert.pem").string()});
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(runUntil([&] { return writesIn(std::to_string(child.pid()), folder_.path()); }));
    child.kill(SIGKILL);
    // The process must be gone before the destination is judged. Only its text is compared, as a
    // killed process cannot remove a temporary file that has a name.
    child.waitExit(10000);
    EXPECT_EQ(test::fileText(dest_), "the installed file\r\n");
}

}  // namespace
}  // namespace zelvori
