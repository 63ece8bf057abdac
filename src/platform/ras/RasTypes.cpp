/*
 * Turns the fail modes of a simulated line into words and back, gives the text of remote-access
 * error numbers, and supplies the default reading of all connections at once. The fail-mode words
 * stand in one place only, because the parser compares its input with what the naming function
 * returns. The default reading is put together from the service's own single calls, so a service
 * that does not override it still answers.
 */
#include "platform/ras/RasTypes.h"

#include "platform/ras/RasService.h"

namespace zelvori::ras {

const char* failModeName(FailMode m) {
    switch (m) {
        case FailMode::Busy:
            return "busy";
        case FailMode::Auth:
            return "auth";
        case FailMode::NoAnswer:
            return "noanswer";
        case FailMode::Port:
            return "port";
        case FailMode::None:
            break;
    }
    return "none";
}

// The match is exact, so "Busy" or " busy" is refused. On false, `out` keeps what the caller had
// in it.
bool parseFailMode(const std::string& text, FailMode& out) {
    // A mode left out of this list would still have a name, but its name could not be parsed back.
    static const FailMode all[] = {FailMode::None, FailMode::Busy, FailMode::Auth,
                                   FailMode::NoAnswer, FailMode::Port};
    for (FailMode m : all) {
        if (text == failModeName(m)) {
            out = m;
            return true;
        }
    }
    return false;
}

// Only numbers with a row here have a text: 676 gives one, while 5 or 605 returns false and leaves
// `text` as it was.
bool rasErrorText(int code, std::string& text) {
    struct Row {
        int code;
        const char* text;
    };
    static const Row rows[] = {
        {600, "An operation is pending."},
        {601, "An invalid port handle was detected."},
        {602, "The port is already open."},
        {603, "Caller's buffer is too small."},
        {604, "Wrong information specified."},
        {607, "An invalid event was detected."},
        {608, "A device was specified that does not exist."},
        {610, "An invalid buffer was specified."},
        {615, "The port was not found."},
        {617, "The port or device is already disconnecting."},
        {621, "Cannot open the phone book file."},
        {623, "The system could not find the phone book entry for this connection."},
        {628, "The connection was closed."},
        {629, "The connection was closed by the remote computer."},
        {630, "The modem was disconnected due to hardware failure."},
        {631, "The user disconnected the modem."},
        {633, "The modem is already in use or is not configured for dialing out."},
        {668, "The connection dropped."},
        {676, "The phone line is busy."},
        {678, "The remote computer did not respond."},
        {680, "There is no dial tone."},
        {691,
         "Access was denied because the username and/or password was invalid on the "
         "domain."},
        {711, "The Remote Access Service Manager could not start."},
        {718,
         "The connection was terminated because the remote computer did not respond "
         "in a timely manner."},
        {731, "The protocol is not configured."},
        {734, "The PPP link control protocol was terminated."},
    };
    for (const Row& r : rows) {
        if (r.code == code) {
            text = r.text;
            return true;
        }
    }
    return false;
}

int RasService::readConnections(std::vector<ConnectionReading>& out) {
    std::vector<ConnectionInfo> conns;
    const int rc = enumConnections(conns);
    // Cleared before the code is looked at, so a failed listing leaves an empty result and not the
    // previous reading.
    out.clear();
    if (rc != 0) return rc;
    for (ConnectionInfo& c : conns) {
        ConnectionReading r;
        // A part that fails does not drop the connection: its code is kept beside the default
        // values, and the call as a whole still returns 0. Callers must look at each code before
        // using that part.
        r.statusRc = connectionStatus(c.handle, r.status);
        r.statisticsRc = connectionStatistics(c.handle, r.statistics);
        r.addressRc = ipAddress(c.handle, r.address);
        r.info = std::move(c);
        out.push_back(std::move(r));
    }
    return 0;
}

}  // namespace zelvori::ras
