/*
 * Carries out remote-access calls as lines of fields over a Unix socket. Each call goes through
 * request(), which connects, starting the daemon if need be, sends one line and waits for its OK
 * or ERR. Event lines share that socket and can arrive before a reply, so they are queued as they
 * are read and reach the listener only through deliver(), run from the owner's loop. The client
 * also tracks live calls and connections, so that it can report their end when the daemon is lost.
 */
#include "platform/ras/LineSimClient.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/InstallDir.h"
#include "platform/ras/LineSimSocket.h"

namespace zelvori::ras {

namespace {
// Leaves out untouched when the text is no number or exceeds 32 bits: "4294967295" passes,
// "4294967296" does not.
bool toU32(const std::string& s, std::uint32_t& out) {
    unsigned long long v = 0;
    if (!proto::parseUint(s, v) || v > 0xffffffffULL) return false;
    out = static_cast<std::uint32_t>(v);
    return true;
}
bool toU64(const std::string& s, std::uint64_t& out) {
    unsigned long long v = 0;
    if (!proto::parseUint(s, v)) return false;
    out = v;
    return true;
}
// A reply that does not have the promised shape means the peer is not a linesim we understand.
constexpr int kBadReply = err::kServiceUnavailable;
}  // namespace

LineSimClient::LineSimClient(ProcessLauncher& launcher, const Clock& clock)
    : LineSimClient(launcher, clock, Options{}) {}

LineSimClient::LineSimClient(ProcessLauncher& launcher, const Clock& clock, Options options)
    : launcher_(launcher),
      clock_(clock),
      opt_(std::move(options)),
      wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

LineSimClient::~LineSimClient() {
    // Closed directly and not through disconnect(), which would queue endings that nobody will
    // collect. The daemon keeps running.
    if (fd_ >= 0) ::close(fd_);
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void LineSimClient::queued() {
    // One write is enough to make the descriptor readable, so later events add none until
    // drainWake(). The flag is set only when the write succeeds; after a failure the next event
    // tries again.
    if (wakeFd_ < 0 || wakeSignalled_) return;
    const std::uint64_t one = 1;
    wakeSignalled_ = ::write(wakeFd_, &one, sizeof one) == static_cast<ssize_t>(sizeof one);
}

void LineSimClient::drainWake() {
    if (wakeFd_ < 0 || !wakeSignalled_) return;
    std::uint64_t count = 0;
    // One read takes the eventfd's whole count back to zero, and the descriptor is non-blocking,
    // so this cannot hang.
    [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &count, sizeof count);
    wakeSignalled_ = false;
}

bool LineSimClient::startDaemon() {
    std::filesystem::path program = opt_.program;
    if (program.empty()) {
        const char* env = std::getenv("ZELVORI_LINESIM");
        // A variable that is set but empty counts as unset.
        program = (env != nullptr && env[0] != '\0') ? std::filesystem::path(env)
                                                     : installDir() / "linesim";
    }
    // The daemon lives on after us, in a session of its own, and writes nowhere.
    ProcessLauncher::Options how;
    how.discardOutput = true;
    const ProcessLauncher::Result started =
        launcher_.start({program.string(), "serve", "--detach"}, how);
    if (!started.started) return false;
    // The first process leaves as soon as its socket listens (or another daemon was found).
    const std::int64_t deadline = clock_.tickMs() + opt_.requestTimeoutMs;
    // Asks every 5 ms until the first process has ended; only exit code 0 counts as a listening
    // daemon. Past the deadline the start counts as failed, but the process is left alone.
    for (;;) {
        const ProcessLauncher::Status status = launcher_.status(started.pid);
        if (status.state == ProcessLauncher::Status::State::ended) return status.exitCode == 0;
        if (status.state == ProcessLauncher::Status::State::unknown) return false;
        if (clock_.tickMs() > deadline) return false;
        ::poll(nullptr, 0, 5);
    }
}

bool LineSimClient::ensureConnected() {
    if (fd_ >= 0) return true;
    const auto path = lineSimSocketPath();
    int fd = connectUnixSocket(path);
    // The first connect finds a daemon already running; only when that fails is one started and
    // the connect tried once more.
    if (fd < 0 && opt_.autostart && startDaemon()) fd = connectUnixSocket(path);
    if (fd < 0) return false;
    const auto peer = socketPeerUid(fd);
    // The daemon receives passwords, so the user id at the other end is checked before anything is
    // sent.
    if (!peer || !peerUidAllowed(*peer, getuid())) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    // A fresh buffer, so that half a line from the previous connection is not joined to the first
    // line of this one.
    in_ = proto::LineBuffer(proto::kMaxReplyLine);
    std::vector<std::string> reply;
    bool lost = false;
    // A subscription belongs to one connection, so it is asked for again on each new one. This
    // uses requestOnce() because request() would itself reconnect on a loss. Any non-zero result,
    // even an ERR, gives the connection up.
    if (wantEvents_ && requestOnce({"EVENTS"}, reply, lost) != 0) {
        disconnect(false);
        return false;
    }
    if (wantCalls_ && requestOnce({"LINE"}, reply, lost) != 0) {
        disconnect(false);
        return false;
    }
    return true;
}

// May be called again when the socket is already closed: request() does so after readAvailable()
// has seen the loss. The live sets are empty by then, so nothing is reported twice.
void LineSimClient::disconnect(bool reportLoss) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!reportLoss) return;
    // The line went with the daemon: whatever was up has ended.
    for (const auto& [call, state] : liveCalls_) {
        if (state != callstate::kDisconnected) {
            events_.push_back(
                {"CALL", std::to_string(call), std::to_string(callstate::kDisconnected)});
        }
        events_.push_back({"CALL", std::to_string(call), std::to_string(callstate::kIdle)});
    }
    for (const RasHandle h : liveHandles_) events_.push_back({"ENDED", std::to_string(h)});
    liveCalls_.clear();
    liveHandles_.clear();
    // The closed socket can no longer wake the owner's loop for these events; the eventfd does.
    if (!events_.empty()) queued();
}

