#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "linesim/ModemLog.h"
#include "linesim/Phonebook.h"
#include "platform/Clock.h"
#include "platform/TimerService.h"
#include "platform/ras/RasTypes.h"

namespace zelvori::linesim {

// Something the line tells its clients about.
struct LineEvent {
    enum class Kind { DialState, ConnectionCreated, ConnectionEnded, CallState };
    Kind kind;
    std::uint32_t handle;  // the connection, or the call for CallState
    std::uint32_t value;   // the connection state or the call state
    int error;             // DialState only
    std::uint64_t owner;   // DialState only: who dialled
};

// The modem, the telephone line and the dial-up server. A dial walks the
// connection states with a short delay between each; an entry can be made to
// fail the way lines fail. There is one modem: a dial while another call holds
// the line finds the port already open. Nothing runs while the line is idle.
class LineSimulator {
public:
    struct Options {
        std::int64_t stepMs = 500;           // between two dial states
        std::int64_t failedReapMs = 60'000;  // a failed dial nobody hangs up is cleared
    };
    using Sink = std::function<void(const LineEvent&)>;

    LineSimulator(const Clock& clock, TimerService& timers, Phonebook& phonebook, ModemLog* log,
                  Options options);
    ~LineSimulator();
    LineSimulator(const LineSimulator&) = delete;
    LineSimulator& operator=(const LineSimulator&) = delete;

    void setSink(Sink sink) { sink_ = std::move(sink); }

    // Starts a dial of an entry; its states follow as events. 623 when there is
    // no such entry.
    int dial(const ras::DialParams& params, std::uint64_t owner, ras::RasHandle& handle);
    int hangUp(ras::RasHandle handle);
    // The line drops under a connection of that entry (any connection when the
    // name is empty); 668 when there is none.
    int drop(const std::string& entryName);
    // A client went away: the dials it left unfinished are abandoned; lines that
    // are up stay up, as they do when the dialling program ends.
    void ownerGone(std::uint64_t owner);
    // Whether this client has a dial that has not connected yet (in progress,
    // or failed and not yet hung up): it waits for the dial's states.
    bool ownsUnfinishedDial(std::uint64_t owner) const;
    // No connection, no dial: nothing on the line to keep the daemon for.
    bool idle() const { return conns_.empty(); }

    int status(ras::RasHandle handle, ras::ConnectionStatus& out) const;
    int statistics(ras::RasHandle handle, ras::ConnectionStatistics& out) const;
    int ipAddress(ras::RasHandle handle, std::string& out) const;
    std::vector<ras::ConnectionInfo> connections() const;
    std::string connectedName() const;

    // How long dialling the number takes: a step at the modem's usual tone
    // length, shorter when the initialisation command sets S11 lower.
    static std::int64_t dialingMs(std::int64_t stepMs, const std::string& userInit);

    static constexpr const char* kDeviceType = "modem";
    static constexpr const char* kDeviceName = "Linesim Modem";

private:
    struct Conn {
        ras::RasHandle handle = 0;
        std::string entryName;
        std::string expectedPassword;
        std::string givenPassword;
        ras::FailMode fail = ras::FailMode::None;
        std::uint64_t owner = 0;
        ras::ConnState state = ras::ConnState::OpenPort;
        int error = 0;
        std::size_t step = 0;
        TimerService::TimerId timer = 0;
        ras::CallHandle call = 0;
        std::uint32_t callState = 0;
        std::int64_t connectedAt = -1;
        std::uint32_t bps = 0;
        std::int64_t dialMs = 0;
    };

    void advance(ras::RasHandle handle);
    void schedule(Conn& c, std::int64_t delayMs);
    void setState(Conn& c, ras::ConnState s);
    void fail(Conn& c, int error, std::uint32_t callState);
    void setCall(Conn& c, std::uint32_t state);
    void end(ras::RasHandle handle, bool lineDropped);
    bool lineBusyFor(ras::RasHandle handle) const;
    void emit(const LineEvent& e) {
        if (sink_) sink_(e);
    }
    void log(std::string_view text) {
        if (log_ != nullptr) log_->write(text);
    }

    const Clock& clock_;
    TimerService& timers_;
    Phonebook& phonebook_;
    ModemLog* log_;
    Options opt_;
    Sink sink_;
    std::map<ras::RasHandle, Conn> conns_;
    ras::RasHandle nextHandle_ = 0x00010001;
    ras::CallHandle nextCall_ = 0x00020001;
};

}  // namespace zelvori::linesim
