#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/ras/RasService.h"

namespace zelvori::ras {

// A line whose connections are read once for everything that asks within a
// moment: the connection checks, the traffic record and the address shown all
// run on the same whole second, and between them they would ask the line for
// the connection list, status and statistics several times over. The first of
// them takes one reading (readConnections: one request to linesim), the
// others are answered from it. The reading is dropped on every event of the
// line (a dial's state, a connection made or ended, a call's state) and on
// everything that changes the line, so what it reports is never behind an
// event; only the counters may be up to kFreshMs old.
class LineReadingCache final : public RasService, private RasListener {
public:
    static constexpr std::int64_t kFreshMs = 100;

    LineReadingCache(RasService& line, const Clock& clock) : line_(line), clock_(clock) {}
    ~LineReadingCache() override;
    LineReadingCache(const LineReadingCache&) = delete;
    LineReadingCache& operator=(const LineReadingCache&) = delete;

    bool available() override { return line_.available(); }
    int enumEntries(std::vector<std::string>& names) override { return line_.enumEntries(names); }
    int getDialParams(const std::string& entry, DialParams& params, bool& stored) override {
        return line_.getDialParams(entry, params, stored);
    }
    int setDialParams(const DialParams& params, bool removePassword) override;
    int createEntry(const EntryProperties& entry) override;
    int editEntry(const EntryProperties& entry) override;
    int renameEntry(const std::string& oldName, const std::string& newName) override;
    int validateEntryName(const std::string& name) override {
        return line_.validateEntryName(name);
    }
    int deleteEntry(const std::string& name) override;
    int dial(const DialParams& params, RasHandle& handle) override;
    int hangUp(RasHandle handle) override;
    int enumConnections(std::vector<ConnectionInfo>& out) override;
    int connectionStatus(RasHandle handle, ConnectionStatus& out) override;
    int connectionStatistics(RasHandle handle, ConnectionStatistics& out) override;
    int ipAddress(RasHandle handle, std::string& out) override;
    std::string connectedName() override { return line_.connectedName(); }
    int readConnections(std::vector<ConnectionReading>& out) override;
    void setListener(RasListener* listener) override;
    bool openLineMonitor() override;
    bool datesCallsByModemLog() override { return line_.datesCallsByModemLog(); }
    bool makesNumberlessEntries() override { return line_.makesNumberlessEntries(); }

    // Forgets the reading: the next question reads the line again.
    void forget() { reading_.reset(); }

private:
    struct Reading {
        std::int64_t takenAtTick = 0;
        int rc = 0;
        std::vector<ConnectionReading> connections;
    };
    // The reading in force, taken now when there is none fresh enough.
    const Reading& current();
    const ConnectionReading* find(RasHandle handle);

    void onDialState(RasHandle h, ConnState s, int error) override;
    void onConnectionCreated(RasHandle h) override;
    void onConnectionEnded(RasHandle h) override;
    void onCallState(CallHandle call, std::uint32_t state) override;

    RasService& line_;
    const Clock& clock_;
    RasListener* listener_ = nullptr;
    std::optional<Reading> reading_;
};

}  // namespace zelvori::ras
