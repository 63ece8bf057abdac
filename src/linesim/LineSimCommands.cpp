/*
 * Turns a command line into requests to the simulated line's daemon, or runs that daemon in this
 * process. runLineSimCli checks the command name against its help table, answers help requests,
 * and only then builds the client that the other commands work through. Results go to out,
 * complaints to err, and the return value is the exit code. Among the client commands only dialing
 * waits for events: it gives the client a listener and pumps events until the dial is decided or
 * time runs out.
 */
#include "linesim/LineSimCommands.h"

#include <cstdlib>
#include <fstream>
#include <istream>
#include <ostream>

#include "linesim/LineSimDaemon.h"
#include "platform/PosixProcessLauncher.h"
#include "platform/SystemClock.h"
#include "platform/ras/LineSimClient.h"
#include "platform/ras/RasProtocol.h"

namespace zelvori::linesim {
using namespace ras;

namespace {

// kUsage is returned for a bad command line, before a command makes its request; kFailed is for a
// well-formed command that could not be carried out.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char* const kToolHelp =
    "Usage: linesim COMMAND [ARGS...]\n\n"
    "The simulated modem line: phonebook, dialing, connections.\n\n"
    "Commands:\n"
    "  accounts    list the phonebook entries\n"
    "  add         add a phonebook entry\n"
    "  dial        dial an entry and wait until it connects or fails\n"
    "  drop        make the line drop under a connection\n"
    "  status      show the daemon and the connections\n"
    "  serve       run the daemon (clients start it by themselves)\n\n"
    "COMMAND --help describes a command.\n";

const char* const kAccountsHelp =
    "Usage: linesim accounts\n\n"
    "Lists the phonebook entries: name, number, user, domain, how a dial fails,\n"
    "and whether a password is stored. Passwords are never shown.\n";

// The words listed for --fail mirror what parseFailMode takes, and the file name "-" is handled in
// readPassword.
const char* const kAddHelp =
    "Usage: linesim add NAME --number N --user U [--password-file F] [--domain D]\n"
    "                   [--fail busy|auth|noanswer|port]\n\n"
    "Adds a phonebook entry. The password is the first line of file F (\"-\" reads\n"
    "it from standard input); without --password-file no password is stored.\n"
    "--fail makes every dial of the entry fail: busy (676), auth (wrong password,\n"
    "691), noanswer (718), port (port already open, 602).\n";

const char* const kDialHelp =
    "Usage: linesim dial NAME\n\n"
    "Dials the entry with its stored parameters, as another program would, prints\n"
    "each state and ends when the line is connected (exit 0) or the dial failed\n"
    "(exit 1; the failed dial is hung up).\n";

const char* const kDropHelp =
    "Usage: linesim drop [NAME]\n\n"
    "The line drops under the connection of NAME (any connection without NAME),\n"
    "as when the carrier is lost. Exit 1 when there is no such connection.\n";

const char* const kStatusHelp =
    "Usage: linesim status\n\n"
    "Shows the daemon's process id and every connection with its state, duration,\n"
    "traffic, speed and address.\n";

// The defaults 500 and 60000 are repeated from DaemonOptions, so a change there has to be made
// here as well.
const char* const kServeHelp =
    "Usage: linesim serve [--step-ms N] [--idle-ms N] [--detach]\n\n"
    "Runs the daemon on $XDG_RUNTIME_DIR/zelvori/linesim.sock until SIGTERM, or\n"
    "until it has had no client and no connection or dial for the idle limit; the\n"
    "next client starts it again.\n"
    "--step-ms sets the delay between two dial states (default 500, or\n"
    "$ZELVORI_LINESIM_STEP_MS); --idle-ms sets the idle limit in milliseconds\n"
    "(default 60000, or $ZELVORI_LINESIM_IDLE_MS; 0 never ends); --detach returns\n"
    "once the socket listens.\n";

// The fixed texts are tried first and so win over what rasErrorText has for the same code. A code
// without any text still gives something to print: 12345 would become "error 12345".
std::string describe(int code) {
    std::string text;
    if (code == err::kServiceUnavailable) return "linesim daemon not reachable";
    if (code == err::kInvalidName) return "not a valid entry name";
    if (code == err::kAlreadyExists) return "an entry with that name exists";
    if (code == err::kInvalidParameter) return "a value is too long or not allowed";
    if (rasErrorText(code, text)) return text;
    return "error " + std::to_string(code);
}

// States without a case print as "other", so a new state needs one to be told apart in the output
// of dial and status.
const char* stateName(ConnState s) {
    switch (s) {
        case ConnState::OpenPort:
            return "open port";
        case ConnState::PortOpened:
            return "port opened";
        case ConnState::ConnectDevice:
            return "connect device";
        case ConnState::DeviceConnected:
            return "device connected";
        case ConnState::AllDevicesConnected:
            return "all devices connected";
        case ConnState::Authenticate:
            return "authenticate";
        case ConnState::Authenticated:
            return "authenticated";
        case ConnState::Connected:
            return "connected";
        case ConnState::Disconnected:
            return "disconnected";
        default:
            return "other";
    }
}

int accounts(LineSimClient& ras, std::ostream& out, std::ostream& err) {
    std::vector<std::string> names;
    if (const int rc = ras.enumEntries(names); rc != 0) {
        err << "linesim: " << describe(rc) << "\n";
        return kFailed;
    }
    for (const auto& n : names) {
        LineSimClient::EntrySummary s;
        // An entry whose summary cannot be had, as when it is gone since the listing, is left out
        // and the command still succeeds.
        if (ras.entrySummary(n, s) != 0) continue;
        out << s.name << "\tnumber=" << s.phoneNumber << "\tuser=" << s.userName
            << "\tdomain=" << s.domain << "\tfail=" << s.fail
            << "\tpassword=" << (s.passwordStored ? "stored" : "none") << "\n";
    }
    return kOk;
}

// Takes only the first line; the rest of the file is ignored. An empty source gives an empty
// password and still returns true, since false means only that the file could not be opened.
bool readPassword(const std::string& file, std::istream& in, std::string& password,
                  std::ostream& err) {
    if (file == "-") {
        std::getline(in, password);
    } else {
        std::ifstream f(file, std::ios::binary);
        if (!f) {
            err << "linesim: cannot read the password file " << file << "\n";
            return false;
        }
        std::getline(f, password);
    }
    // getline removes the line feed but leaves the carriage return of a CRLF file, which would
    // otherwise become part of the password.
    if (!password.empty() && password.back() == '\r') password.pop_back();
    return true;
}

// Parses everything before the single createEntry request, so a bad argument leaves the phonebook
// as it was. Options and the name may come in any order, and a repeated option overwrites its
// earlier value.
int add(LineSimClient& ras, const std::vector<std::string>& a, std::istream& in,
        std::ostream& err) {
    EntryProperties e;
    // Turns true only once a password source was read, which keeps "no password stored" apart from
    // an empty password.
    e.storePassword = false;
    bool haveName = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string& opt = a[i];
        const bool takesValue = opt == "--number" || opt == "--user" || opt == "--password-file" ||
                                opt == "--domain" || opt == "--fail";
        if (takesValue) {
            if (i + 1 >= a.size()) {
                err << "linesim add: " << opt << " needs a value\n";
                return kUsage;
            }
            // The value is taken whatever it looks like, and the index moves past it so that it is
            // not read again as a name: in "--number 555 office", 555 is consumed at i = 1 and
            // office becomes the name at i = 2.
            const std::string& v = a[++i];
            if (opt == "--number") {
                e.phoneNumber = v;
            } else if (opt == "--user") {
                e.userName = v;
            } else if (opt == "--domain") {
                e.domain = v;
            } else if (opt == "--fail") {
                if (!parseFailMode(v, e.fail)) {
                    err << "linesim add: --fail takes busy, auth, noanswer, port or none\n";
                    return kUsage;
                }
            } else {
                if (!readPassword(v, in, e.password, err)) return kFailed;
                e.storePassword = true;
            }
        } else if (opt.starts_with("--") || haveName) {
            // A second bare word lands here too, so a name with spaces has to arrive as one
            // argument.
            err << "linesim add: unexpected " << opt << " (see linesim add --help)\n";
            return kUsage;
        } else {
            e.name = opt;
            haveName = true;
        }
    }
    if (!haveName) {
        err << "linesim add: an entry name is needed (see linesim add --help)\n";
        return kUsage;
    }
    if (const int rc = ras.createEntry(e); rc != 0) {
        err << "linesim add: " << describe(rc) << "\n";
        return kFailed;
    }
    return kOk;
}

// Collects the outcome of one dial for the loop in dial(). done is set by the connected state, by
// an error, or by the connection ending first, and is not cleared again; failure holds the error
// code, and 0 means success.
class DialWatcher final : public RasListener {
public:
    explicit DialWatcher(std::ostream& out) : out_(out) {}
    void onDialState(RasHandle h, ConnState s, int error) override {
        // Events about other handles must not decide this dial.
        if (h != handle) return;
        if (error != 0) {
            failure = error;
            done = true;
            return;
        }
        out_ << stateName(s) << "\n";
        if (s == ConnState::Connected) done = true;
    }
    void onConnectionEnded(RasHandle h) override {
        // The test of done keeps the first outcome: a dial that failed with 691 and then ended
        // still reports 691, not kNoConnection.
        if (h == handle && !done) {
            failure = err::kNoConnection;
            done = true;
        }
    }
    // Filled by ras.dial() through a reference; the callbacks match events against it.
    RasHandle handle = 0;
    bool done = false;
    int failure = 0;

private:
    std::ostream& out_;
};

int dial(LineSimClient& ras, const std::vector<std::string>& a, std::ostream& out,
         std::ostream& err) {
    if (a.size() != 1) {
        err << "linesim dial: one entry name is needed (see linesim dial --help)\n";
        return kUsage;
    }
    DialParams p;
    bool stored = false;
    if (const int rc = ras.getDialParams(a[0], p, stored); rc != 0) {
        err << "linesim dial: " << describe(rc) << "\n";
        return kFailed;
    }
    DialWatcher watcher(out);
    // Set before the dial so that its first states are not missed. The watcher lives in this stack
    // frame while the client lives on, so every way out from here takes the listener off again.
    ras.setListener(&watcher);
    const int rc = ras.dial(p, watcher.handle);
    if (rc != 0) {
        ras.setListener(nullptr);
        err << "linesim dial: " << describe(rc) << "\n";
        return kFailed;
    }
    SystemClock clock;
    // Two minutes for the whole dial. Each wait below is bounded as well, so the deadline is
    // looked at again even when no event comes, and a negative eventFd() ends the loop early.
    const std::int64_t deadline = clock.tickMs() + 120'000;
    while (!watcher.done && ras.eventFd() >= 0 && clock.tickMs() < deadline) {
        ras.waitForEvents(1000);
    }
    ras.setListener(nullptr);
    if (!watcher.done) {
        ras.hangUp(watcher.handle);
        err << "linesim dial: the daemon went away or the dial did not finish\n";
        return kFailed;
    }
    if (watcher.failure != 0) {
        // As in RAS, a failed dial keeps its handle until it is hung up.
        ras.hangUp(watcher.handle);
        err << "linesim dial: failed: " << watcher.failure << " " << describe(watcher.failure)
            << "\n";
        return kFailed;
    }
    // A connected line is left up on return; the handle printed here is the one status shows in
    // its first column.
    out << "handle " << watcher.handle << "\n";
    return kOk;
}

int drop(LineSimClient& ras, const std::vector<std::string>& a, std::ostream& err) {
    if (a.size() > 1) {
        err << "linesim drop: at most one entry name (see linesim drop --help)\n";
        return kUsage;
    }
    // Without a name an empty string is sent, which stands for any connection, as the help
    // describes.
    const int rc = ras.dropLine(a.empty() ? std::string() : a[0]);
    if (rc != 0) {
        // The parameter err does not hide err::kNoConnection, because a name before :: is looked
        // up among namespaces and types only.
        err << "linesim drop: " << (rc == err::kNoConnection ? "no such connection" : describe(rc))
            << "\n";
        return kFailed;
    }
    return kOk;
}

int status(LineSimClient& ras, std::ostream& out, std::ostream& err) {
    long pid = 0;
    unsigned long long wakeups = 0;
    // Asked first as the test of whether a daemon answers at all; without it an unreachable daemon
    // would look like one with no connections.
    if (!ras.diagnostics(pid, wakeups)) {
        err << "linesim: " << describe(err::kServiceUnavailable) << "\n";
        return kFailed;
    }
    out << "daemon pid " << pid << ", woke " << wakeups << " times\n";
    std::vector<ConnectionInfo> conns;
    ras.enumConnections(conns);
    if (conns.empty()) out << "no connections\n";
    for (const auto& c : conns) {
        ConnectionStatus st;
        ConnectionStatistics stats;
        std::string ip;
        // A connection may end between the listing and this request, so one without a status is
        // skipped.
        if (ras.connectionStatus(c.handle, st) != 0) continue;
        ras.connectionStatistics(c.handle, stats);
        ras.ipAddress(c.handle, ip);
        out << c.handle << "\t" << c.entryName << "\t" << stateName(st.state);
        if (st.error != 0) out << " (failed: " << st.error << ")";
        // Whole seconds, rounded down: 2999 ms prints as 2 s.
        out << "\t" << stats.connectDurationMs / 1000 << " s\tsent " << stats.bytesSent
            << "\treceived " << stats.bytesReceived << "\t" << stats.bitsPerSecond << " bps\t"
            << (ip.empty() ? "-" : ip) << "\n";
    }
    return kOk;
}

// Settings come in rising order of precedence: the defaults in DaemonOptions, the environment,
// then the command line. An environment value that does not parse or is out of range is passed
// over in silence, while a bad option value ends with a usage error.
int serve(const std::vector<std::string>& a, std::ostream& err) {
    DaemonOptions o;
    if (const char* env = std::getenv("ZELVORI_LINESIM_STEP_MS"); env != nullptr) {
        unsigned long long v = 0;
        if (proto::parseUint(env, v) && v <= 60'000) o.stepMs = static_cast<std::int64_t>(v);
    }
    // Seven days, 604800000 ms. The ULL suffix makes the whole product unsigned long long, the
    // type that parseUint fills.
    constexpr unsigned long long kMaxIdleMs = 7ULL * 24 * 3600 * 1000;
    if (const char* env = std::getenv("ZELVORI_LINESIM_IDLE_MS"); env != nullptr) {
        unsigned long long v = 0;
        if (proto::parseUint(env, v) && v <= kMaxIdleMs) o.idleEndMs = static_cast<std::int64_t>(v);
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == "--detach") {
            o.detach = true;
        } else if (a[i] == "--step-ms" && i + 1 < a.size()) {
            // When the option stands last, without a value, the i + 1 test fails and it is
            // reported as unexpected below.
            unsigned long long v = 0;
            if (!proto::parseUint(a[++i], v) || v > 60'000) {
                err << "linesim serve: --step-ms takes 0 to 60000\n";
                return kUsage;
            }
            o.stepMs = static_cast<std::int64_t>(v);
        } else if (a[i] == "--idle-ms" && i + 1 < a.size()) {
            unsigned long long v = 0;
            if (!proto::parseUint(a[++i], v) || v > kMaxIdleMs) {
                err << "linesim serve: --idle-ms takes 0 to " << kMaxIdleMs << "\n";
                return kUsage;
            }
            o.idleEndMs = static_cast<std::int64_t>(v);
        } else {
            err << "linesim serve: unexpected " << a[i] << " (see linesim serve --help)\n";
            return kUsage;
        }
    }
    // The daemon's result is the exit code: 0 after a normal end or when another daemon already
    // serves, 1 when it could not start.
    return runDaemon(o, err);
}

}  // namespace

int runLineSimCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err) {
    if (args.empty()) {
        err << kToolHelp;
        return kUsage;
    }
    const std::string& cmd = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    struct Help {
        const char* name;
        const char* text;
    };
    // Also the list of known commands: a new one needs an entry here before the dispatch below can
    // reach it.
    static const Help helps[] = {{"accounts", kAccountsHelp}, {"add", kAddHelp},
                                 {"dial", kDialHelp},         {"drop", kDropHelp},
                                 {"status", kStatusHelp},     {"serve", kServeHelp}};
    if (cmd == "--help" || cmd == "-h") {
        out << kToolHelp;
        return kOk;
    }
    const Help* help = nullptr;
    for (const auto& h : helps) {
        if (cmd == h.name) help = &h;
    }
    if (help == nullptr) {
        err << "linesim: unknown command \"" << cmd << "\" (see linesim --help)\n";
        return kUsage;
    }
    // A help request counts at any position, even where an option's value would stand, and is
    // answered before the other arguments are checked.
    for (const auto& a : rest) {
        if (a == "--help" || a == "-h") {
            out << help->text;
            return kOk;
        }
    }
    // Handled before a client is built, because clients start a daemon by themselves and this
    // process is to be that daemon.
    if (cmd == "serve") return serve(rest, err);
    SystemClock clock;
    // Clock and launcher are declared before the client and so are destroyed after it.
    PosixProcessLauncher launcher;
    LineSimClient ras(launcher, clock);
    if (cmd == "accounts") {
        if (!rest.empty()) {
            err << "linesim accounts: takes no arguments\n";
            return kUsage;
        }
        return accounts(ras, out, err);
    }
    if (cmd == "add") return add(ras, rest, in, err);
    if (cmd == "dial") return dial(ras, rest, out, err);
    if (cmd == "drop") return drop(ras, rest, err);
    // Only status is left here, since unknown names were turned away above. A command added to the
    // help table without a branch of its own would run as status.
    if (!rest.empty()) {
        err << "linesim status: takes no arguments\n";
        return kUsage;
    }
    return status(ras, out, err);
}

}  // namespace zelvori::linesim
