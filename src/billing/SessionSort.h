#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "invoice/SessionStore.h"

namespace zelvori {

// The sort keys of the statistics menu.
enum class SortKey {
    Date,    // "data": the start moment
    Time,    // "timp": the duration in seconds
    Amount,  // "suma": the amount
};

// Stores up to this size are sorted by the menu's partition procedure.
inline constexpr std::size_t kPartitionSortLimit = 4000;

// Sorts the store in place. Up to kPartitionSortLimit records the menu's
// partition procedure does it: equal keys are never exchanged and keep the
// order the procedure leaves, which the listings have always shown. Larger
// stores (beyond what a month used to hold) are sorted stably, equal keys in
// store order, so that a month of any size sorts in n log n.
void sortSessions(SessionStore& store, SortKey key, bool ascending);

// "data", "timp" or "suma"; nullopt for anything else.
std::optional<SortKey> sortKeyFromName(std::string_view name);

}  // namespace zelvori
