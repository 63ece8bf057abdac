#pragma once

#include <string>

#include "legacy/ras/MRasGlobals.h"

namespace zelvori {

class Connection;

// The active connections.
class Connections {
public:
    explicit Connections(MRasGlobals& g);
    // Re-reads the connections; raises "Connections.Count Failure" when it cannot.
    int Count();
    // Starts a dial. Only asynchronous dialing exists here: the states follow
    // as events. Returns the new connection, or null when it is not listed.
    // A dial that cannot start is hung up and raises "Connections AddConnection Failed".
    Connection* AddConnection(const std::string& entryName, const std::string& phoneNumber,
                              const std::string& callbackNumber, const std::string& userName,
                              const std::string& password, const std::string& domain, bool async);
    // Hangs up the connection at the index; raises "Connections RemoveConnection Failed".
    void RemoveConnection(int index);
    Connection* item(int index) const;
    int Refresh();

private:
    MRasGlobals& g_;
    int count_ = 0;
};

}  // namespace zelvori
