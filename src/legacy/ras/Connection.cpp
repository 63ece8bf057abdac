/*
 * Holds the last reading of one connection. Each setter first calls requireInternalUpdate, and
 * setting the handle also reads the status and then the address from the service. Failures are not
 * returned but recorded in the shared error object.
 */
#include "legacy/ras/Connection.h"

#include "legacy/ras/PhoneEntry.h"

namespace zelvori {
using namespace ras;

void Connection::setHRasConn(RasHandle h) {
    requireInternalUpdate(g_);
    handle_ = h;
    RefreshStatus();
    RefreshProjection();
}

void Connection::setEntryName(const std::string& name) {
    requireInternalUpdate(g_);
    entryName_ = name;
}

void Connection::setIndex(int index) {
    requireInternalUpdate(g_);
    index_ = index;
}

void Connection::RefreshStatus() {
    ConnectionStatus st;
    const int rc = g_.service.connectionStatus(handle_, st);
    // On failure state_ keeps its earlier value, while both device texts become kNotAvailable.
    if (rc != 0) {
        deviceType_ = deviceName_ = PhoneEntry::kNotAvailable;
        g_.error.set(rc);
        return;
    }
    state_ = st.state;
    deviceType_ = st.deviceType;
    deviceName_ = st.deviceName;
}

void Connection::RefreshProjection() {
    // NetBIOS (AMB, NBF) and IPX are not projected on this platform.
    lana_ = 0;
    workstationName_ = PhoneEntry::kNotAvailable;
    ipxAddress_ = PhoneEntry::kNotAvailable;
    // Set before the address is read, so a successful IP reading still leaves this code set; a
    // failed one sets its own afterwards.
    g_.error.set(err::kProtocolNotConfigured);
    std::string ip;
    const int rc = g_.service.ipAddress(handle_, ip);
    if (rc != 0) {
        ipAddress_ = PhoneEntry::kNotAvailable;
        g_.error.set(rc);
        return;
    }
    ipAddress_ = ip;
}

}  // namespace zelvori
