/*
 * Answers questions about connections from one shared reading of the line. Queries go through
 * current(), which reads the line again only when the reading is missing or too old. Calls that
 * change the line drop the reading and pass straight on. For events the cache stands between the
 * line and the listener, so it can drop the reading before the listener hears of them.
 */
#include "platform/ras/LineReadingCache.h"

namespace zelvori::ras {

LineReadingCache::~LineReadingCache() {
    // The line holds a pointer to this object only while a listener is set, so only then must it
    // be taken back.
    if (listener_ != nullptr) line_.setListener(nullptr);
}

const LineReadingCache::Reading& LineReadingCache::current() {
    const std::int64_t now = clock_.tickMs();
    // Read at tick 1000, a reading serves up to 1099 and is replaced at 1100. A clock that stepped
    // back also forces a new one, since the age would be negative. A failed reading is kept as
    // well, with its rc.
    if (!reading_ || now < reading_->takenAtTick || now - reading_->takenAtTick >= kFreshMs) {
        Reading r;
        r.takenAtTick = now;
        r.rc = line_.readConnections(r.connections);
        reading_ = std::move(r);
    }
    return *reading_;
}

const ConnectionReading* LineReadingCache::find(RasHandle handle) {
    // The pointer returned points into reading_, so it holds only until the next forget() or new
    // reading.
    for (const ConnectionReading& c : current().connections) {
        if (c.info.handle == handle) return &c;
    }
    return nullptr;
}

int LineReadingCache::enumConnections(std::vector<ConnectionInfo>& out) {
    const Reading& r = current();
    // Cleared before the rc check, so a failure leaves an empty list, not the caller's old one.
    out.clear();
    if (r.rc != 0) return r.rc;
    for (const ConnectionReading& c : r.connections) out.push_back(c.info);
    return 0;
}

int LineReadingCache::connectionStatus(RasHandle handle, ConnectionStatus& out) {
    const ConnectionReading* c = find(handle);
    // A handle the reading does not hold (a dial not listed yet, one that
    // failed) is the line's to answer.
    if (c == nullptr) return line_.connectionStatus(handle, out);
    // Each part of a reading carries its own code; when that part failed, out stays as the caller
    // left it.
    if (c->statusRc == 0) out = c->status;
    return c->statusRc;
}

int LineReadingCache::connectionStatistics(RasHandle handle, ConnectionStatistics& out) {
    const ConnectionReading* c = find(handle);
    if (c == nullptr) return line_.connectionStatistics(handle, out);
    if (c->statisticsRc == 0) out = c->statistics;
    return c->statisticsRc;
}

int LineReadingCache::ipAddress(RasHandle handle, std::string& out) {
    const ConnectionReading* c = find(handle);
    if (c == nullptr) return line_.ipAddress(handle, out);
    if (c->addressRc == 0) out = c->address;
    return c->addressRc;
}

int LineReadingCache::readConnections(std::vector<ConnectionReading>& out) {
    const Reading& r = current();
    out = r.connections;
    return r.rc;
}

int LineReadingCache::setDialParams(const DialParams& params, bool removePassword) {
    forget();
    return line_.setDialParams(params, removePassword);
}

int LineReadingCache::createEntry(const EntryProperties& entry) {
    forget();
    return line_.createEntry(entry);
}

int LineReadingCache::editEntry(const EntryProperties& entry) {
    forget();
    return line_.editEntry(entry);
}

int LineReadingCache::renameEntry(const std::string& oldName, const std::string& newName) {
    forget();
    return line_.renameEntry(oldName, newName);
}

int LineReadingCache::deleteEntry(const std::string& name) {
    forget();
    return line_.deleteEntry(name);
}

int LineReadingCache::dial(const DialParams& params, RasHandle& handle) {
    forget();
    return line_.dial(params, handle);
}

int LineReadingCache::hangUp(RasHandle handle) {
    forget();
    const int rc = line_.hangUp(handle);
    // Dropped a second time, so that no reading taken while the line was hanging up outlives the
    // call.
    forget();
    return rc;
}

void LineReadingCache::setListener(RasListener* listener) {
    forget();
    // Set before the line is told, so an event raised from within that call already finds its
    // listener.
    listener_ = listener;
    line_.setListener(listener != nullptr ? static_cast<RasListener*>(this) : nullptr);
}

bool LineReadingCache::openLineMonitor() {
    forget();
    return line_.openLineMonitor();
}

// Whatever the line reports makes the reading old; the listener then hears it.
void LineReadingCache::onDialState(RasHandle h, ConnState s, int error) {
    // The order matters: a listener that asks for the status from its handler must get a new
    // reading, not the one from before the event.
    forget();
    if (listener_ != nullptr) listener_->onDialState(h, s, error);
}

void LineReadingCache::onConnectionCreated(RasHandle h) {
    forget();
    if (listener_ != nullptr) listener_->onConnectionCreated(h);
}

void LineReadingCache::onConnectionEnded(RasHandle h) {
    forget();
    if (listener_ != nullptr) listener_->onConnectionEnded(h);
}

void LineReadingCache::onCallState(CallHandle call, std::uint32_t state) {
    forget();
    if (listener_ != nullptr) listener_->onCallState(call, state);
}

}  // namespace zelvori::ras
