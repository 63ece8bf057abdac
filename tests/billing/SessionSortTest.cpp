#include <gtest/gtest.h>

#include <random>

#include "billing/SessionSort.h"

namespace zelvori {
namespace {

SessionRecord rec(const std::string& account, double amount, double seconds = 0,
                  std::optional<LocalDateTime> start = std::nullopt) {
    SessionRecord r;
    r.account = account;
    r.amount = amount;
    r.durationSeconds = seconds;
    r.start = start;
    return r;
}

std::string order(const SessionStore& s) {
    std::string out;
    for (const auto& r : s.records()) out += r.account;
    return out;
}

SessionStore store(std::initializer_list<SessionRecord> recs) {
    SessionStore s;
    for (const auto& r : recs) s.add(r);
    return s;
}

TEST(SessionSort, ByAmountBothWays) {
    SessionStore s = store({rec("a", 3), rec("b", 1), rec("c", 2), rec("d", 5), rec("e", 4)});
    sortSessions(s, SortKey::Amount, true);
    EXPECT_EQ(order(s), "bcaed");
    sortSessions(s, SortKey::Amount, false);
    EXPECT_EQ(order(s), "deacb");
}

TEST(SessionSort, EqualKeysKeepThePlaceThePartitionLeavesThem) {
    // Worked through by hand: pivot "a" (2) meets "c" (1) at the far end and
    // changes place with it; the equal "b" is never exchanged with "a".
    SessionStore s = store({rec("a", 2), rec("b", 2), rec("c", 1)});
    sortSessions(s, SortKey::Amount, true);
    EXPECT_EQ(order(s), "cba");
    // Already ordered with equal keys: nothing moves at all.
    SessionStore same = store({rec("x", 1), rec("y", 1), rec("z", 1)});
    sortSessions(same, SortKey::Amount, false);
    EXPECT_EQ(order(same), "xyz");
}

TEST(SessionSort, ByDurationAndByStartMoment) {
    const auto at = [](int d, int h) { return LocalDateTime::fromDate(2005, 3, d, h); };
    SessionStore s = store({rec("a", 0, 60, at(2, 10)), rec("b", 0, 30, at(1, 23)),
                            rec("c", 0, 90, at(2, 9)), rec("d", 0, 10, std::nullopt)});
    sortSessions(s, SortKey::Time, false);
    EXPECT_EQ(order(s), "cabd");
    sortSessions(s, SortKey::Date, true);
    EXPECT_EQ(order(s), "dbca");  // an unreadable start sorts first
}

TEST(SessionSort, LargeStoresEndSortedWhateverTheirOrder) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> value(0, 50);
    for (const bool ascending : {true, false}) {
        SessionStore s;
        for (int i = 0; i < 5000; ++i) s.add(rec("", value(rng)));
        sortSessions(s, SortKey::Amount, ascending);
        for (std::size_t i = 1; i < s.count(); ++i) {
            const double a = s.records()[i - 1].amount, b = s.records()[i].amount;
            ASSERT_TRUE(ascending ? a <= b : a >= b) << i;
        }
    }
    EXPECT_EQ(sortKeyFromName("suma"), SortKey::Amount);
}

TEST(SessionSort, BeyondThePartitionLimitEqualKeysKeepStoreOrder) {
    // Already in order, as a month file lists by date: the partition would
    // need n^2 / 2 steps here; the stable sort leaves the order as it is.
    SessionStore s;
    const std::size_t n = kPartitionSortLimit * 50;
    for (std::size_t i = 0; i < n; ++i) s.add(rec(std::to_string(i), static_cast<double>(i / 3)));
    sortSessions(s, SortKey::Amount, true);
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(s.records()[i].account, std::to_string(i)) << i;

    // Descending: the dearest first, equal amounts in their store order.
    SessionStore d;
    for (std::size_t i = 0; i <= kPartitionSortLimit; ++i) {
        d.add(rec(std::to_string(i), static_cast<double>(i / 2)));
    }
    sortSessions(d, SortKey::Amount, false);
    EXPECT_EQ(d.records()[0].account, std::to_string(kPartitionSortLimit));
    EXPECT_EQ(d.records()[1].account, std::to_string(kPartitionSortLimit - 2));
    EXPECT_EQ(d.records()[2].account, std::to_string(kPartitionSortLimit - 1));
    EXPECT_EQ(d.records().back().account, "1");
}

}  // namespace
}  // namespace zelvori
