/*
 * Keeps the list of active connections in step with the service and starts or ends calls. Refresh
 * asks the service for its connections and rebuilds the shared vector in g_. Count, AddConnection
 * and RemoveConnection all go through it, and item reads what the last successful reading left.
 * Service failures are recorded in g_.error, and apart from Refresh itself the callers that raise
 * do so as RasRaisedError.
 */
#include "legacy/ras/Connections.h"

#include "legacy/ras/Connection.h"
#include "legacy/ras/RasRaisedError.h"

namespace zelvori {
using namespace ras;

namespace {
constexpr std::size_t kEnumRecords = 256;
// Holds internalUpdate on for one scope, so an exception midway cannot leave it on. Scopes must
// not nest: the inner one would clear the flag for the outer.
struct InternalUpdate {
    explicit InternalUpdate(MRasGlobals& g) : g_(g) { g_.internalUpdate = true; }
    ~InternalUpdate() { g_.internalUpdate = false; }
    MRasGlobals& g_;
};
}  // namespace

Connections::Connections(MRasGlobals& g) : g_(g) {
    // PhoneEntry::DialEntry reaches AddConnection through this pointer, so a Connections must
    // exist before an entry is dialled.
    g_.connectionList = this;
    Refresh();
}

int Connections::Refresh() {
    std::vector<ConnectionInfo> list;
    const int rc = g_.service.enumConnections(list);
    if (rc != 0) {
        g_.error.set(rc);
        return rc;
    }
    // With 257 connections the old list and count_ both stay, and the call still counts as a
    // success.
    if (list.size() > kEnumRecords) return 0;
    std::vector<std::unique_ptr<Connection>> fresh;
    {
        InternalUpdate on(g_);
        for (std::size_t i = 0; i < list.size(); ++i) {
            auto c = std::make_unique<Connection>(g_);
            c->setHRasConn(list[i].handle);
            c->setEntryName(list[i].entryName);
            c->setIndex(static_cast<int>(i));
            fresh.push_back(std::move(c));
        }
    }
    // This destroys the previous Connection objects, so a pointer from item or AddConnection does
    // not outlive the next successful rebuild, which Count also triggers.
    g_.connections = std::move(fresh);
    count_ = static_cast<int>(list.size());
    return 0;
}

int Connections::Count() {
    if (const int rc = Refresh(); rc != 0) {
        throw RasRaisedError(rc, "Connections.Count Failure", "RAS Failure");
    }
    return count_;
}

Connection* Connections::AddConnection(const std::string& entryName, const std::string& phoneNumber,
                                       const std::string& callbackNumber,
                                       const std::string& userName, const std::string& password,
                                       const std::string& domain, bool async) {
    const char* source = "Connections AddConnection Failed";
    if (!async) {
        // A dial here always reports its progress as events; nothing blocks until it ends.
        g_.error.set(err::kNotSupported);
        throw RasRaisedError(err::kNotSupported, source, "RAS Failure");
    }
    // Longer texts are cut, not rejected: a 20-character domain keeps its first 15.
    DialParams p{entryName.substr(0, 256),      phoneNumber.substr(0, 128),
                 callbackNumber.substr(0, 128), userName.substr(0, 256),
                 password.substr(0, 256),       domain.substr(0, 15)};
    RasHandle h = 0;
    const int rc = g_.service.dial(p, h);
    if (rc != 0) {
        g_.error.set(rc);
        // A failed dial can still hand back a handle, which must be released. The hang-up's result
        // is dropped, so g_.error keeps the dial's code.
        if (h != 0) g_.service.hangUp(h);
        throw RasRaisedError(rc, source, "RAS Failure");
    }
    // Set before the re-read, so the handle is known even if Refresh fails and this throws.
    g_.dialTag = h;
    if (const int r = Refresh(); r != 0) throw RasRaisedError(r, source, "RAS Failure");
    for (const auto& c : g_.connections) {
        if (c->hRasConn() == h) return c.get();
    }
    return nullptr;
}

void Connections::RemoveConnection(int index) {
    Connection* c = item(index);
    // An index without a connection takes the same error path as a failed hang-up.
    const int rc = c == nullptr ? err::kInvalidHandle : g_.service.hangUp(c->hRasConn());
    if (rc != 0) {
        g_.error.set(rc);
        throw RasRaisedError(rc, "Connections RemoveConnection Failed", "RAS Failure");
    }
    Refresh();
}

Connection* Connections::item(int index) const {
    // count_ belongs to this object but the vector is shared, so the index must fit both.
    if (index < 0 || index >= count_ || static_cast<std::size_t>(index) >= g_.connections.size()) {
        return nullptr;
    }
    return g_.connections[static_cast<std::size_t>(index)].get();
}

}  // namespace zelvori
