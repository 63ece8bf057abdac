/*
 * Answers the remote-access calls from two in-memory stores: a vector of phonebook entries,
 * searched by name without regard to case, and a map of connections keyed by handle. The
 * overridden operations here, except connectedName(), pass through forced() before they touch
 * either store or an output parameter, so a failure the test has set leaves both as they were.
 * Otherwise a result of 0 means success and an err:: constant tells what was missing. A dialled
 * connection stays in its first state until the test moves it with setState().
 */
#include "FakeRasService.h"

#include "common/Text.h"

namespace zelvori::test {
using namespace ras;

// The name is logged before the lookup, so calls that are made to fail also appear in `calls`. The
// names are plain keys and need not match the method: connectionStatus() uses "status" and
// connectionStatistics() uses "statistics".
int FakeRasService::forced(const std::string& op) {
    calls.push_back(op);
    auto it = failures.find(op);
    return it == failures.end() ? 0 : it->second;
}

// The pointer points into the vector, so it must not be kept across an addEntry() or an erase,
// which may move the entries.
FakeRasService::Entry* FakeRasService::find(const std::string& name) {
    for (auto& e : entries) {
        if (equalsNoCase(e.name, name)) return &e;
    }
    return nullptr;
}

void FakeRasService::addEntry(const std::string& name, const std::string& user,
                              const std::string& password, bool stored) {
    // The password is kept only when `stored` is true, so that an entry without a stored password
    // has none to give out.
    entries.push_back(
        {name, DialParams{name, "0800", "", user, stored ? password : "", ""}, stored});
}

void FakeRasService::setState(RasHandle h, ConnState s, int error) {
    // Indexing the map creates the connection when the handle is unknown, so a test can set up a
    // connection without dialling; its info then holds default values.
    conns[h].status.state = s;
    conns[h].status.error = error;
}

bool FakeRasService::available() {
    // forced() stands first so that the question is recorded even while `up` is false.
    return forced("available") == 0 && up;
}

int FakeRasService::enumEntries(std::vector<std::string>& names) {
    if (const int rc = forced("enumEntries")) return rc;
    names.clear();
    for (const auto& e : entries) names.push_back(e.name);
    return 0;
}

int FakeRasService::getDialParams(const std::string& entry, DialParams& params, bool& stored) {
    if (const int rc = forced("getDialParams")) return rc;
    Entry* e = find(entry);
    if (e == nullptr) return err::kCannotFindEntry;
    params = e->params;
    stored = e->passwordStored;
    return 0;
}

int FakeRasService::setDialParams(const DialParams& p, bool removePassword) {
    if (const int rc = forced("setDialParams")) return rc;
    Entry* e = find(p.entryName);
    if (e == nullptr) return err::kCannotFindEntry;
    // Saved because the next line overwrites the whole parameter block, including the password.
    const std::string oldPassword = e->params.password;
    e->params = p;
    if (removePassword) {
        e->params.password.clear();
        e->passwordStored = false;
    } else if (p.password.empty()) {
        // An empty password without removePassword means "leave it alone": the old one is put back
        // and passwordStored keeps its value.
        e->params.password = oldPassword;
    } else {
        e->passwordStored = true;
    }
    return 0;
}

int FakeRasService::createEntry(const EntryProperties& p) {
    if (const int rc = forced("createEntry")) return rc;
    // This goes through forced() again, so one creation logs "createEntry" and then
    // "validateEntryName", and a failure set for either name stops it.
    if (const int v = validateEntryName(p.name)) return v;
    addEntry(p.name, p.userName, p.password, p.storePassword);
    return 0;
}

int FakeRasService::editEntry(const EntryProperties& p) {
    if (const int rc = forced("editEntry")) return rc;
    Entry* e = find(p.name);
    if (e == nullptr) return err::kCannotFindEntry;
    e->params.phoneNumber = p.phoneNumber;
    e->params.userName = p.userName;
    e->params.domain = p.domain;
    // Turning storage off drops the password even if a new one was given; with storage on, an
    // empty password keeps the present one.
    if (!p.storePassword) {
        e->params.password.clear();
        e->passwordStored = false;
    } else if (!p.password.empty()) {
        e->params.password = p.password;
        e->passwordStored = true;
    }
    return 0;
}

int FakeRasService::renameEntry(const std::string& oldName, const std::string& newName) {
    if (const int rc = forced("renameEntry")) return rc;
    Entry* e = find(oldName);
    if (e == nullptr) return err::kCannotFindEntry;
    e->name = newName;
    // The name is held twice, and both copies must change together: find() goes by the entry's own
    // name, while getDialParams() hands out the one in params.
    e->params.entryName = newName;
    return 0;
}

int FakeRasService::validateEntryName(const std::string& name) {
    if (const int rc = forced("validateEntryName")) return rc;
    if (trim(name).empty()) return err::kInvalidName;
    return find(name) != nullptr ? err::kAlreadyExists : 0;
}

int FakeRasService::deleteEntry(const std::string& name) {
    if (const int rc = forced("deleteEntry")) return rc;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (equalsNoCase(it->name, name)) {
            // The erase invalidates the iterator, so the method returns at once instead of going
            // on with the loop.
            entries.erase(it);
            return 0;
        }
    }
    return err::kCannotFindEntry;
}

int FakeRasService::dial(const DialParams& params, RasHandle& handle) {
    // Recorded ahead of the checks, so `dials` also holds attempts that failed.
    dials.push_back(params);
    if (const int rc = forced("dial")) return rc;
    if (find(params.entryName) == nullptr) return err::kCannotFindEntry;
    // Handles rise from nextHandle: with its initial 100, two successful dials get 100 and 101. A
    // failed dial uses up no number and leaves `handle` unchanged.
    handle = nextHandle++;
    Conn c;
    c.info = {handle, params.entryName, "modem", "Fake Modem"};
    c.status = {ConnState::OpenPort, 0, "modem", "Fake Modem"};
    conns[handle] = c;
    return 0;
}

int FakeRasService::hangUp(RasHandle handle) {
    hungUp.push_back(handle);
    if (const int rc = forced("hangUp")) return rc;
    return conns.erase(handle) != 0 ? 0 : err::kInvalidHandle;
}

int FakeRasService::enumConnections(std::vector<ConnectionInfo>& out) {
    if (const int rc = forced("enumConnections")) return rc;
    out.clear();
    for (const auto& [h, c] : conns) out.push_back(c.info);
    return 0;
}

int FakeRasService::connectionStatus(RasHandle handle, ConnectionStatus& out) {
    if (const int rc = forced("status")) return rc;
    auto it = conns.find(handle);
    if (it == conns.end()) return err::kInvalidHandle;
    out = it->second.status;
    return 0;
}

int FakeRasService::connectionStatistics(RasHandle handle, ConnectionStatistics& out) {
    if (const int rc = forced("statistics")) return rc;
    auto it = conns.find(handle);
    if (it == conns.end()) return err::kInvalidHandle;
    out = it->second.stats;
    return 0;
}

int FakeRasService::ipAddress(RasHandle handle, std::string& out) {
    if (const int rc = forced("ipAddress")) return rc;
    auto it = conns.find(handle);
    if (it == conns.end()) return err::kInvalidHandle;
    // A new connection has no address, so this is the answer until the test fills in `ip`.
    if (it->second.ip.empty()) return err::kProtocolNotConfigured;
    out = it->second.ip;
    return 0;
}

std::string FakeRasService::connectedName() {
    calls.push_back("connectedName");
    return connectedNameValue;
}

}  // namespace zelvori::test
