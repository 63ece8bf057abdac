/*
 * Tests the line simulator as separate processes: the client library, the linesim command and the
 * daemon that both talk to over a Unix socket. EndToEnd keeps one client with a Recorder as its
 * listener. Requests are answered directly, but dial, connection and call events arrive while
 * waitFor runs the client, so a test waits for a condition before it compares. RawSocket goes
 * beneath the client to send broken requests and to read the daemon's bare answers. DaemonStart
 * has no client of its own and follows the daemon by its pid: how it is started, what keeps it up
 * and when it ends.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "ChildProcess.h"
#include "CliRunner.h"
#include "FakeClock.h"
#include "FakeProcessLauncher.h"
#include "LineSimHome.h"
#include "legacy/ras/RASError.h"
#include "platform/InstallDir.h"
#include "platform/ras/LineSimSocket.h"

namespace zelvori {
namespace {
using namespace ras;

// Keeps the events in order of arrival. States and errors grow together, so the same index in both
// belongs to one dial event.
struct Recorder final : RasListener {
    std::vector<std::uint32_t> states;
    std::vector<int> errors;
    std::vector<std::uint32_t> calls;
    std::vector<RasHandle> created, ended;
    void onDialState(RasHandle, ConnState s, int e) override {
        states.push_back(static_cast<std::uint32_t>(s));
        errors.push_back(e);
    }
    void onConnectionCreated(RasHandle h) override { created.push_back(h); }
    void onConnectionEnded(RasHandle h) override { ended.push_back(h); }
    void onCallState(CallHandle, std::uint32_t s) override { calls.push_back(s); }
    // 8192 is the number of ConnState::Connected. Only the last state counts, so an earlier one
    // cannot end a wait too soon.
    bool connected() const { return !states.empty() && states.back() == 8192; }
    bool failed() const { return !errors.empty() && errors.back() != 0; }
};

class EndToEnd : public test::LineSimHome {
protected:
    EndToEnd() {
        // The listener is set before the monitor opens, so no call event can come before there is
        // something to record it.
        client.setListener(&rec);
        EXPECT_TRUE(client.openLineMonitor());
    }
    void addEntry(const std::string& name, FailMode fail = FailMode::None) {
        EntryProperties e;
        e.name = name;
        e.phoneNumber = "0860";
        e.userName = "bob";
        e.password = "pw";
        e.fail = fail;
        // A failure here leaves only this helper; the test goes on and fails later at its dial.
        ASSERT_EQ(client.createEntry(e), 0);
    }
    // Dials with what the phonebook holds, so each dial also checks that the password was stored
    // and comes back. It returns once the dial is accepted; the states follow as events. The
    // handle stays 0 if the dial is refused.
    RasHandle dial(const std::string& name) {
        DialParams p;
        bool stored = false;
        EXPECT_EQ(client.getDialParams(name, p, stored), 0);
        EXPECT_TRUE(stored);
        EXPECT_EQ(p.password, "pw");
        RasHandle h = 0;
        EXPECT_EQ(client.dial(p, h), 0);
        return h;
    }
    long daemonPid() {
        long pid = 0;
        unsigned long long w = 0;
        EXPECT_TRUE(client.diagnostics(pid, w));
        return pid;
    }
    // Runs the command to its end as a process of its own. The text in goes to its standard input,
    // which is how a password reaches "--password-file -".
    test::ProcessResult linesim(const std::vector<std::string>& args, const std::string& in = {}) {
        std::vector<std::string> argv{LINESIM_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::runProcess(argv, in);
    }

    LineSimClient client{lineLauncher, lineClock};
    Recorder rec;
};

TEST_F(EndToEnd, DialConnectsThroughEveryStateInOrder) {
    addEntry("Home");
    const RasHandle h = dial("Home");
    // Waiting for failure as well ends the wait at once when the dial goes wrong, instead of at
    // the time limit.
    ASSERT_TRUE(waitFor(client, [&] { return rec.connected() || rec.failed(); }));
    EXPECT_EQ(rec.states, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 14, 8192}));
    // The created event is separate from the dial states, so a connected dial does not prove that
    // it has arrived.
    ASSERT_TRUE(waitFor(client, [&] { return rec.created.size() == 1; }));
    EXPECT_EQ(rec.created[0], h);
    EXPECT_EQ(rec.calls, (std::vector<std::uint32_t>{callstate::kDialing, callstate::kProceeding,
                                                     callstate::kConnected}));
    ConnectionStatus st;
    ASSERT_EQ(client.connectionStatus(h, st), 0);
    EXPECT_EQ(st.state, ConnState::Connected);
    EXPECT_EQ(st.deviceType, "modem");
    std::vector<ConnectionInfo> conns;
    ASSERT_EQ(client.enumConnections(conns), 0);
    ASSERT_EQ(conns.size(), 1u);
    EXPECT_EQ(conns[0].entryName, "Home");
    EXPECT_EQ(client.connectedName(), "Home");
    std::string ip;
    EXPECT_EQ(client.ipAddress(h, ip), 0);
    EXPECT_FALSE(ip.empty());
    ConnectionStatistics a, b;
    ASSERT_EQ(client.connectionStatistics(h, a), 0);
    // The byte counter must have grown between the two readings, so some time has to pass on the
    // open line.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(client.connectionStatistics(h, b), 0);
    EXPECT_GT(b.bytesReceived, a.bytesReceived);
    EXPECT_GT(b.bitsPerSecond, 0u);
}

TEST_F(EndToEnd, EachFailureComesWithItsCodeAndText) {
    struct Case {
        const char* name;
        FailMode mode;
        int code;
    } cases[] = {{"Busy", FailMode::Busy, 676},
                 {"Auth", FailMode::Auth, 691},
                 {"NoAnswer", FailMode::NoAnswer, 718},
                 {"Port", FailMode::Port, 602}};
    for (const auto& c : cases) {
        addEntry(c.name, c.mode);
        // Without a fresh recorder, the error of the case before would make failed() true at once.
        rec = Recorder{};
        const RasHandle h = dial(c.name);
        ASSERT_TRUE(waitFor(client, [&] { return rec.failed(); })) << c.name;
        EXPECT_EQ(rec.errors.back(), c.code);
        ConnectionStatus st;
        // A failed dial keeps its handle and its error until it is hung up; only then does the
        // handle become invalid.
        ASSERT_EQ(client.connectionStatus(h, st), 0);
        EXPECT_EQ(st.error, c.code);
        std::string text;
        EXPECT_TRUE(rasErrorText(c.code, text));
        // The two sources of error texts must agree for each code.
        EXPECT_EQ(RASError::textFor(c.code), text);
        ASSERT_EQ(client.hangUp(h), 0);
        EXPECT_EQ(client.connectionStatus(h, st), err::kInvalidHandle);
    }
}

TEST_F(EndToEnd, HangUpEndsTheCallAndTheConnection) {
    addEntry("Home");
    const RasHandle h = dial("Home");
    ASSERT_TRUE(waitFor(client, [&] { return rec.connected(); }));
    // Drops the three call states of the dial, so that the wait below counts only the two of the
    // hang-up.
    rec.calls.clear();
    ASSERT_EQ(client.hangUp(h), 0);
    // Waits for both kinds of event together, so the test does not depend on which comes first.
    ASSERT_TRUE(waitFor(client, [&] { return rec.ended.size() == 1 && rec.calls.size() == 2; }));
    EXPECT_EQ(rec.ended[0], h);
    EXPECT_EQ(rec.calls, (std::vector<std::uint32_t>{callstate::kDisconnected, callstate::kIdle}));
    ConnectionStatus st;
    EXPECT_EQ(client.connectionStatus(h, st), err::kInvalidHandle);
    // A second hang-up is refused with an error, not quietly accepted.
    EXPECT_EQ(client.hangUp(h), err::kInvalidHandle);
}

TEST_F(EndToEnd, LineDropsUnderTheConnection) {
    addEntry("Home");
    const RasHandle h = dial("Home");
    ASSERT_TRUE(waitFor(client, [&] { return rec.connected(); }));
    const auto r = linesim({"drop", "Home"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(waitFor(client, [&] { return rec.ended.size() == 1; }));
    EXPECT_EQ(rec.ended[0], h);
    ASSERT_TRUE(waitFor(
        client, [&] { return !rec.calls.empty() && rec.calls.back() == callstate::kIdle; }));
    // The line is already down, so a drop without a name finds nothing to end and exits with 1.
    EXPECT_EQ(linesim({"drop"}).exitCode, 1);
}

TEST_F(EndToEnd, DialByAnotherProgramIsSeenAndOutlivesIt) {
    addEntry("Home");
    const auto r = linesim({"dial", "Home"});
    // The command has ended by now, so all that follows shows a connection that lives on in the
    // daemon.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("open port\nport opened\nconnect device\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("connected\nhandle "), std::string::npos);
    ASSERT_TRUE(waitFor(client, [&] { return rec.created.size() == 1; }));
    EXPECT_TRUE(rec.states.empty());  // another program's dial states are its own
    // Call states belong to the line and reach each monitor, here dialing, proceeding and
    // connected, while dial states go only to the program that dialed.
    ASSERT_TRUE(waitFor(client, [&] { return rec.calls.size() == 3; }));
    EXPECT_EQ(rec.calls.back(), callstate::kConnected);
    std::vector<ConnectionInfo> conns;
    ASSERT_EQ(client.enumConnections(conns), 0);
    ASSERT_EQ(conns.size(), 1u);
    ConnectionStatus st;
    // This client did not dial, so it takes the handle from the list. A handle works for a program
    // other than the one that got it first.
    ASSERT_EQ(client.connectionStatus(conns[0].handle, st), 0);
    EXPECT_EQ(st.state, ConnState::Connected);

    const auto status = linesim({"status"});
    EXPECT_EQ(status.exitCode, 0);
    EXPECT_NE(status.out.find("Home\tconnected"), std::string::npos) << status.out;
}

TEST_F(EndToEnd, FailedDialFromTheCommandLineReportsTheCode) {
    addEntry("Busy", FailMode::Busy);
    const auto r = linesim({"dial", "Busy"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("676 The phone line is busy."), std::string::npos) << r.err;
    std::vector<ConnectionInfo> conns;
    ASSERT_EQ(client.enumConnections(conns), 0);
    EXPECT_TRUE(conns.empty());  // the failed dial was hung up
}

TEST_F(EndToEnd, DaemonRestartedUnderTheClient) {
    addEntry("Home");
    const RasHandle h = dial("Home");
    ASSERT_TRUE(waitFor(client, [&] { return rec.connected(); }));
    const long first = daemonPid();
    // The line was up, so the client has to make up the ended and idle events itself: the daemon
    // that knew of the call is gone.
    stopDaemon(first);
    // The client notices the loss and reports what was up as ended.
    ASSERT_TRUE(waitFor(client, [&] { return rec.ended.size() == 1; }));
    EXPECT_EQ(rec.ended[0], h);
    EXPECT_EQ(rec.calls.back(), callstate::kIdle);
    // A listening client has a new daemon at once; the phonebook is still there.
    EXPECT_GE(client.eventFd(), 0);
    std::vector<std::string> names;
    ASSERT_EQ(client.enumEntries(names), 0);
    EXPECT_EQ(names, std::vector<std::string>{"Home"});
    // A different pid proves that a new daemon answers. It read the phonebook from disk, but it
    // knows none of the old handles.
    EXPECT_NE(daemonPid(), first);
    ConnectionStatus st;
    EXPECT_EQ(client.connectionStatus(h, st), err::kInvalidHandle);
    // Subscriptions were renewed: a new dial is followed again.
    rec = Recorder{};
    dial("Home");
    ASSERT_TRUE(waitFor(client, [&] { return rec.connected() && rec.created.size() == 1; }));
    EXPECT_EQ(rec.calls.back(), callstate::kConnected);
}

// Speaks to the daemon without the client, so a test can send what the client would not. The end
// of its scope closes the descriptor, which the daemon sees as a client that went away.
class RawSocket {
public:
    RawSocket() : fd_(connectUnixSocket(lineSimSocketPath())) {}
    ~RawSocket() {
        if (fd_ >= 0) close(fd_);
    }
    int fd() const { return fd_; }
    void send(const std::string& data) const {
        // MSG_NOSIGNAL turns a write to a closed connection into an error. Without it, SIGPIPE
        // would end the whole test program.
        ASSERT_EQ(::send(fd_, data.data(), data.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(data.size()));
    }
    // Everything until the daemon closes or 2 s pass.
    std::string readAll(int timeoutMs = 2000) const {
        std::string out;
        char buf[4096];
        // Splits milliseconds into seconds and microseconds: 2500 gives 2 and 500000. The limit
        // starts anew with each recv.
        timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        for (;;) {
            const ssize_t n = recv(fd_, buf, sizeof buf, 0);
            // 0 means that the daemon closed and a negative result is a timeout or an error. Both
            // end the reading and keep what came before.
            if (n <= 0) break;
            out.append(buf, static_cast<std::size_t>(n));
        }
        return out;
    }
    // Reads byte by byte so that nothing after the line end is taken away from the next call. On a
    // close or a timeout it returns what it has, perhaps nothing.
    std::string readLine() const {
        std::string out;
        char c = 0;
        timeval tv{2, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        while (recv(fd_, &c, 1, 0) == 1 && c != '\n') out += c;
        return out;
    }

private:
    int fd_;
};

TEST_F(EndToEnd, BadInputNeverBringsTheDaemonDown) {
    addEntry("Home");
    // Compared again at the end: a daemon that crashed could be replaced by a new one that answers
    // just as well, and only the pid would tell.
    const long pid = daemonPid();
    {
        RawSocket s;
        ASSERT_GE(s.fd(), 0);
        // The length covers all 15 bytes, since the leading zero byte would make a C string empty.
        s.send(std::string("\x00\xff garbage %zz\n", 15));
        EXPECT_EQ(s.readLine().rfind("ERR ", 0), 0u);
        // Sent on the same connection: a bad line gets an error, but the client is not cut off for
        // it.
        s.send("HELLO\n");
        EXPECT_EQ(s.readLine(), "OK " + std::to_string(pid));
    }
    {
        RawSocket s;
        // No line end was sent, so the daemon holds an unfinished request when the connection
        // closes.
        s.send("DIAL Home 0860");  // half a message, then the client is gone
    }
    {
        RawSocket s;
        // 65536 bytes with no line end, which the daemon must stop collecting at some point.
        s.send(std::string(64 * 1024, 'A'));  // no valid request is this long
        const std::string r = s.readAll();
        EXPECT_EQ(r, "ERR 87\n");  // answered once, then the daemon hung up
    }
    {
        // A client that vanishes mid-dial: its dial is abandoned.
        RawSocket s;
        s.send("DIAL Home % % bob pw %\n");
        // Waits for the answer, so the dial is surely under way when the connection closes.
        EXPECT_EQ(s.readLine().rfind("OK ", 0), 0u);
    }
    ASSERT_TRUE(waitFor(client, [&] {
        std::vector<ConnectionInfo> conns;
        return client.enumConnections(conns) == 0 && conns.empty();
    }));
    {
        // Another client subscribed to events never hears the states of a dial not its own.
        RawSocket watcher;
        watcher.send("EVENTS\n");
        EXPECT_EQ(watcher.readLine(), "OK");
        const RasHandle h = dial("Home");
        ASSERT_TRUE(waitFor(client, [&] { return rec.connected(); }));
        // The first line after OK must be CREATED. Had the daemon sent the watcher any dial state,
        // that line would be read here instead.
        EXPECT_EQ(watcher.readLine(), "EVT CREATED " + std::to_string(h));
        client.hangUp(h);
        EXPECT_EQ(watcher.readLine(), "EVT ENDED " + std::to_string(h));
    }
    EXPECT_EQ(daemonPid(), pid);
}

TEST_F(EndToEnd, SocketAndItsFolderAreOwnerOnly) {
    // Asking whether the daemon is available also starts it, so that there is a socket to look at.
    ASSERT_TRUE(client.available());
    struct stat st {};
    ASSERT_EQ(stat(lineSimSocketPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // The mask strips the file type, which st_mode holds as well, and leaves the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, getuid());
    ASSERT_EQ(stat(lineSimSocketDir().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The phonebook file exists once an entry is stored. It holds the password, so it must be for
    // the owner alone too.
    addEntry("Home");
    ASSERT_EQ(stat((home.path() / "config" / "Halvenic" / "linesim-phonebook").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(EndToEnd, SecondUserCannotReachTheSocket) {
    // Only root may take on another user id, so the test is skipped for anyone else.
    if (geteuid() != 0) GTEST_SKIP() << "needs to become another user";
    ASSERT_TRUE(client.available());
    const std::string path = lineSimSocketPath().string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group must change first: after setuid the process no longer has the right to change
        // it. Exit code 2 tells a failed switch from a real result.
        if (setgid(12345) != 0 || setuid(12345) != 0) _exit(2);
        const int fd = connectUnixSocket(path);
        // _exit leaves without running the test program's own exit handlers a second time in the
        // child. 0 means that the connection was refused.
        _exit(fd < 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // Even with the folder and the socket opened up, the daemon hangs up on
    // another user's process without a word.
    const std::string dir = lineSimSocketDir().string();
    const std::string top = home.path().string();
    const std::string runtime = (home.path() / "runtime").string();
    // Reaching the socket takes search permission on each folder above it, so all three are
    // opened. 0711 lets others pass through but not list.
    for (const auto& d : {top, runtime, dir}) ASSERT_EQ(chmod(d.c_str(), 0711), 0);
    // Connecting to a Unix socket needs write permission on it.
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        if (setgid(12345) != 0 || setuid(12345) != 0) _exit(2);
        const int fd = connectUnixSocket(path);
        // Code 3 means that the child was still kept out by permissions, so the daemon's own check
        // was not put to the test.
        if (fd < 0) _exit(3);
        const char hello[] = "HELLO\n";
        (void)!::send(fd, hello, sizeof hello - 1, MSG_NOSIGNAL);
        char buf[64];
        // An end of stream or an error without a byte counts as hung up; any answer gives 1.
        _exit(recv(fd, buf, sizeof buf, 0) <= 0 ? 0 : 1);
    }
    waitpid(other, &status, 0);
    // Put back before the assertions, because a failed ASSERT would leave the test with the
    // folders still open.
    for (const auto& d : {top, runtime, dir}) chmod(d.c_str(), 0700);
    chmod(path.c_str(), 0600);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Turning the other user away must not cost the owner the service.
    EXPECT_TRUE(client.available());
}

TEST_F(EndToEnd, CommandLinePhonebookNeverShowsThePassword) {
    // The "-" makes the command read the password from standard input, so it does not show among
    // the arguments.
    const auto added = linesim({"add", "Home", "--number", "0860", "--user", "bob",
                                "--password-file", "-", "--fail", "auth"},
                               "topsecret\n");
    ASSERT_EQ(added.exitCode, 0) << added.err;
    const auto list = linesim({"accounts"});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_NE(list.out.find("Home\tnumber=0860\tuser=bob"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("fail=auth\tpassword=stored"), std::string::npos);
    EXPECT_EQ(list.out.find("topsecret"), std::string::npos);
    DialParams p;
    bool stored = false;
    ASSERT_EQ(client.getDialParams("Home", p, stored), 0);
    // The password did reach the phonebook, without the line end that was typed after it. The list
    // merely says that one is stored.
    EXPECT_EQ(p.password, "topsecret");

    EXPECT_EQ(linesim({"add", "Home", "--number", "1"}).exitCode, 1);  // exists
    // Exit code 2 stands for a command line that makes no sense, 1 for a proper request that could
    // not be carried out.
    EXPECT_EQ(linesim({"add", "X", "--fail", "sometimes"}).exitCode, 2);
    EXPECT_EQ(linesim({"add", "X", "--password-file", "/nonexistent"}).exitCode, 1);
    EXPECT_EQ(linesim({"bogus"}).exitCode, 2);
    for (const char* cmd : {"accounts", "add", "dial", "drop", "status", "serve"}) {
        const auto h = linesim({cmd, "--help"});
        EXPECT_EQ(h.exitCode, 0) << cmd;
        // rfind with position 0 finds a match only at the start, so this checks that the output
        // begins with the usage line.
        EXPECT_EQ(h.out.rfind(std::string("Usage: linesim ") + cmd, 0), 0u) << h.out;
    }
}

}  // namespace
}  // namespace zelvori

namespace zelvori {
namespace {

// Gives each test a home in which no daemon runs yet. There is no shared client here, since the
// first request of one could start a daemon before the test is ready.
class DaemonStart : public test::LineSimHome {
protected:
    // The daemon's pid as `linesim status` prints it (the command starts a daemon
    // when none runs); 0 when it failed.
    static long statusPid() {
        const auto r = test::runProcess({LINESIM_PROGRAM, "status"});
        long pid = 0;
        // sscanf returns 1 only if the pid was read, so an unexpected output gives 0 just like a
        // failed command.
        if (r.exitCode != 0 || std::sscanf(r.out.c_str(), "daemon pid %ld,", &pid) != 1) return 0;
        return pid;
    }

    // Looks every 20 ms until the process is gone. False means that it still ran when the time was
    // up.
    static bool waitGone(long pid, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!gone(pid)) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
};

TEST_F(DaemonStart, OneDaemonPerUserAndASecondStartLeavesIt) {
    const auto first = test::runProcess({LINESIM_PROGRAM, "serve", "--detach"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // The first option is false, so this client starts no daemon itself and its answers come from
    // the one started above.
    ras::LineSimClient client(lineLauncher, lineClock,
                              ras::LineSimClient::Options{false, 2000, {}});
    long pid = 0;
    unsigned long long wakeups = 0;
    ASSERT_TRUE(client.diagnostics(pid, wakeups));
    const auto second = test::runProcess({LINESIM_PROGRAM, "serve", "--detach"});
    // A second start counts as success, since a daemon is running afterwards, which is what was
    // asked for.
    EXPECT_EQ(second.exitCode, 0);
    long again = 0;
    ASSERT_TRUE(client.diagnostics(again, wakeups));
    EXPECT_EQ(again, pid);
}

TEST_F(DaemonStart, DamagedPhonebookIsKeptAsideNotOverwritten) {
    const auto dir = home.path() / "config" / "Halvenic";
    std::filesystem::create_directories(dir);
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the first request starts a daemon that reads it.
    std::ofstream(dir / "linesim-phonebook") << "not a phonebook\n";
    ras::LineSimClient client(lineLauncher, lineClock);
    // Starts with a name in it, so an empty result proves that the call cleared the list.
    std::vector<std::string> names{"x"};
    ASSERT_EQ(client.enumEntries(names), 0);
    EXPECT_TRUE(names.empty());
    std::ifstream kept(dir / "linesim-phonebook.damaged");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "not a phonebook");
}

TEST_F(DaemonStart, NoDaemonAndNoAutostartIsAClearFailure) {
    ras::LineSimClient client(lineLauncher, lineClock,
                              ras::LineSimClient::Options{false, 2000, {}});
    EXPECT_FALSE(client.available());
    std::vector<std::string> names;
    EXPECT_EQ(client.enumEntries(names), ras::err::kServiceUnavailable);
    // Starting is allowed here, but the program does not exist. The client must report that as not
    // available too.
    const auto missing = ras::LineSimClient::Options{true, 2000, "/nonexistent/linesim"};
    ras::LineSimClient broken(lineLauncher, lineClock, missing);
    EXPECT_FALSE(broken.available());
}

TEST_F(DaemonStart, StartsTheDaemonThroughTheLauncherDetachedAndSilent) {
    // The order of choice is the option, then the environment variable, then linesim in the
    // install folder. An empty value counts as not set.
    const struct {
        const char* environment;  // $ZELVORI_LINESIM
        std::string option;       // Options::program
        std::string started;
    } cases[] = {
        {LINESIM_PROGRAM, "", LINESIM_PROGRAM},
        {LINESIM_PROGRAM, "/opt/other/linesim", "/opt/other/linesim"},
        {"", "", (installDir() / "linesim").string()},
    };
    for (const auto& c : cases) {
        saveEnv("ZELVORI_LINESIM", c.environment);
        test::FakeProcessLauncher launcher;
        test::FakeClock clock;
        ras::LineSimClient client(launcher, clock,
                                  ras::LineSimClient::Options{true, 2000, c.option});
        // The fake starts nothing, so no daemon comes to answer.
        EXPECT_FALSE(client.available());
        // Exactly one start with these arguments; a client that tried again would leave a second
        // entry.
        EXPECT_EQ(launcher.asked,
                  (std::vector<std::vector<std::string>>{{c.started, "serve", "--detach"}}))
            << c.environment << " " << c.option;
        EXPECT_EQ(launcher.discardedOutput, std::vector<bool>{true});
    }
}

TEST_F(DaemonStart, WaitsForTheStarterOnTheInjectedClockAndNoLonger) {
    using State = ProcessLauncher::Status::State;
    const struct {
        const char* what;
        ProcessLauncher::Status status;  // how the first process is doing whenever asked
        bool waitsOutTheDeadline;
    } cases[] = {
        {"never ends", {State::running, -1}, true},
        {"ended in failure", {State::ended, 1}, false},
        {"lost", {State::unknown, -1}, false},
    };
    for (const auto& c : cases) {
        test::FakeProcessLauncher launcher;
        test::FakeClock clock;
        const std::int64_t start = clock.tickMs();
        // Set for the pid that the launcher will hand out next, so the status is there from the
        // first time the client asks.
        launcher.statuses[launcher.nextPid] = c.status;
        // Time moves only when the client asks for a status, 1000 ms each time, so the test need
        // not wait for real.
        launcher.onStatus = [&](int) { clock.advance(1000); };
        ras::LineSimClient client(launcher, clock, ras::LineSimClient::Options{true, 2000, {}});
        EXPECT_FALSE(client.available()) << c.what;
        ASSERT_EQ(launcher.started.size(), 1u) << c.what;
        if (c.waitsOutTheDeadline) {
            EXPECT_GT(clock.tickMs() - start, 2000) << c.what;
            // With a limit of 2000, the third ask brings the clock to 3000 and past the limit. The
            // bound of 4 leaves one to spare.
            EXPECT_LE(launcher.statusAsks, 4) << c.what;  // it gave up once the time was up
        } else {
            // The first answer already says that the starter is over or lost, so asking on would
            // be of no use.
            EXPECT_EQ(launcher.statusAsks, 1) << c.what;
        }
    }
    // A program that cannot start is not waited for.
    test::FakeProcessLauncher launcher;
    test::FakeClock clock;
    launcher.failing.insert("/no/linesim");
    ras::LineSimClient client(launcher, clock,
                              ras::LineSimClient::Options{true, 2000, "/no/linesim"});
    EXPECT_FALSE(client.available());
    EXPECT_EQ(launcher.statusAsks, 0);
}

TEST_F(DaemonStart, EndsWhenNobodyNeedsItAndTheNextUserStartsItAgain) {
    // Must be set before the first command, because the daemon gets its environment when it is
    // started.
    saveEnv("ZELVORI_LINESIM_IDLE_MS", "300");
    const long first = statusPid();
    ASSERT_GT(first, 0);
    EXPECT_TRUE(waitGone(first, 10000));
    // The daemon takes its socket away when it ends, so the next program finds no daemon and
    // starts one.
    EXPECT_FALSE(std::filesystem::exists(lineSimSocketPath()));
    const long second = statusPid();
    EXPECT_GT(second, 0);
    EXPECT_NE(second, first);
    EXPECT_TRUE(waitGone(second, 10000));
}

TEST_F(DaemonStart, StaysWhileAClientIsAttachedOrALineIsUp) {
    saveEnv("ZELVORI_LINESIM_IDLE_MS", "300");
    long pid = 0;
    {
        // Attached as Zelvori is: listening to the line.
        ras::LineSimClient client(lineLauncher, lineClock);
        ASSERT_TRUE(client.openLineMonitor());
        unsigned long long wakeups = 0;
        ASSERT_TRUE(client.diagnostics(pid, wakeups));
        // Five times the idle limit of 300 ms, so a daemon that took no notice of the client would
        // have ended by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        EXPECT_FALSE(gone(pid));
        const auto added = test::runProcess({LINESIM_PROGRAM, "add", "Home", "--number", "0860",
                                             "--user", "bob", "--password-file", "-"},
                                            "pw\n");
        ASSERT_EQ(added.exitCode, 0) << added.err;
        // The command exits once connected and leaves the line up, which is what holds the daemon
        // after this block.
        const auto dialed = test::runProcess({LINESIM_PROGRAM, "dial", "Home"});
        ASSERT_EQ(dialed.exitCode, 0) << dialed.err;
    }
    // No client now, but the line is up: the daemon holds it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_FALSE(gone(pid));
    // Ends the last reason to stay, so after this the idle limit may run out.
    const auto dropped = test::runProcess({LINESIM_PROGRAM, "drop", "Home"});
    EXPECT_EQ(dropped.exitCode, 0) << dropped.err;
    EXPECT_TRUE(waitGone(pid, 10000));
}

TEST_F(DaemonStart, ClientsThatSayNothingDoNotLockOutTheProgramsOwnRequests) {
    ASSERT_EQ(test::runProcess({LINESIM_PROGRAM, "serve", "--detach"}).exitCode, 0);
    const long pid = statusPid();
    ASSERT_GT(pid, 0);
    // More idle connections than the daemon takes clients, and its backlog beside.
    std::vector<int> idle;
    const auto path = lineSimSocketPath();
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // Copies one byte less than fits. The struct was zeroed, so the path always ends with a zero.
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    for (int i = 0; i < 80; ++i) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The connect waits for room in the backlog, but not for ever.
        timeval tv{2, 0};
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            idle.push_back(fd);
        } else {
            close(fd);
        }
    }
    // All 80 must be connected, or the crowd would be smaller than the test needs.
    EXPECT_EQ(idle.size(), 80u);
    // Run apart, so that a daemon that hangs it cannot hang the test.
    test::ChildProcess status({LINESIM_PROGRAM, "status"});
    ASSERT_TRUE(status.started());
    // An empty optional would mean that the command still ran after 10 s, which is how a
    // locked-out request would show.
    EXPECT_EQ(status.waitExit(10000), std::optional<int>(0));
    test::ChildProcess accounts({LINESIM_PROGRAM, "accounts"});
    EXPECT_EQ(accounts.waitExit(10000), std::optional<int>(0));
    // Closed only now, so that the idle connections are there while both commands run.
    for (const int fd : idle) close(fd);
    // The same daemon served throughout; the crowd did not bring it down.
    EXPECT_FALSE(gone(pid));
}

}  // namespace
}  // namespace zelvori
