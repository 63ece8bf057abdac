/*
 * Parses the output of `invoice reprice --json` with Qt's own reader, so the text must be sound
 * JSON and not merely look like it. The first test checks the figures at the stored rate, the
 * second what turns to null when no rate links euro and lei. Both use the fixture's month of two
 * priced sessions and one damaged line.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "RepriceFixture.h"

namespace zelvori {
namespace {

using RepriceJsonTest = test::RepriceFixture;

TEST_F(RepriceJsonTest, OneObjectReadByAJsonReader) {
    const test::CliRun r = run({"--all", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out;
    ASSERT_TRUE(doc.isObject());
    const QJsonObject o = doc.object();
    EXPECT_EQ(o["month"].toString(), "Decembrie 2026");
    EXPECT_EQ(o["sessions"].toInt(), 2);
    EXPECT_EQ(o["cheapest"].toString(), "$EasyNet.txt");

    const QJsonArray tariffs = o["tariffs"].toArray();
    // The loop below uses the same index for both lists, so a wrong size has to stop the test
    // here.
    ASSERT_EQ(tariffs.size(), 4);
    const struct {
        const char* tariff;
        double total;
        double difference;
    } expected[] = {{"$EasyNet.txt", 0.049, -0.0058},
                    {"$Romtelecom_ASI.txt", 0.0548, 0.0},
                    {"$Romtelecom_normal.txt", 0.104, 0.0492},
                    {"$artelline.txt", 0.0785, 0.0237}};
    for (qsizetype i = 0; i < tariffs.size(); ++i) {
        const QJsonObject t = tariffs[i].toObject();
        const auto& e = expected[i];
        EXPECT_EQ(t["tariff"].toString(), e.tariff);
        EXPECT_EQ(t["currency"].toString(), "eur");
        EXPECT_NEAR(t["total"].toDouble(), e.total, 1e-12) << e.tariff;
        EXPECT_NEAR(t["paid"].toDouble(), 0.0548, 1e-12) << e.tariff;
        EXPECT_NEAR(t["difference"].toDouble(), e.difference, 1e-12) << e.tariff;
        // At 5 lei a euro and 19% VAT the factor is 5.95. The figure is not rounded as in the text
        // table: 0.049 gives 0.29155 here and 0.29 there.
        EXPECT_NEAR(t["lei"].toDouble(), e.total * 5.95, 1e-12) << e.tariff;
        EXPECT_EQ(t["cheapest"].toBool(), i == 0) << e.tariff;
    }
    const QJsonArray apart = o["set_apart"].toArray();
    ASSERT_EQ(apart.size(), 1);
    EXPECT_EQ(apart[0].toObject()["line"].toInt(), 6);
    EXPECT_EQ(apart[0].toObject()["reason"].toString(), "damaged line");
    EXPECT_EQ(apart[0].toObject()["text"].toString(),
              "02.12.2026 10:00:00-->02.12.2026 10:05:00   |00:05");
    EXPECT_TRUE(o["skipped"].toArray().isEmpty());
}

// A lei tariff beside euro ones with no rate: nothing to compare them by,
// and what was paid in euro has no lei figure.
TEST_F(RepriceJsonTest, WithoutARateEuroAndLeiAreNotCompared) {
    // Seven equal rows, one a weekday, at 0.10 a minute. The name has no leading $, which makes
    // the prices lei.
    std::ofstream(install.path() / "Tarife" / "Local.txt", std::ios::binary)
        << std::string("|00-23-060 0.10\r\n") + "|00-23-060 0.10\r\n|00-23-060 0.10\r\n" +
               "|00-23-060 0.10\r\n|00-23-060 0.10\r\n|00-23-060 0.10\r\n|00-23-060 0.10\r\n";
    // A rate of 0 sets aside the stored 5 and means there is no rate.
    const test::CliRun r = run({"--all", "--json", "--rate", "0"});
    ASSERT_EQ(r.code, 0) << r.err;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
    // Qt reports a key that is not there as undefined, not null, so this also demands that the key
    // be written.
    EXPECT_TRUE(o["cheapest"].isNull()) << r.out;
    const QJsonArray tariffs = o["tariffs"].toArray();
    ASSERT_EQ(tariffs.size(), 5);
    // The $ sorts before letters, so Local.txt follows the four delivered files.
    const QJsonObject local = tariffs[4].toObject();
    EXPECT_EQ(local["tariff"].toString(), "Local.txt");
    EXPECT_EQ(local["currency"].toString(), "lei");
    // The second session lasts 2 min 30 s and is billed for three begun pulses.
    EXPECT_NEAR(local["total"].toDouble(), 0.7, 1e-12);  // 4 + 3 minutes at 0.10 lei
    EXPECT_TRUE(local["paid"].isNull());
    EXPECT_TRUE(local["difference"].isNull());
    EXPECT_FALSE(tariffs[0].toObject()["cheapest"].toBool());
}

}  // namespace
}  // namespace zelvori
