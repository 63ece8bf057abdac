#pragma once

#include <optional>
#include <string_view>

#include "tariff/SessionStore.h"

namespace zelvori {

// The sort keys of the statistics menu.
enum class SortKey {
    Date,    // "data": the start moment
    Time,    // "timp": the duration in seconds
    Amount,  // "suma": the amount
};

// Sorts the store in place with the menu's partition procedure. Equal keys are
// never exchanged; their order is the one the procedure leaves, which the
// listings have always shown.
void sortSessions(SessionStore& store, SortKey key, bool ascending);

// "data", "timp" or "suma"; nullopt for anything else.
std::optional<SortKey> sortKeyFromName(std::string_view name);

}  // namespace zelvori
