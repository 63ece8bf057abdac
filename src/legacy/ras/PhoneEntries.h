#pragma once

#include "legacy/ras/MRasGlobals.h"

namespace zelvori {

class PhoneEntry;

// The entries of the phonebook.
class PhoneEntries {
public:
    // Reads the phonebook at once; a failure is recorded, not raised.
    explicit PhoneEntries(MRasGlobals& g);
    // Re-reads the phonebook; raises "Connections.Count Failure" when it cannot.
    int Count();
    // Creates the entry the new-entry dialog described; raises "PhoneEntries AddEntry Failed".
    void AddEntry(const ras::EntryProperties& properties);
    // The entry at a 0-based index of the last reading; null when there is none.
    PhoneEntry* item(int index) const;

private:
    int Refresh();

    MRasGlobals& g_;
    int count_ = 0;
};

}  // namespace zelvori
