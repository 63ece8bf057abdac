#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "clocksync/TemprynSettings.h"
#include "clocksync/UserMessages.h"
#include "legacy/socket/TTOSock.h"
#include "platform/Clock.h"
#include "platform/SystemTimeSetter.h"
#include "platform/TimerService.h"

namespace zelvori {

// Tempryn's invisible form: asks the time server once, sets the clock from the
// reply and says so, then ends; with no reply it ends when Timer1 ticks.
// TCP keeps no message boundaries: the four bytes of the reply are gathered
// over as many arrivals as they take, and the server's close ends the wait.
class Form1 {
public:
    enum class Outcome {
        ClockSet,        // clock set (or, in a dry run, the time reported)
        ClockSetFailed,  // the system refused the new time; the user was told
        TooFar,          // the reply is too far from the machine's clock; the user was told
        BadReply,        // the reply was not exactly four bytes
        TimedOut,        // Timer1 ended the wait
        ServerClosed,    // the server closed the connection without sending a byte
    };

    static constexpr const char* kTitle = "Zelvori";
    static constexpr const char* kSuccessText = "Ceasul a fost sincronizat cu succes!";

    Form1(const Clock& clock, TimerService& timers, TTOSock& winsock, SystemTimeSetter& setter,
          UserMessages& messages, TemprynSettings settings);
    ~Form1();
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // Called once when the program should end, with how it went.
    std::function<void(Outcome)> onEnd;

    // The form's load: start Timer1, note the request start, connect.
    void Form_Load();
    bool ended() const { return ended_; }
    // Socket of the request; 0 when the connection could not be made.
    SocketId socket() const { return socket_; }

    void Timer1_Timer();
    void Winsock11_DataArrival(SocketId socketId, const std::string& sData);
    void Winsock11_PeerClosing(SocketId socketId);

private:
    void end(Outcome outcome);
    // The wait is over: the connection is closed and the limit stopped.
    void stopWaiting();
    void convertAndSet(std::int64_t elapsedMs);

    const Clock& clock_;
    TimerService& timers_;
    TTOSock& Winsock11;
    SystemTimeSetter& setter_;
    UserMessages& messages_;
    TemprynSettings settings_;
    TimerService::TimerId Timer1 = 0;
    std::int64_t requestStart_ = 0;
    SocketId socket_ = 0;
    std::string received_;
    bool replied_ = false;
    bool ended_ = false;
};

std::string failureText(const ClockSetResult& r);
// Why a reply too far from the machine's clock was not set, and how to set it all the same.
std::string tooFarText(std::int64_t utcSeconds, std::int64_t maxChangeSeconds);

}  // namespace zelvori
