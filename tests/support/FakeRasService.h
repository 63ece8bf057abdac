#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/ras/RasService.h"

namespace zelvori::test {

// An in-memory remote-access service that records what was asked of it. Tests
// set the phonebook, the connections and their states, and force failures.
class FakeRasService final : public ras::RasService {
public:
    struct Entry {
        std::string name;
        ras::DialParams params;
        bool passwordStored = true;
    };
    struct Conn {
        ras::ConnectionInfo info;
        ras::ConnectionStatus status;
        ras::ConnectionStatistics stats;
        std::string ip;
    };

    // State the tests arrange.
    bool up = true;
    std::vector<Entry> entries;
    std::map<ras::RasHandle, Conn> conns;
    ras::RasHandle nextHandle = 100;
    std::string connectedNameValue;
    // Forced results by operation name ("enumEntries", "dial", "status", ...); 0 = none.
    std::map<std::string, int> failures;

    // What was asked.
    std::vector<ras::RasHandle> hungUp;
    std::vector<ras::DialParams> dials;
    std::vector<std::string> calls;  // operation names in order
    ras::RasListener* listener = nullptr;
    bool lineMonitorOpen = false;
    bool lineMonitorAvailable = true;  // false: the line cannot be monitored
    bool numberlessEntries = false;    // true: a new entry may have no number

    void addEntry(const std::string& name, const std::string& user = "user",
                  const std::string& password = "pw", bool stored = true);
    void setState(ras::RasHandle h, ras::ConnState s, int error = 0);

    bool available() override;
    int enumEntries(std::vector<std::string>& names) override;
    int getDialParams(const std::string& entry, ras::DialParams& params, bool& stored) override;
    int setDialParams(const ras::DialParams& params, bool removePassword) override;
    int createEntry(const ras::EntryProperties& entry) override;
    int editEntry(const ras::EntryProperties& entry) override;
    int renameEntry(const std::string& oldName, const std::string& newName) override;
    int validateEntryName(const std::string& name) override;
    int deleteEntry(const std::string& name) override;
    int dial(const ras::DialParams& params, ras::RasHandle& handle) override;
    int hangUp(ras::RasHandle handle) override;
    int enumConnections(std::vector<ras::ConnectionInfo>& out) override;
    int connectionStatus(ras::RasHandle handle, ras::ConnectionStatus& out) override;
    int connectionStatistics(ras::RasHandle handle, ras::ConnectionStatistics& out) override;
    int ipAddress(ras::RasHandle handle, std::string& out) override;
    // Recorded as "readConnections", then read part by part as any line does.
    int readConnections(std::vector<ras::ConnectionReading>& out) override {
        calls.push_back("readConnections");
        return RasService::readConnections(out);
    }
    std::string connectedName() override;
    void setListener(ras::RasListener* l) override { listener = l; }
    bool openLineMonitor() override { return lineMonitorOpen = lineMonitorAvailable; }
    bool makesNumberlessEntries() override { return numberlessEntries; }

private:
    int forced(const std::string& op);
    Entry* find(const std::string& name);
};

}  // namespace zelvori::test