// True when bytes were added to in_, which need not complete a line. False means either that
// nothing came or that the connection was lost; callers tell them apart by fd_ being -1.
bool LineSimClient::readAvailable(int timeoutMs) {
    if (fd_ < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    const int rc = ::poll(&p, 1, timeoutMs);
    if (rc <= 0) return false;
    char buf[16384];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
    // Zero bytes means the daemon closed its end. EAGAIN and EINTR only mean there is nothing to
    // read right now, so the connection stays.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        disconnect(true);
        return false;
    }
    if (n < 0) return false;
    in_.append(buf, static_cast<std::size_t>(n));
    return true;
}

// An ERR reply returns its code with lost false, since the connection still works. When lost is
// true the stream can no longer be matched to requests, and the caller must disconnect.
int LineSimClient::requestOnce(const std::vector<std::string>& fields,
                               std::vector<std::string>& reply, bool& lost) {
    lost = false;
    reply.clear();
    std::string line = proto::join(fields);
    line += '\n';
    std::size_t done = 0;
    while (done < line.size()) {
        // A send may take only part of the line, so the loop goes on from done. MSG_NOSIGNAL turns
        // a closed peer into an error return instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(fd_, line.data() + done, line.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            lost = true;
            return err::kServiceUnavailable;
        }
        done += static_cast<std::size_t>(n);
    }
    // One deadline for the whole reply: events that keep arriving do not extend it.
    const std::int64_t deadline = clock_.tickMs() + opt_.requestTimeoutMs;
    std::string text;
    for (;;) {
        // Lines already read are looked at before the deadline, so a reply that has arrived counts
        // even if time has just run out.
        while (in_.next(text)) {
            std::vector<std::string> f;
            if (!proto::parse(text, f)) continue;
            if (f[0] == "EVT") {
                takeEvent(std::move(f));
                continue;
            }
            if (f[0] == "OK") {
                // Returns at once; lines behind the reply stay in in_ for takeBufferedEvents().
                reply.assign(f.begin() + 1, f.end());
                return err::kSuccess;
            }
            std::uint32_t code = 0;
            // ERR with code 0 would read as success to the caller, so it is treated as a malformed
            // reply.
            if (f[0] == "ERR" && f.size() == 2 && toU32(f[1], code) && code != 0) {
                return static_cast<int>(code);
            }
            lost = true;
            return kBadReply;
        }
        if (in_.overflowed()) {
            lost = true;
            return kBadReply;
        }
        const std::int64_t left = deadline - clock_.tickMs();
        if (left <= 0 || fd_ < 0) {
            lost = true;
            return err::kServiceUnavailable;
        }
        // Nothing read while the socket is still open, as after an interrupted poll, goes round
        // again with the time that is left.
        if (!readAvailable(static_cast<int>(left)) && fd_ < 0) {
            lost = true;
            return err::kServiceUnavailable;
        }
    }
}

