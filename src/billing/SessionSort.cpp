#include "billing/SessionSort.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace zelvori {
namespace {

double keyOf(const SessionRecord& r, SortKey key) {
    switch (key) {
        case SortKey::Date:
            // A start that cannot be read counts as the earliest moment.
            return r.start ? static_cast<double>(r.start->epochSeconds())
                           : -std::numeric_limits<double>::max();
        case SortKey::Time:
            return r.durationSeconds;
        case SortKey::Amount:
            return r.amount;
    }
    return 0.0;
}

struct Sorter {
    std::vector<SessionRecord>& recs;
    std::vector<double> keys;
    bool ascending;

    bool belongsAfter(std::size_t i, std::size_t j) const {
        return ascending ? keys[i] > keys[j] : keys[i] < keys[j];
    }

    void exchange(std::size_t i, std::size_t j) {
        std::swap(recs[i], recs[j]);
        std::swap(keys[i], keys[j]);
    }

    // The pivot sits where the step is 0; every exchange moves it to the
    // other end and hands the walking over to that end.
    std::ptrdiff_t partition(std::ptrdiff_t lo, std::ptrdiff_t hi) {
        std::ptrdiff_t i = lo, j = hi, stepI = 0, stepJ = -1;
        while (i < j) {
            if (belongsAfter(static_cast<std::size_t>(i), static_cast<std::size_t>(j))) {
                exchange(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
                const std::ptrdiff_t oldI = stepI;
                stepI = -stepJ;
                stepJ = -oldI;
            }
            i += stepI;
            j += stepJ;
        }
        return i;
    }

    // The two halves are disjoint, so which is done first does not change the
    // result; doing the smaller one by recursion keeps the stack shallow for
    // stores far larger than a month used to hold.
    void sort(std::ptrdiff_t lo, std::ptrdiff_t hi) {
        while (lo < hi) {
            const std::ptrdiff_t p = partition(lo, hi);
            if (p - lo < hi - p) {
                sort(lo, p - 1);
                lo = p + 1;
            } else {
                sort(p + 1, hi);
                hi = p - 1;
            }
        }
    }
};

}  // namespace

void sortSessions(SessionStore& store, SortKey key, bool ascending) {
    auto& recs = store.records();
    if (recs.size() < 2) return;
    std::vector<double> keys;
    keys.reserve(recs.size());
    for (const auto& r : recs) keys.push_back(keyOf(r, key));
    if (recs.size() <= kPartitionSortLimit) {
        Sorter s{recs, std::move(keys), ascending};
        s.sort(0, static_cast<std::ptrdiff_t>(recs.size()) - 1);
        return;
    }
    // The partition takes quadratic time on a store already in order, which
    // is how a month file lists by date: a stable sort of the positions, then
    // the records moved once into their places.
    std::vector<std::size_t> order(recs.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return ascending ? keys[a] < keys[b] : keys[a] > keys[b];
    });
    std::vector<SessionRecord> sorted;
    sorted.reserve(recs.size());
    for (const std::size_t i : order) sorted.push_back(std::move(recs[i]));
    recs = std::move(sorted);
}

std::optional<SortKey> sortKeyFromName(std::string_view name) {
    if (name == "data") return SortKey::Date;
    if (name == "timp") return SortKey::Time;
    if (name == "suma") return SortKey::Amount;
    return std::nullopt;
}

}  // namespace zelvori
