/*
 * Builds the shared state and guards read-only properties: outside an enumerator's fill, the guard
 * records error 1111 and throws.
 */
#include "legacy/ras/MRasGlobals.h"

#include "legacy/ras/Connection.h"
#include "legacy/ras/PhoneEntry.h"
#include "legacy/ras/RasRaisedError.h"

namespace zelvori {

MRasGlobals::MRasGlobals(ras::RasService& s, const Clock& c) : service(s), clock(c) {}
// Defined here because unique_ptr needs the complete PhoneEntry and Connection types to delete
// them.
MRasGlobals::~MRasGlobals() = default;

void requireInternalUpdate(MRasGlobals& g) {
    if (g.internalUpdate) return;
    g.error.set(1111, "Property Not Updateable");
    throw RasRaisedError(1111, "Property Not Updateable", "RAS Failure");
}

}  // namespace zelvori
