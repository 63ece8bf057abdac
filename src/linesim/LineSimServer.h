#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "linesim/LineSimulator.h"
#include "linesim/RequestHandler.h"
#include "platform/Clock.h"
#include "platform/PollTimerService.h"
#include "platform/ras/RasProtocol.h"

namespace zelvori::linesim {

// The daemon's loop: accepts the user's own clients on the listening socket,
// answers their requests, pushes events to those that asked, and runs the
// line's timers. poll() sleeps until a descriptor or the next timer needs it,
// so an idle line costs no wake-ups.
//
// No client can hold the daemon up by keeping quiet: one that neither sends
// nor takes anything for a while is let go, unless it waits for events it
// asked for or for the states of its own dial; and when every place is taken
// the quietest such client makes room for the newcomer. With no client and
// nothing on the line for a while the loop ends, and the daemon with it; the
// next client starts a new one.
class LineSimServer {
public:
    static constexpr std::size_t kMaxQueuedOutput = 1024 * 1024;

    struct Limits {
        std::size_t maxClients = 64;
        // A client that is not waiting for events and neither sends nor takes
        // a byte for this long is let go.
        std::int64_t clientQuietMs = 10'000;
        // With no client and no connection or dial for this long the loop
        // ends; 0 or less: never.
        std::int64_t idleEndMs = 60'000;
    };

    LineSimServer(int listenFd, int signalFd, LineSimulator& line, Phonebook& phonebook,
                  PollTimerService& timers, const Clock& clock, Limits limits);
    ~LineSimServer();

    // Runs until the signal descriptor becomes readable or the idle limit is reached.
    void run();
    // One turn of the loop: waits (when `wait`, at most until the next timer)
    // for something to do, does it, and runs the timers that fell due. False
    // once the loop should end.
    bool turn(bool wait);

    std::uint64_t wakeups() const { return wakeups_; }
    std::size_t clientCount() const { return clients_.size(); }
    // The loop ended because nobody needed the daemon any more.
    bool endedIdle() const { return endedIdle_; }

private:
    struct Client {
        std::uint64_t id = 0;
        ras::proto::LineBuffer in{ras::proto::kMaxRequestLine};
        std::string out;
        ClientInterest interest;
        bool closing = false;         // close once the output has gone
        std::int64_t lastActive = 0;  // when it last sent or took a byte
    };

    void accept();
    void readFrom(int fd, Client& c);
    void flush(int fd, Client& c);
    void queue(Client& c, const std::string& line);
    void drop(int fd);
    void onEvent(const LineEvent& e);
    // Waits for events or for its dial: its silence is no fault.
    bool waitsByRight(const Client& c) const;
    // Makes room for one more client; false when every client waits by right.
    bool makeRoom();
    // Lets go the clients quiet for too long; arms the timer for the next one.
    void dropQuietClients();
    // Starts or stops the count towards the idle end.
    void reviewIdle();
    bool connectionPending() const;

    int listenFd_;
    int signalFd_;
    LineSimulator& line_;
    PollTimerService& timers_;
    const Clock& clock_;
    Limits limits_;
    RequestHandler handler_;
    std::map<int, Client> clients_;
    std::uint64_t nextClientId_ = 1;
    std::uint64_t wakeups_ = 0;
    TimerService::TimerId quietTimer_ = 0;
    std::int64_t quietTimerDue_ = -1;
    TimerService::TimerId idleTimer_ = 0;
    bool idleDue_ = false;
    bool endedIdle_ = false;
    bool signalled_ = false;
};

}  // namespace zelvori::linesim
