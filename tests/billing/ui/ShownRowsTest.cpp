// The list makes a month's row texts only as it shows them: what it shows,
// and what printing and the CSV take from it, are the month listing's rows,
// at the rate in the box, in the order of the last sort.
#include <QTest>

#include "WindowFixture.h"
#include "billing/SessionSort.h"

namespace zelvori {
namespace {

class ShownRowsTest : public test::WindowFixture {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder());
        std::filesystem::copy_file(std::filesystem::path(ZELVORI_LISTING_FIXTURES) / "Mai 2005",
                                   folder() / "Mai 2005");
        host.year = 2005;
        host.dolar = "36500";
    }

    // Every cell as the view asks for it against the rows expected.
    void expectShown(const std::vector<ListingRow>& want) {
        ASSERT_EQ(window->model()->rowCount(), static_cast<int>(want.size()));
        for (int r = 0; r < window->model()->rowCount(); ++r) {
            const auto columns = want[static_cast<std::size_t>(r)].columns();
            for (int c = 0; c < 9; ++c) {
                ASSERT_EQ(
                    cell(r, c),
                    QString::fromStdString(columns[static_cast<std::size_t>(c)]).toStdString())
                    << r << "," << c;
            }
        }
        std::vector<std::array<std::string, 9>> columns;
        for (const auto& row : want) columns.push_back(row.columns());
        EXPECT_EQ(shownRows(), columns);
    }

    std::vector<ListingRow> monthRows(double rate) const {
        SessionStore store;
        EXPECT_TRUE(loadMonthFile(store, folder(), "Mai 2005", 2005));
        return monthListing(store, rate, "Mai 2005").rows;
    }
};

TEST_F(ShownRowsTest, TheMonthListingsRowsAtTheRateTypedAndAfterASort) {
    SCOPED_TRACE("opened");
    window->openMonth("Mai 2005");
    expectShown(monthRows(36500));
    EXPECT_EQ(cell(0, 0), "lf only li");  // the file's last line first

    QLineEdit* box = rateBox();
    box->selectAll();
    QTest::keyClicks(box, "4.9");
    SCOPED_TRACE("rate typed");
    expectShown(monthRows(4.9));

    SCOPED_TRACE("sorted");
    window->sortSessionsBy(SortKey::Amount, false);
    SessionStore sorted;
    ASSERT_TRUE(loadMonthFile(sorted, folder(), "Mai 2005", 2005));
    sortSessions(sorted, SortKey::Amount, false);
    expectShown(storeRows(sorted, 4.9));

    // Opened again, the month comes back in list order at the rate kept for it.
    SCOPED_TRACE("opened again");
    window->openMonth("Mai 2005");
    expectShown(monthRows(36500));
}

}  // namespace
}  // namespace zelvori
