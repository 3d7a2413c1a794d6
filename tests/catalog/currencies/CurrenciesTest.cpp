// Currencies and suppliers as stored: rates at four decimals, texts cut to their columns.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "catalog/currencies/Currencies.h"
#include "catalog/suppliers/Suppliers.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;

namespace {

// Each test opens its own new shop; db is reset before ShopDbTest::TearDown runs, so this fixture
// holds no handle to the connection by then.
class CurrencyRowsTest : public ShopDbTest
{
protected:
    void SetUp() override { db = openNewShop(); }
    void TearDown() override
    {
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    QSqlDatabase db;
};

TEST_F(CurrencyRowsTest, RatesAreReadAtFourDecimalsAndZeroWhenNoNumber)
{
    // A decimal comma is read and rounded to four places (1,23456 gives 1,2346), a space between
    // thousands is accepted, and a dot, letters or nothing give 0.
    const std::pair<QString, QString> cases[] = {
        {u"abc"_s, u"0,0000"_s}, {u"1,23456"_s, u"1,2346"_s},    {u"27,5"_s, u"27,5000"_s},
        {u""_s, u"0,0000"_s},    {u"1 000,1"_s, u"1000,1000"_s}, {u"1.5"_s, u"0,0000"_s},
    };
    for (const auto &[typed, rate] : cases)
        EXPECT_EQ(catalog::currencyRateOf(typed).toLocaleText(4), rate) << typed.toStdString();
}

TEST_F(CurrencyRowsTest, NewCurrenciesGoToTheEndAndKeepTheirRate)
{
    ASSERT_TRUE(exec(db, u"DELETE FROM currency"_s));
    // Each currency passes a name, a rate and the division flag.
    const qint64 first = catalog::addCurrency(db, {u"руб"_s, catalog::currencyRateOf(u"1"_s), false});
    const qint64 second = catalog::addCurrency(
        db, {u"А-валюта с длинным названием"_s, catalog::currencyRateOf(u"1,23456"_s), true});
    // The second currency's pos puts it after the first.
    EXPECT_EQ(column(db, u"SELECT id FROM currency ORDER BY pos"_s), (QVariantList{first, second}));
    const auto stored = catalog::readCurrency(db, second);
    ASSERT_TRUE(stored);
    // The name is cut to its first 20 characters.
    EXPECT_EQ(stored->name, u"А-валюта с длинным названием"_s.left(20));
    EXPECT_EQ(stored->multiplex.toLocaleText(4), u"1,2346"_s);
    EXPECT_TRUE(stored->division);
    // The table holds the rounded 1.2346, not the typed 1.23456.
    EXPECT_EQ(scalar(db, u"SELECT multiplex FROM currency WHERE id = ?"_s, {second}).toDouble(), 1.2346);

    // Text that is no number is written as rate 0.
    catalog::writeCurrency(db, first, {u"USD"_s, catalog::currencyRateOf(u"abc"_s), false});
    EXPECT_EQ(scalar(db, u"SELECT multiplex FROM currency WHERE id = ?"_s, {first}).toDouble(), 0.0);
    catalog::deleteCurrencies(db, {first});
    EXPECT_EQ(column(db, u"SELECT id FROM currency"_s), QVariantList{second});
}

TEST_F(CurrencyRowsTest, SupplierTextsAreCutToTheirColumns)
{
    ASSERT_TRUE(exec(db, u"DELETE FROM provider"_s));
    // The email (80) and the name (300) are longer than their columns, 75 and 255 characters.
    const QString email = QString(80, u'e');
    const QString name = QString(300, u'н');
    const qint64 first = catalog::addProvider(db, {u"Альфа"_s, {}, {}, {}});
    const qint64 second = catalog::addProvider(db, {name, u"Иванов"_s, u"123"_s, email});
    EXPECT_EQ(column(db, u"SELECT id FROM provider ORDER BY pos"_s), (QVariantList{first, second}));
    const auto stored = catalog::readProvider(db, second);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->email, email.left(75));
    EXPECT_EQ(stored->name, name.left(255));
    EXPECT_EQ(stored->manager, u"Иванов"_s);

    catalog::writeProvider(db, first, {u"Бета"_s, {}, {}, email});
    // Writing an existing supplier cuts the email to 75 characters as adding does.
    EXPECT_EQ(scalar(db, u"SELECT length(email) FROM provider WHERE id = ?"_s, {first}).toInt(), 75);
    catalog::deleteProviders(db, {first, second});
    EXPECT_EQ(rowCount(db, u"provider"_s), 0);
}

} // namespace
