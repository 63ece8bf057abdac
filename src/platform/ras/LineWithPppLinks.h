#pragma once

#include "platform/Clock.h"
#include "platform/ras/PppLinkWatcher.h"
#include "platform/ras/RasService.h"

namespace zelvori::ras {

// A line (the simulated one or NetworkManager) with the PPP links other
// programs bring up beside it: each such link is a connection of its own,
// named after its interface, that comes into being when the link comes up and
// ends when it goes down, so that a session dialed with `pon` or wvdial is
// taken over, timed and written like any other. The links are only watched:
// they are neither dialed nor hung up from here. A link the line itself
// reports (NetworkManager's ppp0) is left to the line.
class LineWithPppLinks final : public RasService, private PppLinkWatcher::Listener {
public:
    // Handles of the links: above every handle the lines hand out.
    static constexpr RasHandle kFirstLinkHandle = 0x70000000;

    LineWithPppLinks(RasService& line, PppLinkWatcher& links, const Clock& clock);
    ~LineWithPppLinks() override;
    LineWithPppLinks(const LineWithPppLinks&) = delete;
    LineWithPppLinks& operator=(const LineWithPppLinks&) = delete;

    bool available() override;
    // The line's accounts, and each PPP link up beside it under its interface's name.
    int enumEntries(std::vector<std::string>& names) override;
    int getDialParams(const std::string& entry, DialParams& params, bool& stored) override {
        return line_.getDialParams(entry, params, stored);
    }
    int setDialParams(const DialParams& params, bool removePassword) override {
        return line_.setDialParams(params, removePassword);
    }
    int createEntry(const EntryProperties& entry) override { return line_.createEntry(entry); }
    int editEntry(const EntryProperties& entry) override { return line_.editEntry(entry); }
    int renameEntry(const std::string& oldName, const std::string& newName) override {
        return line_.renameEntry(oldName, newName);
    }
    int validateEntryName(const std::string& name) override {
        return line_.validateEntryName(name);
    }
    int deleteEntry(const std::string& name) override { return line_.deleteEntry(name); }
    int dial(const DialParams& params, RasHandle& handle) override {
        return line_.dial(params, handle);
    }
    int hangUp(RasHandle handle) override;
    int enumConnections(std::vector<ConnectionInfo>& out) override;
    int connectionStatus(RasHandle handle, ConnectionStatus& out) override;
    int connectionStatistics(RasHandle handle, ConnectionStatistics& out) override;
    int ipAddress(RasHandle handle, std::string& out) override;
    std::string connectedName() override;
    int readConnections(std::vector<ConnectionReading>& out) override;
    void setListener(RasListener* listener) override;
    bool openLineMonitor() override { return line_.openLineMonitor(); }
    bool datesCallsByModemLog() override;
    bool makesNumberlessEntries() override { return line_.makesNumberlessEntries(); }

private:
    void linkUp(const PppLinkWatcher::Link& link) override;
    void linkDown(const PppLinkWatcher::Link& link) override;
    // The up links the line does not report itself, by handle.
    std::vector<const PppLinkWatcher::Link*> ownLinks();
    std::vector<const PppLinkWatcher::Link*> ownLinks(const std::vector<ConnectionInfo>& lineConns);
    const PppLinkWatcher::Link* linkOf(RasHandle handle);

    RasService& line_;
    PppLinkWatcher& links_;
    const Clock& clock_;
    RasListener* listener_ = nullptr;
};

}  // namespace zelvori::ras
