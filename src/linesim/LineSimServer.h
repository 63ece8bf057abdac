#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "linesim/LineSimulator.h"
#include "linesim/RequestHandler.h"
#include "platform/PollTimerService.h"
#include "platform/ras/RasProtocol.h"

namespace zelvori::linesim {

// The daemon's loop: accepts the user's own clients on the listening socket,
// answers their requests, pushes events to those that asked, and runs the
// line's timers. poll() sleeps until a descriptor or the next timer needs it,
// so an idle line costs no wake-ups.
class LineSimServer {
public:
    static constexpr std::size_t kMaxClients = 64;
    static constexpr std::size_t kMaxQueuedOutput = 1024 * 1024;

    LineSimServer(int listenFd, int signalFd, LineSimulator& line, Phonebook& phonebook,
                  PollTimerService& timers);
    ~LineSimServer();

    // Runs until the signal descriptor becomes readable.
    void run();
    std::uint64_t wakeups() const { return wakeups_; }

private:
    struct Client {
        std::uint64_t id = 0;
        ras::proto::LineBuffer in{ras::proto::kMaxRequestLine};
        std::string out;
        ClientInterest interest;
        bool closing = false;  // close once the output has gone
    };

    void accept();
    void readFrom(int fd, Client& c);
    void flush(int fd, Client& c);
    void queue(Client& c, const std::string& line);
    void drop(int fd);
    void onEvent(const LineEvent& e);

    int listenFd_;
    int signalFd_;
    LineSimulator& line_;
    PollTimerService& timers_;
    RequestHandler handler_;
    std::map<int, Client> clients_;
    std::uint64_t nextClientId_ = 1;
    std::uint64_t wakeups_ = 0;
};

}  // namespace zelvori::linesim
