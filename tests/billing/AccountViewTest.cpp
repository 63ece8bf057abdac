#include <gtest/gtest.h>

#include "billing/AccountView.h"

namespace zelvori {
namespace {

SessionRecord rec(const std::string& account, double amount, const std::string& currency,
                  const std::string& duration) {
    SessionRecord r;
    r.account = account;
    r.amount = amount;
    r.currency = currency;
    r.duration = duration;
    return r;
}

class AccountViewTest : public ::testing::Test {
protected:
    SessionStore store;
    std::vector<std::string> accounts{"Acasa", "Birou"};
    void SetUp() override {
        store.add(rec(" Acasa ", 0.1, "eur", "00:10:00"));
        store.add(rec("Birou", 200, "lei", "00:20:00"));
        store.add(rec("Acasa", 0.2, "dol", "00:30:00"));
        store.add(rec("", 0.4, "eur", "01:00:00"));
    }
};

TEST_F(AccountViewTest, OneAccountsSessionsNewestFirstWithTheirTotals) {
    const InvoiceListing l = accountView(store, accounts, 0, 10000);
    ASSERT_EQ(l.rows.size(), 2u);
    EXPECT_EQ(l.rows[0].record.currency, "dol");
    EXPECT_EQ(l.a, "Suma  Acasa");
    EXPECT_EQ(l.b, "Timp  Acasa");
    EXPECT_EQ(l.a1, "0.3€");
    EXPECT_EQ(l.label9, "3000+TVA= 3570 lei");
    EXPECT_EQ(l.b1, "0:40:00");
    EXPECT_FALSE(l.label10Set);  // no lei session: Label10 stays as it was

    const InvoiceListing birou = accountView(store, accounts, 1, 10000);
    EXPECT_TRUE(birou.label10Visible);
    EXPECT_EQ(birou.label10, "200");
    EXPECT_EQ(birou.a1, "0€");
}

TEST_F(AccountViewTest, AllAccountsAndTheSessionsWithoutOne) {
    const InvoiceListing all = accountView(store, accounts, 2, 1);
    EXPECT_EQ(all.rows.size(), 4u);
    EXPECT_EQ(all.a, "Suma totala");
    EXPECT_EQ(all.b, "Timp total");
    const InvoiceListing none = accountView(store, accounts, 3, 1);
    ASSERT_EQ(none.rows.size(), 1u);
    EXPECT_EQ(none.rows[0].record.amount, 0.4);
    const InvoiceListing empty = accountView(SessionStore(), accounts, 0, 1);
    EXPECT_EQ(empty.a1, "0€");
    EXPECT_EQ(empty.b1, "00:00:00");
}

}  // namespace
}  // namespace zelvori
