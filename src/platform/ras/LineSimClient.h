#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/ProcessLauncher.h"
#include "platform/ras/RasProtocol.h"
#include "platform/ras/RasService.h"

namespace zelvori::ras {

// The remote-access service as linesim provides it, over its Unix socket.
// When no linesim answers, the client starts one through the launcher (the
// program named by $ZELVORI_LINESIM, else "linesim" beside the running
// program) and waits, by the clock, until it listens. When the daemon goes away under it, the
// client reports the calls and connections it knew as ended, and the next request starts a new one.
// Events are read from eventFd() by processEvents() on the owner's loop.
class LineSimClient final : public RasService {
public:
    struct Options {
        bool autostart = true;
        int requestTimeoutMs = 5000;
        std::filesystem::path program;  // empty: $ZELVORI_LINESIM or installDir()/linesim
    };

    LineSimClient(ProcessLauncher& launcher, const Clock& clock);
    LineSimClient(ProcessLauncher& launcher, const Clock& clock, Options options);
    ~LineSimClient() override;
    LineSimClient(const LineSimClient&) = delete;
    LineSimClient& operator=(const LineSimClient&) = delete;

    bool available() override;
    int enumEntries(std::vector<std::string>& names) override;
    int getDialParams(const std::string& entry, DialParams& params, bool& passwordStored) override;
    int setDialParams(const DialParams& params, bool removePassword) override;
    int createEntry(const EntryProperties& entry) override;
    int editEntry(const EntryProperties& entry) override;
    int renameEntry(const std::string& oldName, const std::string& newName) override;
    int validateEntryName(const std::string& name) override;
    int deleteEntry(const std::string& name) override;
    int dial(const DialParams& params, RasHandle& handle) override;
    int hangUp(RasHandle handle) override;
    int enumConnections(std::vector<ConnectionInfo>& out) override;
    int connectionStatus(RasHandle handle, ConnectionStatus& out) override;
    int connectionStatistics(RasHandle handle, ConnectionStatistics& out) override;
    int ipAddress(RasHandle handle, std::string& out) override;
    std::string connectedName() override;
    // One "READ" request; a daemon that does not know it is asked part by part.
    int readConnections(std::vector<ConnectionReading>& out) override;
    void setListener(RasListener* listener) override;
    bool openLineMonitor() override;

    // What linesim-specific tools need beyond the service.
    struct EntrySummary {
        std::string name, phoneNumber, userName, domain, fail;
        bool passwordStored = false;
    };
    int entrySummary(const std::string& name, EntrySummary& out);
    int dropLine(const std::string& entryName);
    // The daemon's process id and the times its loop has woken; false when unreachable.
    bool diagnostics(long& pid, unsigned long long& wakeups);

    // The descriptor to watch for events; -1 while not connected. It changes
    // when the client connects to a new daemon: look again after processEvents().
    int eventFd() const { return fd_; }
    // Readable while events wait in the queue undelivered. Events that arrive
    // in the middle of a request (a hang-up's own call states come before its
    // reply) are read with the reply, so the socket has nothing more to say
    // about them: the owner's loop watches this one too. Fixed for the
    // client's life; -1 when it could not be made.
    int queuedEventFd() const { return wakeFd_; }
    // Reads what has arrived and delivers the events; never blocks.
    void processEvents();
    // Waits up to timeoutMs for something to arrive, then delivers it.
    void waitForEvents(int timeoutMs);

private:
    bool ensureConnected();
    bool startDaemon();
    void disconnect(bool reportLoss);
    bool readAvailable(int timeoutMs);
    int request(const std::vector<std::string>& fields, std::vector<std::string>& reply);
    int requestOnce(const std::vector<std::string>& fields, std::vector<std::string>& reply,
                    bool& lost);
    void deliver();
    void pump(int timeoutMs);
    void takeBufferedEvents();
    void takeEvent(std::vector<std::string> eventLine);
    void queued();
    void drainWake();

    ProcessLauncher& launcher_;
    const Clock& clock_;
    Options opt_;
    int fd_ = -1;
    int wakeFd_ = -1;
    bool wakeSignalled_ = false;
    proto::LineBuffer in_{proto::kMaxReplyLine};
    std::deque<std::vector<std::string>> events_;
    RasListener* listener_ = nullptr;
    bool wantEvents_ = false;
    bool wantCalls_ = false;
    bool delivering_ = false;
    std::set<RasHandle> liveHandles_;
    std::map<CallHandle, std::uint32_t> liveCalls_;
};

}  // namespace zelvori::ras