void LineSimClient::takeEvent(std::vector<std::string> f) {
    // Drops the leading EVT, so queued events have the same form as those disconnect() makes up.
    f.erase(f.begin());
    std::uint32_t a = 0, b = 0;
    if (f.size() == 2 && f[0] == "CREATED" && toU32(f[1], a)) {
        liveHandles_.insert(a);
    } else if (f.size() == 2 && f[0] == "ENDED" && toU32(f[1], a)) {
        liveHandles_.erase(a);
    } else if (f.size() == 3 && f[0] == "CALL" && toU32(f[1], a) && toU32(f[2], b)) {
        // Idle is a call's last state, so it leaves the map; any other state replaces the one
        // before. disconnect() relies on this to know what still has to be ended.
        if (b == callstate::kIdle) {
            liveCalls_.erase(a);
        } else {
            liveCalls_[a] = b;
        }
    }
    // Queued even when no branch above matched: STATE needs no tracking, and deliver() passes over
    // what it does not recognise.
    events_.push_back(std::move(f));
    queued();
}

int LineSimClient::request(const std::vector<std::string>& fields,
                           std::vector<std::string>& reply) {
    // The daemon may have gone since the last request, which shows only on use; the second attempt
    // then runs on a new connection. A silent daemon can hold the caller for two timeouts, 10 s at
    // the default 5000 ms, plus the time to connect.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ensureConnected()) return err::kServiceUnavailable;
        bool lost = false;
        const int rc = requestOnce(fields, reply, lost);
        if (!lost) {
            // Lines read behind the reply in the same read are events, and the
            // descriptor will not turn readable for them again.
            takeBufferedEvents();
            return rc;
        }
        // Needed after a timeout too: on a kept connection, a late reply would be taken for the
        // answer to the next request.
        disconnect(true);
    }
    return err::kServiceUnavailable;
}

bool LineSimClient::available() {
    std::vector<std::string> r;
    return request({"HELLO"}, r) == 0;
}

bool LineSimClient::diagnostics(long& pid, unsigned long long& wakeups) {
    std::vector<std::string> r;
    if (request({"DIAG"}, r) != 0 || r.size() != 2) return false;
    unsigned long long p = 0;
    if (!proto::parseUint(r[0], p) || !proto::parseUint(r[1], wakeups)) return false;
    // pid is set only once both numbers have parsed.
    pid = static_cast<long>(p);
    return true;
}

int LineSimClient::enumEntries(std::vector<std::string>& names) {
    std::vector<std::string> r;
    const int rc = request({"ENTRIES"}, r);
    // The whole reply is the list, so an empty reply means no entries; on an error names is left
    // as it was.
    if (rc == 0) names = std::move(r);
    return rc;
}

