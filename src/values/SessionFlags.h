#pragma once

#include <cstdint>
#include <string>

#include "platform/ras/RasTypes.h"

namespace zelvori {

// The flags and values of the session that the dialer and the session monitor
// share. The main window owns one; everything runs on its thread.
struct SessionFlags {
    bool lineConnected = false;   // the line is up and the session is timed
    bool sessionRunning = false;  // a connection has been confirmed
    bool dialPending = false;     // a dial is under way, or the account panel was opened to dial
    bool ownDial = false;         // the connection was dialled by a button of ours
    bool accountKnown = false;    // the coming session's account is the last account
    bool sessionStarted = false;  // a session has started since the last dial
    bool pollingMode = false;     // no line monitor: connections are found by polling
    bool autoStopped = false;  // the session was ended by the program (the cost engine writes it)
    std::string lastAccount;   // name of the last-used account ("last")
    std::string currentConnectionName;
    std::int64_t dialStartTick = 0;
    ras::RasHandle dialHandle = 0;
    int proberPid = -1;
    int rasErrorNumber = 0;  // the last dial failure
};

}  // namespace zelvori
