/*
 * Plays a modem and its line as a state machine driven by timers. dial() only records a connection
 * and arms a timer with no delay; advance() then takes one step per shot, writes the modem log,
 * emits the new state and arms the next shot, until the connection is up or fail() records an
 * error. Timer callbacks carry the handle instead of a reference, so a connection erased meanwhile
 * is simply not found. Hang-ups, dropped lines, abandoned dials and expired failures meet in
 * end(), the only place that erases a connection.
 */
#include "linesim/LineSimulator.h"

#include <cstdio>

#include "common/Text.h"

namespace zelvori::linesim {
using namespace ras;

namespace {
// Indexed by the step number in advance(), so the order here is the order in which clients see the
// states.
constexpr ConnState kWalk[] = {
    ConnState::OpenPort,        ConnState::PortOpened,          ConnState::ConnectDevice,
    ConnState::DeviceConnected, ConnState::AllDevicesConnected, ConnState::Authenticate,
    ConnState::Authenticated,   ConnState::Connected,
};

// Picks a speed from the sum of the name's bytes, so one entry connects at the same speed each
// time: "AB" is 65 + 66 = 131, 131 % 7 = 5, giving 50666.
std::uint32_t speedFor(const std::string& name) {
    static const std::uint32_t speeds[] = {44000, 45333, 46666, 48000, 49333, 50666, 52000};
    unsigned sum = 0;
    for (const char c : name) sum += static_cast<unsigned char>(c);
    return speeds[sum % 7];
}

// A modem dials a tone and a pause of S-register 11 milliseconds for each
// digit, 95 ms unless the initialisation command sets it.
constexpr std::int64_t kDefaultToneMs = 95;
// Takes the first "S11=", in either case, that is followed by a number above zero. At most four
// digits are read, so the result stays within 9999; "S11=0" or a bare "S11=" is passed over and
// the search goes on.
std::int64_t toneMs(const std::string& init) {
    for (std::size_t i = 0; i + 4 <= init.size(); ++i) {
        if (!equalsNoCase(std::string_view(init).substr(i, 4), "S11=")) continue;
        std::int64_t ms = 0;
        std::size_t j = i + 4;
        for (; j < init.size() && j < i + 8 && init[j] >= '0' && init[j] <= '9'; ++j)
            ms = ms * 10 + (init[j] - '0');
        if (j > i + 4 && ms > 0) return ms;
    }
    return kDefaultToneMs;
}
}  // namespace

// Multiplies before dividing to keep the precision: a 500 ms step with S11=50 gives 25000 / 95 =
// 263 ms.
std::int64_t LineSimulator::dialingMs(std::int64_t stepMs, const std::string& userInit) {
    return stepMs * toneMs(userInit) / kDefaultToneMs;
}

LineSimulator::LineSimulator(const Clock& clock, TimerService& timers, Phonebook& phonebook,
                             ModemLog* log, Options options)
    : clock_(clock), timers_(timers), phonebook_(phonebook), log_(log), opt_(options) {}

// The pending callbacks hold this pointer, and the timer service is only borrowed, so they must be
// stopped here.
LineSimulator::~LineSimulator() {
    for (auto& [h, c] : conns_) {
        if (c.timer != 0) timers_.stop(c.timer);
    }
}

int LineSimulator::dial(const DialParams& params, std::uint64_t owner, RasHandle& handle) {
    const PhonebookEntry* e = phonebook_.find(params.entryName);
    if (e == nullptr) return err::kCannotFindEntry;
    Conn c;
    c.handle = nextHandle_++;
    if (nextHandle_ == 0) nextHandle_ = 1;
    // The entry's values are copied, so an edit of the phonebook does not change a dial already
    // under way.
    c.entryName = e->name;
    c.expectedPassword = e->passwordStored ? e->password : std::string();
    c.givenPassword = params.password;
    c.fail = e->fail;
    c.owner = owner;
    handle = c.handle;
    auto& stored = conns_[c.handle] = std::move(c);
    // The first state is reported from the loop, after the caller has its handle.
    schedule(stored, 0);
    return err::kSuccess;
}

// Overwrites c.timer without stopping an earlier one, so no timer may be pending for c when this
// is called.
void LineSimulator::schedule(Conn& c, std::int64_t delayMs) {
    const RasHandle h = c.handle;
    c.timer = timers_.singleShot(delayMs, [this, h] { advance(h); });
}

// The state is stored before the event goes out, so a sink that asks status() sees the new one.
// Callers go on using c afterwards, so the sink has to leave this connection in place.
void LineSimulator::setState(Conn& c, ConnState s) {
    c.state = s;
    emit({LineEvent::Kind::DialState, c.handle, static_cast<std::uint32_t>(s), 0, c.owner});
}

void LineSimulator::setCall(Conn& c, std::uint32_t state) {
    c.callState = state;
    emit({LineEvent::Kind::CallState, c.call, state, 0, 0});
}

// Leaves c.state at the last step reached, so the event tells both where the dial stopped and why.
// A nonzero error also frees the line for other dials, while the connection stays readable through
// status() until it is hung up or failedReapMs has passed.
void LineSimulator::fail(Conn& c, int error, std::uint32_t callState) {
    c.error = error;
    emit({LineEvent::Kind::DialState, c.handle, static_cast<std::uint32_t>(c.state), error,
          c.owner});
    if (callState != 0 && c.call != 0) setCall(c, callState);
    const RasHandle h = c.handle;
    c.timer = timers_.singleShot(opt_.failedReapMs, [this, h] {
        auto it = conns_.find(h);
        // This timer has just fired; clearing it keeps end() from stopping it.
        if (it != conns_.end()) it->second.timer = 0;
        end(h, false);
    });
}

bool LineSimulator::lineBusyFor(RasHandle handle) const {
    for (const auto& [h, c] : conns_) {
        if (h != handle && c.error == 0) return true;
    }
    return false;
}

void LineSimulator::advance(RasHandle handle) {
    auto it = conns_.find(handle);
    if (it == conns_.end()) return;
    Conn& c = it->second;
    c.timer = 0;
    // Counted up before the work, so the next shot takes the next step.
    const std::size_t step = c.step++;
    switch (step) {
        case 0:
            if (c.fail == FailMode::Port || lineBusyFor(handle)) {
                fail(c, err::kPortAlreadyOpen, 0);
                return;
            }
            // Comes after the busy check because it empties the log: a refused dial must not wipe
            // the log of the call that holds the line.
            if (log_ != nullptr) log_->beginDial();
            log("Opening Modem");
            setState(c, kWalk[0]);
            break;
        case 1: {
            log("Send: AT<cr>");
            log("Recv: <cr><lf>OK<cr><lf>");
            log("Interpreted response: OK");
            // Read anew for each dial, so a changed command counts from the next one. Its tone
            // length is kept in dialMs for step 2.
            const std::string init = log_ != nullptr ? log_->userInit() : std::string();
            c.dialMs = dialingMs(opt_.stepMs, init);
            if (!init.empty()) {
                log("Send: AT" + init + "<cr>");
                log("Recv: <cr><lf>OK<cr><lf>");
                log("Interpreted response: OK");
            }
            setState(c, kWalk[1]);
            break;
        }
        case 2:
            log("Send: ATDT###<cr>");
            setState(c, kWalk[2]);
            // From here on c.call is nonzero, which tells fail() and end() that there is a call to
            // report on. That is why the counter skips 0 when it wraps.
            c.call = nextCall_++;
            if (nextCall_ == 0) nextCall_ = 1;
            setCall(c, callstate::kDialing);
            setCall(c, callstate::kProceeding);
            // The number is dialled in this step: faster tones make it shorter.
            schedule(c, c.fail == FailMode::NoAnswer ? opt_.stepMs * 3 : c.dialMs);
            // Skips the common schedule() below, which would arm a second timer. With the default
            // step an unanswered dial waits 1500 ms here.
            return;
        case 3:
            if (c.fail == FailMode::Busy) {
                log("Recv: <cr><lf>BUSY<cr><lf>");
                log("Interpreted response: Busy");
                fail(c, err::kLineBusy, callstate::kBusy);
                return;
            }
            if (c.fail == FailMode::NoAnswer) {
                log("Recv: <cr><lf>NO CARRIER<cr><lf>");
                log("Interpreted response: No Carrier");
                fail(c, err::kPppTimeout, callstate::kDisconnected);
                return;
            }
            c.bps = speedFor(c.entryName);
            log("Recv: <cr><lf>CONNECT " + std::to_string(c.bps) + "<cr><lf>");
            log("Interpreted response: Connect");
            log("Connection established at " + std::to_string(c.bps) + "bps.");
            setState(c, kWalk[3]);
            setCall(c, callstate::kConnected);
            break;
        case 4:
        case 5:
            setState(c, kWalk[step]);
            break;
        case 6:
            // On failure the state stays at Authenticate, set by step 5.
            if (c.fail == FailMode::Auth || c.givenPassword != c.expectedPassword) {
                log("Remote modem hung up.");
                fail(c, err::kAuthenticationFailure, callstate::kDisconnected);
                return;
            }
            setState(c, kWalk[6]);
            break;
        default:
            // Set before the events, so statistics() already counts when they arrive. It also
            // marks the dial as finished, which makes ownerGone() leave it alone. No further timer
            // is armed.
            c.connectedAt = clock_.tickMs();
            setState(c, ConnState::Connected);
            emit({LineEvent::Kind::ConnectionCreated, c.handle, 0, 0, 0});
            return;
    }
    schedule(c, opt_.stepMs);
}

// The handle is taken by value because drop() passes the key of the very map node erased here.
void LineSimulator::end(RasHandle handle, bool lineDropped) {
    auto it = conns_.find(handle);
    if (it == conns_.end()) return;
    Conn& c = it->second;
    if (c.timer != 0) timers_.stop(c.timer);
    c.timer = 0;
    // Only a connection that came up has statistics to log, and they must be read before the
    // erase.
    if (c.connectedAt >= 0) {
        ConnectionStatistics st;
        statistics(handle, st);
        if (lineDropped) {
            log("Recv: <cr><lf>NO CARRIER<cr><lf>");
            log("Interpreted response: No Carrier");
        }
        log("Hanging up the modem.");
        log("Session Statistics:");
        log("               Reads : " + std::to_string(st.bytesReceived) + " bytes");
        log("               Writes: " + std::to_string(st.bytesSent) + " bytes");
    } else if (c.call != 0) {
        log("Hanging up the modem.");
    }
    if (c.call != 0) {
        // fail() may already have reported the call as disconnected, and that is not repeated. A
        // busy call still goes through disconnected to idle.
        if (c.callState != callstate::kDisconnected && c.callState != callstate::kIdle) {
            setCall(c, callstate::kDisconnected);
        }
        if (c.callState != callstate::kIdle) setCall(c, callstate::kIdle);
    }
    conns_.erase(it);
    // Sent after the erase, so a sink that asks idle() or connections() no longer finds this one.
    emit({LineEvent::Kind::ConnectionEnded, handle, 0, 0, 0});
}

int LineSimulator::hangUp(RasHandle handle) {
    if (conns_.count(handle) == 0) return err::kInvalidHandle;
    end(handle, false);
    return err::kSuccess;
}

int LineSimulator::drop(const std::string& entryName) {
    for (const auto& [h, c] : conns_) {
        if (c.error == 0 && (entryName.empty() || equalsNoCase(c.entryName, entryName))) {
            // The erase ends the validity of h and c, so the loop must be left at once.
            end(h, true);
            return err::kSuccess;
        }
    }
    return err::kNoConnection;
}

void LineSimulator::ownerGone(std::uint64_t owner) {
    // Collected first, since end() erases from the map this loop walks.
    std::vector<RasHandle> abandoned;
    for (const auto& [h, c] : conns_) {
        if (c.owner == owner && c.connectedAt < 0) abandoned.push_back(h);
    }
    for (const RasHandle h : abandoned) end(h, false);
}

bool LineSimulator::ownsUnfinishedDial(std::uint64_t owner) const {
    for (const auto& [h, c] : conns_) {
        if (c.owner == owner && c.connectedAt < 0) return true;
    }
    return false;
}

int LineSimulator::status(RasHandle handle, ConnectionStatus& out) const {
    auto it = conns_.find(handle);
    if (it == conns_.end()) return err::kInvalidHandle;
    out.state = it->second.state;
    out.error = it->second.error;
    out.deviceType = kDeviceType;
    out.deviceName = kDeviceName;
    return err::kSuccess;
}

// The traffic is computed from the time connected: after 10 seconds 1200 + 6000 = 7200 bytes sent
// and 2400 + 40000 = 42400 received. Before the connection is up the call succeeds with empty
// figures.
int LineSimulator::statistics(RasHandle handle, ConnectionStatistics& out) const {
    auto it = conns_.find(handle);
    if (it == conns_.end()) return err::kInvalidHandle;
    const Conn& c = it->second;
    out = {};
    if (c.connectedAt < 0) return err::kSuccess;
    const auto elapsed = static_cast<std::uint64_t>(clock_.tickMs() - c.connectedAt);
    out.connectDurationMs = elapsed;
    out.bytesSent = 1200 + elapsed * 3 / 5;
    out.bytesReceived = 2400 + elapsed * 4;
    out.bitsPerSecond = c.bps;
    return err::kSuccess;
}

int LineSimulator::ipAddress(RasHandle handle, std::string& out) const {
    auto it = conns_.find(handle);
    if (it == conns_.end()) return err::kInvalidHandle;
    if (it->second.connectedAt < 0) return err::kProtocolNotConfigured;
    char buf[32];
    // Derived from the handle, so it stays the same for the whole connection. The first handle,
    // 65537, gives 12 and 39 as the last two parts; the last part stays within 2 to 251.
    std::snprintf(buf, sizeof buf, "10.77.%u.%u", (handle / 250) % 250, handle % 250 + 2);
    out = buf;
    return err::kSuccess;
}

std::vector<ConnectionInfo> LineSimulator::connections() const {
    std::vector<ConnectionInfo> out;
    for (const auto& [h, c] : conns_) out.push_back({h, c.entryName, kDeviceType, kDeviceName});
    return out;
}

std::string LineSimulator::connectedName() const {
    for (const auto& [h, c] : conns_) {
        if (c.state == ConnState::Connected) return c.entryName;
    }
    return {};
}

}  // namespace zelvori::linesim