int LineSimClient::entrySummary(const std::string& name, EntrySummary& out) {
    std::vector<std::string> r;
    const int rc = request({"ENTRY", name}, r);
    if (rc != 0) return rc;
    if (r.size() != 6) return kBadReply;
    // The first five fields fill the struct in its declared order; the sixth is a flag, true only
    // for "1".
    out = {r[0], r[1], r[2], r[3], r[4], r[5] == "1"};
    return 0;
}

int LineSimClient::getDialParams(const std::string& entry, DialParams& params,
                                 bool& passwordStored) {
    std::vector<std::string> r;
    const int rc = request({"PARAMS", entry}, r);
    if (rc != 0) return rc;
    if (r.size() != 7) return kBadReply;
    // The reply is not in the struct's order: r[6] fills the fifth member and r[4] the sixth,
    // while r[5] is the stored flag.
    params = {r[0], r[1], r[2], r[3], r[6], r[4]};
    passwordStored = r[5] == "1";
    return 0;
}

int LineSimClient::setDialParams(const DialParams& p, bool removePassword) {
    std::vector<std::string> r;
    return request({"SETPARAMS", p.entryName, p.phoneNumber, p.callbackNumber, p.userName,
                    p.password, p.domain, removePassword ? "1" : "0"},
                   r);
}

namespace {
// NEW and EDIT share this field order, which the daemon reads by position; the flag for storing
// the password sits between password and domain.
std::vector<std::string> entryFields(const char* verb, const EntryProperties& e) {
    return {verb,          e.name,
            e.phoneNumber, e.userName,
            e.password,    e.storePassword ? "1" : "0",
            e.domain,      failModeName(e.fail)};
}
}  // namespace

int LineSimClient::createEntry(const EntryProperties& entry) {
    std::vector<std::string> r;
    return request(entryFields("NEW", entry), r);
}

int LineSimClient::editEntry(const EntryProperties& entry) {
    std::vector<std::string> r;
    return request(entryFields("EDIT", entry), r);
}

int LineSimClient::renameEntry(const std::string& oldName, const std::string& newName) {
    std::vector<std::string> r;
    return request({"RENAME", oldName, newName}, r);
}

int LineSimClient::validateEntryName(const std::string& name) {
    std::vector<std::string> r;
    return request({"VALIDATE", name}, r);
}

int LineSimClient::deleteEntry(const std::string& name) {
    std::vector<std::string> r;
    return request({"DELETE", name}, r);
}

int LineSimClient::dial(const DialParams& p, RasHandle& handle) {
    std::vector<std::string> r;
    const int rc = request(
        {"DIAL", p.entryName, p.phoneNumber, p.callbackNumber, p.userName, p.password, p.domain},
        r);
    if (rc != 0) return rc;
    if (r.size() != 1 || !toU32(r[0], handle) || handle == 0) return kBadReply;
    // Recorded without waiting for the CREATED event, so a daemon lost right after the reply still
    // yields an ENDED for this handle. The event later inserts the same handle into the set
    // without effect.
    liveHandles_.insert(handle);
    return 0;
}

int LineSimClient::hangUp(RasHandle handle) {
    std::vector<std::string> r;
    const int rc = request({"HANGUP", std::to_string(handle)}, r);
    // Once hung up, the handle must not be reported as ended again if the daemon is lost later.
    // After a failure it stays tracked.
    if (rc == 0) liveHandles_.erase(handle);
    return rc;
}

int LineSimClient::dropLine(const std::string& entryName) {
    std::vector<std::string> r;
    return request({"DROP", entryName}, r);
}

int LineSimClient::enumConnections(std::vector<ConnectionInfo>& out) {
    std::vector<std::string> r;
    const int rc = request({"CONNS"}, r);
    if (rc != 0) return rc;
    // Four fields per connection, so 8 fields make two and an empty reply is a valid empty list. A
    // bad handle further on returns kBadReply with the earlier connections already in out: go by
    // the return code.
    if (r.size() % 4 != 0) return kBadReply;
    out.clear();
    for (std::size_t i = 0; i < r.size(); i += 4) {
        ConnectionInfo c;
        if (!toU32(r[i], c.handle)) return kBadReply;
        c.entryName = r[i + 1];
        c.deviceType = r[i + 2];
        c.deviceName = r[i + 3];
        out.push_back(std::move(c));
    }
    return 0;
}

