#pragma once

#include <cstdint>
#include <string>

#include "legacy/ras/MRasGlobals.h"

namespace zelvori {

// An active connection as last read: its handle, entry, state, device and
// projections. This platform projects only IP; the NetBIOS and IPX readings
// are "Not Available" with LANA 0.
class Connection {
public:
    explicit Connection(MRasGlobals& g) : g_(g) {}

    ras::RasHandle hRasConn() const { return handle_; }
    // Enumerator only; reads the status and the projections.
    void setHRasConn(ras::RasHandle h);
    const std::string& EntryName() const { return entryName_; }
    void setEntryName(const std::string& name);
    int Index() const { return index_; }
    void setIndex(int index);

    ras::ConnState State() const { return state_; }
    const std::string& DeviceType() const { return deviceType_; }
    const std::string& DeviceName() const { return deviceName_; }
    std::uint8_t LANA() const { return lana_; }
    const std::string& WorkstationName() const { return workstationName_; }
    const std::string& IPXAddress() const { return ipxAddress_; }
    const std::string& IPAddress() const { return ipAddress_; }

private:
    void RefreshStatus();
    void RefreshProjection();

    MRasGlobals& g_;
    ras::RasHandle handle_ = 0;
    std::string entryName_;
    int index_ = 0;
    ras::ConnState state_ = ras::ConnState::OpenPort;
    std::string deviceType_, deviceName_;
    std::uint8_t lana_ = 0;
    std::string workstationName_, ipxAddress_, ipAddress_;
};

}  // namespace zelvori
