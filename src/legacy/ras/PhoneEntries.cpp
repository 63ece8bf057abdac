/*
 * Reads the phonebook into the shared vector in g_ and hands out its entries by position. Refresh
 * lists the names, then creates one PhoneEntry for each, whose setEntryName loads the stored dial
 * parameters. Count and AddEntry re-read the phonebook, while item looks only at the last reading.
 */
#include "legacy/ras/PhoneEntries.h"

#include "legacy/ras/PhoneEntry.h"
#include "legacy/ras/RasRaisedError.h"

namespace zelvori {

namespace {
constexpr std::size_t kEnumRecords = 256;

// Turns internalUpdate off again however the filling ends.
struct InternalUpdate {
    explicit InternalUpdate(MRasGlobals& g) : g_(g) { g_.internalUpdate = true; }
    ~InternalUpdate() { g_.internalUpdate = false; }
    MRasGlobals& g_;
};
}  // namespace

PhoneEntries::PhoneEntries(MRasGlobals& g) : g_(g) {
    Refresh();
}

int PhoneEntries::Refresh() {
    std::vector<std::string> names;
    const int rc = g_.service.enumEntries(names);
    if (rc != 0) {
        g_.error.set(rc);
        return rc;
    }
    // More entries than the enumeration holds: the last reading stands.
    if (names.size() > kEnumRecords) return 0;
    // Built aside and moved in when complete, so an exception during the loop leaves the old list
    // and count_ as they were.
    std::vector<std::unique_ptr<PhoneEntry>> fresh;
    {
        InternalUpdate on(g_);
        for (std::size_t i = 0; i < names.size(); ++i) {
            auto e = std::make_unique<PhoneEntry>(g_);
            try {
                e->setEntryName(names[i]);
            } catch (const RasRaisedError&) {
                // The entry is listed with its texts "Not Available".
            }
            // Still inside the InternalUpdate scope, because setIndex refuses to run without the
            // flag.
            e->setIndex(static_cast<int>(i));
            fresh.push_back(std::move(e));
        }
    }
    // The old PhoneEntry objects die here, so pointers from item must be fetched again after Count
    // or AddEntry.
    g_.phoneEntries = std::move(fresh);
    count_ = static_cast<int>(names.size());
    return 0;
}

int PhoneEntries::Count() {
    if (const int rc = Refresh(); rc != 0) {
        throw RasRaisedError(rc, "Connections.Count Failure", "RAS Failure");
    }
    return count_;
}

void PhoneEntries::AddEntry(const ras::EntryProperties& properties) {
    if (const int rc = g_.service.createEntry(properties); rc != 0) {
        g_.error.set(rc);
        throw RasRaisedError(rc, "PhoneEntries AddEntry Failed", "RAS Failure");
    }
    // Positions follow the service's order, so an index held from before may now mean another
    // entry.
    Refresh();
}

PhoneEntry* PhoneEntries::item(int index) const {
    if (index < 0 || index >= count_ || static_cast<std::size_t>(index) >= g_.phoneEntries.size()) {
        return nullptr;
    }
    return g_.phoneEntries[static_cast<std::size_t>(index)].get();
}

}  // namespace zelvori