int LineSimClient::connectionStatus(RasHandle handle, ConnectionStatus& out) {
    std::vector<std::string> r;
    const int rc = request({"STATUS", std::to_string(handle)}, r);
    if (rc != 0) return rc;
    std::uint32_t state = 0, error = 0;
    // All checks come before the first write, so a bad reply leaves out untouched.
    if (r.size() != 4 || !toU32(r[0], state) || !toU32(r[1], error)) return kBadReply;
    out.state = static_cast<ConnState>(state);
    out.error = static_cast<int>(error);
    out.deviceType = r[2];
    out.deviceName = r[3];
    return 0;
}

int LineSimClient::connectionStatistics(RasHandle handle, ConnectionStatistics& out) {
    std::vector<std::string> r;
    const int rc = request({"STATS", std::to_string(handle)}, r);
    if (rc != 0) return rc;
    std::uint32_t bps = 0;
    // The counters are parsed straight into out, so after kBadReply some of them may already be
    // overwritten.
    if (r.size() != 4 || !toU64(r[0], out.bytesSent) || !toU64(r[1], out.bytesReceived) ||
        !toU64(r[2], out.connectDurationMs) || !toU32(r[3], bps)) {
        return kBadReply;
    }
    out.bitsPerSecond = bps;
    return 0;
}

int LineSimClient::ipAddress(RasHandle handle, std::string& out) {
    std::vector<std::string> r;
    const int rc = request({"IP", std::to_string(handle)}, r);
    if (rc != 0) return rc;
    if (r.size() != 1) return kBadReply;
    out = r[0];
    return 0;
}

int LineSimClient::readConnections(std::vector<ConnectionReading>& out) {
    constexpr std::size_t kFields = 14;
    std::vector<std::string> r;
    const int rc = request({"READ"}, r);
    // A daemon of an older build still running: the parts, one by one.
    if (rc == err::kInvalidParameter) return RasService::readConnections(out);
    if (rc != 0) return rc;
    if (r.size() % kFields != 0) return kBadReply;
    out.clear();
    // Each block holds the handle and names at 0 to 3, the status at 4 to 6, the statistics at 7
    // to 11 and the address at 12 and 13. With 28 fields the second connection starts at 14 and
    // its address is r[27].
    for (std::size_t i = 0; i < r.size(); i += kFields) {
        ConnectionReading c;
        std::uint32_t stRc = 0, state = 0, error = 0, statsRc = 0, bps = 0, ipRc = 0;
        if (!toU32(r[i], c.info.handle) || !toU32(r[i + 4], stRc) || !toU32(r[i + 5], state) ||
            !toU32(r[i + 6], error) || !toU32(r[i + 7], statsRc) ||
            !toU64(r[i + 8], c.statistics.bytesSent) ||
            !toU64(r[i + 9], c.statistics.bytesReceived) ||
            !toU64(r[i + 10], c.statistics.connectDurationMs) || !toU32(r[i + 11], bps) ||
            !toU32(r[i + 12], ipRc)) {
            return kBadReply;
        }
        c.info.entryName = r[i + 1];
        c.info.deviceType = r[i + 2];
        c.info.deviceName = r[i + 3];
        // Status, statistics and address each carry a code of their own, so one failed part does
        // not cost the caller the others.
        c.statusRc = static_cast<int>(stRc);
        c.status.state = static_cast<ConnState>(state);
        c.status.error = static_cast<int>(error);
        // The device is sent once per connection, so the status takes it from the connection's own
        // fields.
        c.status.deviceType = c.info.deviceType;
        c.status.deviceName = c.info.deviceName;
        c.statisticsRc = static_cast<int>(statsRc);
        c.statistics.bitsPerSecond = bps;
        c.addressRc = static_cast<int>(ipRc);
        c.address = r[i + 13];
        out.push_back(std::move(c));
    }
    return 0;
}

