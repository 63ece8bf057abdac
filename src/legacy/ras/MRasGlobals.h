#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "legacy/ras/RASError.h"
#include "platform/Clock.h"
#include "platform/ras/RasService.h"

namespace zelvori {

class PhoneEntry;
class Connection;
class Connections;

// The state the objects of one engine share: the service, the last error, the
// arrays the enumerators fill, and the flag that lets the enumerators write
// read-only properties. One engine lives at a time, so this is the
// program-wide state of the model.
struct MRasGlobals {
    MRasGlobals(ras::RasService& s, const Clock& c);
    ~MRasGlobals();

    ras::RasService& service;
    const Clock& clock;
    RASError error;
    bool internalUpdate = false;
    std::vector<std::unique_ptr<PhoneEntry>> phoneEntries;
    std::vector<std::unique_ptr<Connection>> connections;
    Connections* connectionList = nullptr;
    std::int64_t dialStartTick = 0;
    // The handle of the last asynchronous dial: the channel through which the
    // dialler learns which connection it started.
    ras::RasHandle dialTag = 0;
};

// Raises "Property Not Updateable" unless an enumerator is filling objects.
void requireInternalUpdate(MRasGlobals& g);

}  // namespace zelvori
