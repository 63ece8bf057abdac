#pragma once

namespace zelvori {

// The session flags the main window owns and the cost engine reads; the
// engine writes only autoStopped, when it ends a session itself.
struct SessionFlags {
    bool lineConnected = false;   // the line is up and the session is timed
    bool sessionRunning = false;  // a connection is confirmed
    bool pollingMode = false;     // no line monitor: the program closes sessions itself
    bool autoStopped = false;     // the session was ended by the program
};

}  // namespace zelvori