std::string LineSimClient::connectedName() {
    std::vector<std::string> r;
    // A failed request and a malformed reply both give an empty name; the caller cannot tell them
    // apart.
    if (request({"CONNNAME"}, r) != 0 || r.size() != 1) return {};
    return r[0];
}

void LineSimClient::setListener(RasListener* listener) {
    listener_ = listener;
    // Subscribes once, for the first listener. Taking the listener away keeps the subscription,
    // and deliver() then discards what arrives.
    if (listener != nullptr && !wantEvents_) {
        wantEvents_ = true;
        std::vector<std::string> r;
        if (fd_ >= 0) {
            request({"EVENTS"}, r);
        } else {
            ensureConnected();  // subscribes as it connects
        }
    }
}

bool LineSimClient::openLineMonitor() {
    // Set before the request and kept even if that fails, so that each later connection asks for
    // the line again.
    wantCalls_ = true;
    std::vector<std::string> r;
    if (fd_ >= 0) return request({"LINE"}, r) == 0;
    return ensureConnected();
}

void LineSimClient::takeBufferedEvents() {
    // Lines that complete between requests are events.
    std::string text;
    while (in_.next(text)) {
        std::vector<std::string> f;
        // Anything but an event here answers no pending request and is dropped.
        if (proto::parse(text, f) && f[0] == "EVT") takeEvent(std::move(f));
    }
}

void LineSimClient::processEvents() {
    pump(0);
}

void LineSimClient::waitForEvents(int timeoutMs) {
    // Events already queued must not wait for new ones, so the timeout then shrinks to zero.
    pump(events_.empty() ? timeoutMs : 0);
}

void LineSimClient::pump(int timeoutMs) {
    const bool wasConnected = fd_ >= 0;
    // Only the first read may wait; the loop then empties the socket without waiting. While not
    // connected there is no wait at all, only delivery.
    if (fd_ >= 0 && readAvailable(timeoutMs)) {
        while (fd_ >= 0 && readAvailable(0)) {
        }
    }
    // Must come before ensureConnected(), which replaces in_ and with it any complete lines still
    // inside.
    takeBufferedEvents();
    // The daemon went away: a process that listens for events gets a new one
    // at once, so that the line monitor keeps working without a request.
    if (wasConnected && fd_ < 0 && (wantEvents_ || wantCalls_)) ensureConnected();
    deliver();
}

void LineSimClient::deliver() {
    // A listener may call processEvents() from its handler. The inner call returns here, and the
    // outer loop delivers whatever was added, in order.
    if (delivering_) return;
    delivering_ = true;
    while (!events_.empty()) {
        // Taken off the queue before the handler runs, since a request made there can queue more
        // events.
        std::vector<std::string> f = std::move(events_.front());
        events_.pop_front();
        if (listener_ == nullptr) continue;
        std::uint32_t a = 0, b = 0, c = 0;
        if (f.size() == 4 && f[0] == "STATE" && toU32(f[1], a) && toU32(f[2], b) &&
            toU32(f[3], c)) {
            listener_->onDialState(a, static_cast<ConnState>(b), static_cast<int>(c));
        } else if (f.size() == 2 && f[0] == "CREATED" && toU32(f[1], a)) {
            listener_->onConnectionCreated(a);
        } else if (f.size() == 2 && f[0] == "ENDED" && toU32(f[1], a)) {
            listener_->onConnectionEnded(a);
        } else if (f.size() == 3 && f[0] == "CALL" && toU32(f[1], a) && toU32(f[2], b)) {
            listener_->onCallState(a, b);
        }
    }
    // Comes after the loop, when the queue is empty. Drained earlier, an event queued by a handler
    // would signal again and leave the descriptor readable with nothing to deliver.
    drainWake();
    delivering_ = false;
}

}  // namespace zelvori::ras
