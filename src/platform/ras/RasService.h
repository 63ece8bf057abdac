#pragma once

#include <string>
#include <vector>

#include "platform/ras/RasTypes.h"

namespace zelvori::ras {

// What the remote-access layer reports by itself. Callbacks run on the thread
// that processes the service's events (the GUI thread in the programs).
class RasListener {
public:
    virtual ~RasListener() = default;
    // A dial made by this process moved to a new state, or failed with `error`.
    virtual void onDialState(RasHandle, ConnState, int /*error*/) {}
    // Any process's connection came into being or ended.
    virtual void onConnectionCreated(RasHandle) {}
    virtual void onConnectionEnded(RasHandle) {}
    // The line monitor: the modem call changed its state (callstate::k...).
    virtual void onCallState(CallHandle, std::uint32_t /*state*/) {}
};

// The phonebook, the dialer and the connections of the remote-access service,
// and the telephony line monitor. Every call returns 0 or an error number of
// ras::err; it never throws.
class RasService {
public:
    virtual ~RasService() = default;

    // False when the service cannot be reached at all.
    virtual bool available() = 0;

    // Phonebook.
    virtual int enumEntries(std::vector<std::string>& names) = 0;
    // `passwordStored` says whether `params.password` holds a stored password.
    virtual int getDialParams(const std::string& entry, DialParams& params,
                              bool& passwordStored) = 0;
    // Stores the parameters; with `removePassword` the stored password is dropped,
    // otherwise an empty password keeps the stored one.
    virtual int setDialParams(const DialParams& params, bool removePassword) = 0;
    virtual int createEntry(const EntryProperties& entry) = 0;
    // Replaces the properties of the entry named `entry.name`; an empty
    // password keeps the stored one (storePassword false drops it).
    virtual int editEntry(const EntryProperties& entry) = 0;
    virtual int renameEntry(const std::string& oldName, const std::string& newName) = 0;
    // 0 when `name` may be given to a new entry; 123 when it is not a valid
    // name, 183 when an entry already has it.
    virtual int validateEntryName(const std::string& name) = 0;
    virtual int deleteEntry(const std::string& name) = 0;

    // Dialing and connections. The dial runs on asynchronously; its states
    // arrive through onDialState.
    virtual int dial(const DialParams& params, RasHandle& handle) = 0;
    virtual int hangUp(RasHandle handle) = 0;
    virtual int enumConnections(std::vector<ConnectionInfo>& out) = 0;
    virtual int connectionStatus(RasHandle handle, ConnectionStatus& out) = 0;
    virtual int connectionStatistics(RasHandle handle, ConnectionStatistics& out) = 0;
    virtual int ipAddress(RasHandle handle, std::string& out) = 0;
    // The name of the connection that is up; empty when none is.
    virtual std::string connectedName() = 0;
    // Every connection with its status, statistics and address, read at
    // once: what a tick of the session needs of the line. A line that can
    // answer it in one request does; this one asks each part in turn.
    virtual int readConnections(std::vector<ConnectionReading>& out);

    // Where the events go: the states of this process's dials, the connection
    // events and, once the line monitor is open, the call states. Null stops them.
    virtual void setListener(RasListener* listener) = 0;
    // Starts the call-state reports; false when the line cannot be monitored.
    virtual bool openLineMonitor() = 0;
    // Whether a call's start is read from the modem log. A line that knows
    // when each of its connections began says no: the connection's own
    // duration dates it.
    virtual bool datesCallsByModemLog() { return true; }
    // Whether a new entry may have no phone number: the line then makes it
    // an account of a broadband kind that dials none (PPPoE).
    virtual bool makesNumberlessEntries() { return false; }
};

}  // namespace zelvori::ras
