/*
 * Merges the connections of a wrapped line with the ppp links a PppLinkWatcher sees, behind the
 * one RasService interface. The handle decides the path: below kFirstLinkHandle a call goes to the
 * line, from there up it is answered from the watcher's table. Lists are the line's answer with
 * the links it does not report appended. Events from both sources reach the same listener.
 */
#include "platform/ras/LineWithPppLinks.h"

#include <algorithm>

namespace zelvori::ras {

namespace {
RasHandle handleOf(const PppLinkWatcher::Link& link) {
    // The interface index is the offset: index 3 gives 0x70000003, and linkOf subtracts the base
    // again to find the table entry.
    return LineWithPppLinks::kFirstLinkHandle + static_cast<RasHandle>(link.index);
}
}  // namespace

LineWithPppLinks::LineWithPppLinks(RasService& line, PppLinkWatcher& links, const Clock& clock)
    : line_(line), links_(links), clock_(clock) {
    // The watcher holds one listener, so this object takes that place for its whole life. The
    // line, the watcher and the clock are kept by reference and must outlive it.
    links_.setListener(this);
}

LineWithPppLinks::~LineWithPppLinks() {
    links_.setListener(nullptr);
}

std::vector<const PppLinkWatcher::Link*> LineWithPppLinks::ownLinks() {
    std::vector<ConnectionInfo> lineConns;
    line_.enumConnections(lineConns);
    return ownLinks(lineConns);
}

std::vector<const PppLinkWatcher::Link*> LineWithPppLinks::ownLinks(
    const std::vector<ConnectionInfo>& lineConns) {
    // The pointers lead into the watcher's own table, so use them before the watcher processes
    // further events, which may erase entries.
    std::vector<const PppLinkWatcher::Link*> out;
    // A connection of the line's own still on its modem's port (NetworkManager's,
    // before it names its ppp interface) may be the one the link belongs to.
    if (std::any_of(lineConns.begin(), lineConns.end(),
                    [](const auto& c) { return c.deviceName.rfind("ppp", 0) != 0; })) {
        return out;
    }
    for (const auto& entry : links_.links()) {
        const auto& link = entry.second;
        if (!link.up) continue;
        const bool lines = std::any_of(lineConns.begin(), lineConns.end(),
                                       [&](const auto& c) { return c.deviceName == link.name; });
        if (!lines) out.push_back(&link);
    }
    return out;
}

const PppLinkWatcher::Link* LineWithPppLinks::linkOf(RasHandle handle) {
    // The line is not asked here: a handle resolves as long as its link is in the table and up.
    if (handle < kFirstLinkHandle) return nullptr;
    const auto it = links_.links().find(static_cast<int>(handle - kFirstLinkHandle));
    return it == links_.links().end() || !it->second.up ? nullptr : &it->second;
}

int LineWithPppLinks::enumEntries(std::vector<std::string>& names) {
    const int rc = line_.enumEntries(names);
    // After a failure whatever the line left in the list is dropped, so that only links remain.
    // The error is passed on only if there are none of those either.
    if (rc != 0) names.clear();
    for (const PppLinkWatcher::Link* link : ownLinks()) {
        if (std::find(names.begin(), names.end(), link->name) == names.end()) {
            names.push_back(link->name);
        }
    }
    return rc != 0 && names.empty() ? rc : 0;
}

bool LineWithPppLinks::available() {
    return line_.available() || !ownLinks().empty();
}

int LineWithPppLinks::hangUp(RasHandle handle) {
    // pppd's links are ended by whoever started them.
    if (handle >= kFirstLinkHandle) return err::kNotSupported;
    return line_.hangUp(handle);
}

int LineWithPppLinks::enumConnections(std::vector<ConnectionInfo>& out) {
    const int rc = line_.enumConnections(out);
    if (rc != 0) out.clear();
    for (const PppLinkWatcher::Link* link : ownLinks()) {
        ConnectionInfo c;
        c.handle = handleOf(*link);
        c.entryName = link->name;
        c.deviceType = "ppp";
        c.deviceName = link->name;
        out.push_back(std::move(c));
    }
    return rc != 0 && out.empty() ? rc : 0;
}

int LineWithPppLinks::readConnections(std::vector<ConnectionReading>& out) {
    const int rc = line_.readConnections(out);
    if (rc != 0) out.clear();
    std::vector<ConnectionInfo> lineConns;
    // When the line's request failed this list is empty, and every link that is up then counts as
    // one of ours.
    for (const ConnectionReading& r : out) lineConns.push_back(r.info);
    // The links are read from the line's own answer, not from a second request.
    for (const PppLinkWatcher::Link* link : ownLinks(lineConns)) {
        ConnectionReading r;
        r.info.handle = handleOf(*link);
        r.info.entryName = link->name;
        r.info.deviceType = "ppp";
        r.info.deviceName = link->name;
        // These handles lie in the link range, so the three calls are answered from the watcher
        // and never reach the line. Each keeps its own result code: a link without an address yet
        // still yields a reading, with kNoConnection in addressRc.
        r.statusRc = connectionStatus(r.info.handle, r.status);
        r.statisticsRc = connectionStatistics(r.info.handle, r.statistics);
        r.addressRc = ipAddress(r.info.handle, r.address);
        out.push_back(std::move(r));
    }
    return rc != 0 && out.empty() ? rc : 0;
}

int LineWithPppLinks::connectionStatus(RasHandle handle, ConnectionStatus& out) {
    if (handle < kFirstLinkHandle) return line_.connectionStatus(handle, out);
    const PppLinkWatcher::Link* link = linkOf(handle);
    if (link == nullptr) return err::kInvalidHandle;
    out = ConnectionStatus{};
    out.state = ConnState::Connected;
    out.deviceType = "ppp";
    out.deviceName = link->name;
    return 0;
}

int LineWithPppLinks::connectionStatistics(RasHandle handle, ConnectionStatistics& out) {
    if (handle < kFirstLinkHandle) return line_.connectionStatistics(handle, out);
    const PppLinkWatcher::Link* link = linkOf(handle);
    if (link == nullptr) return err::kInvalidHandle;
    out = ConnectionStatistics{};
    // The result can be ignored because counters writes its outputs only on success; otherwise the
    // freshly reset values stay.
    links_.counters(link->name, out.bytesSent, out.bytesReceived);
    // Zero means the start was not seen, so no duration is worked out.
    if (link->upSinceUtcMs != 0) {
        // The clock may have been set back since: a start of 5000 and a now of 4000 give -1000,
        // which would turn into a huge unsigned number without the lower bound of 0.
        out.connectDurationMs = static_cast<std::uint64_t>(
            std::max<std::int64_t>(0, clock_.utcNowMs() - link->upSinceUtcMs));
    }
    return 0;
}

int LineWithPppLinks::ipAddress(RasHandle handle, std::string& out) {
    if (handle < kFirstLinkHandle) return line_.ipAddress(handle, out);
    const PppLinkWatcher::Link* link = linkOf(handle);
    if (link == nullptr) return err::kInvalidHandle;
    if (link->address.empty()) return err::kNoConnection;
    out = link->address;
    return 0;
}

std::string LineWithPppLinks::connectedName() {
    std::string name = line_.connectedName();
    if (!name.empty()) return name;
    const auto own = ownLinks();
    // The table is ordered by interface index, so the front is the link with the lowest one.
    return own.empty() ? std::string() : own.front()->name;
}

void LineWithPppLinks::setListener(RasListener* listener) {
    listener_ = listener;
    line_.setListener(listener);
}

bool LineWithPppLinks::datesCallsByModemLog() {
    // A link's start is known from its coming up; no modem log speaks of it.
    std::vector<ConnectionInfo> conns;
    enumConnections(conns);
    // Links come after the line's connections, so a link in front means that the line reported
    // none.
    if (!conns.empty() && conns.front().handle >= kFirstLinkHandle) return false;
    return line_.datesCallsByModemLog();
}

void LineWithPppLinks::linkUp(const PppLinkWatcher::Link& link) {
    if (listener_ == nullptr) return;
    // The watcher marks the link up before calling, so ownLinks can already find it here.
    const auto own = ownLinks();
    if (std::none_of(own.begin(), own.end(), [&](const auto* l) { return l->index == link.index; }))
        return;
    const RasHandle h = handleOf(link);
    listener_->onConnectionCreated(h);
    // A link is first seen when it is already up; the dialing state is sent anyway, so the
    // listener gets the states in the order dialing, connected.
    listener_->onCallState(h, callstate::kDialing);
    listener_->onCallState(h, callstate::kConnected);
}

void LineWithPppLinks::linkDown(const PppLinkWatcher::Link& link) {
    if (listener_ == nullptr) return;
    // ownLinks is no help here, since the link is already marked down and would be skipped. Its
    // name is compared with the line's connections instead.
    std::vector<ConnectionInfo> lineConns;
    line_.enumConnections(lineConns);
    if (std::any_of(lineConns.begin(), lineConns.end(),
                    [&](const auto& c) { return c.deviceName == link.name; })) {
        return;
    }
    const RasHandle h = handleOf(link);
    // By now linkOf no longer resolves this handle, so a listener that asks for status or
    // statistics during these calls gets kInvalidHandle.
    listener_->onCallState(h, callstate::kDisconnected);
    listener_->onCallState(h, callstate::kIdle);
    listener_->onConnectionEnded(h);
}

}  // namespace zelvori::ras
