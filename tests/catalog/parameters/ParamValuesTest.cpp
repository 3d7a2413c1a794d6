// The values of a parameter: adding, copying with currency and icon, sorting.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "catalog/parameters/ParamValues.h"

#include <QDir>
#include <QFile>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using namespace catalog;
using core::Money;

namespace {

// Each test gets a freshly made shop whose param_value table is emptied, so positions and ids come
// only from the rows the test adds.
class ParamValuesTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        shop = newShop();
        db = open(shop);
        // The new shop may already hold values; deleting them makes names() and rowCount see only
        // this test's rows.
        ASSERT_TRUE(exec(db, u"DELETE FROM param_value"_s));
        // Icon files live in the shop's Files folder, as the directory listing in the failed-paste
        // test shows, so it has to exist before any picture is written or copied.
        QDir(shop).mkpath(u"Files"_s);
    }
    void TearDown() override
    {
        // The test's own connection handle is released before the base class tears the shop down.
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    qint64 value(qint64 param, const QString &name, double proc, double suma, qint64 pos)
    {
        EXPECT_TRUE(
            exec(db, u"INSERT INTO param_value (param_id, name, proc, suma, tax, pos) VALUES (?,?,?,?,0,?)"_s,
                 {param, name, proc, suma, pos}));
        // Takes the largest id as the row just inserted. This holds only while ids grow with each
        // insert.
        return scalar(db, u"SELECT max(id) FROM param_value"_s).toLongLong();
    }
    QStringList names(qint64 param)
    {
        QStringList out;
        // Keeps the order loadParamValues returns, so the tests' name lists also check that order.
        for (const ParamValue &v : loadParamValues(db, param))
            out.append(v.fields.name);
        return out;
    }

    QString shop;
    QSqlDatabase db;
};

TEST_F(ParamValuesTest, AddingKeepsNamesakesAndCancellingLeavesNoRow)
{
    ParamValueFields fields{
        u"S"_s, u"<b>малый</b>"_s, *Money::parseLocale(u"5"), *Money::parseLocale(u"1,5"), Money(), 0};
    // Two values with the same name are both added; nothing merges or refuses a namesake.
    for (int i = 0; i < 2; ++i)
        finishNewParamValue(db, beginNewValue(db, ValueTable::Param), 7, fields);
    const qint64 cancelled = beginNewValue(db, ValueTable::Param);
    // The second draft is discarded, so the count stays at 2 and readParamValue finds nothing
    // under its id.
    discardNewValue(db, shop, ValueTable::Param, cancelled);
    EXPECT_EQ(names(7), QStringList({u"S"_s, u"S"_s}));
    EXPECT_EQ(rowCount(db, u"param_value"_s), 2);
    const auto read = readParamValue(db, loadParamValues(db, 7).first().id);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->descr, fields.descr);
    EXPECT_EQ(read->suma, fields.suma);
    EXPECT_FALSE(readParamValue(db, cancelled));
}

TEST_F(ParamValuesTest, PasteCopiesAmountsCurrencyAndIconWhenItsFileIsThere)
{
    const qint64 withFile = value(1, u"XL"_s, 3, 100, 50);
    const qint64 fileMissing = value(1, u"XXL"_s, 0, 0, 51);
    ASSERT_TRUE(exec(db, u"UPDATE param_value SET suma_curr_id = 3, tax = 2.5, descr = 'd' WHERE id = ?"_s,
                     {withFile}));
    // Both sources get an icon row, but only withFile gets a file, so the paste can be checked for
    // each of the two cases.
    for (qint64 id : {withFile, fileMissing})
        ASSERT_TRUE(exec(db,
                         u"INSERT INTO icons (code, name_table, elem_id, icon_w, base_url) "
                         u"VALUES (?, 'param_value', ?, 64, 'photo.jpg')"_s,
                         {valueIconCode(ValueTable::Param, id), id}));
    {
        QFile file(valueIconFile(shop, ValueTable::Param, withFile));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("jpeg");
    }
    value(2, u"M"_s, 0, 0, 60);
    // Setting the position counter to 60, which is M's position, makes the pasted values follow M,
    // giving the order M, XL, XXL.
    ASSERT_TRUE(exec(db, u"UPDATE \"values\" SET key_value = '60' WHERE key_name = 'param_value_pos'"_s));

    // Id 99999 has no row, so it is skipped and only two copies come back.
    const QList<qint64> pasted = pasteParamValues(db, shop, {{withFile, fileMissing, 99999}}, 2);
    ASSERT_EQ(pasted.size(), 2);
    EXPECT_EQ(names(2), QStringList({u"M"_s, u"XL"_s, u"XXL"_s})); // new positions after all others
    const ParamValue copy = loadParamValues(db, 2).at(1);
    EXPECT_EQ(copy.id, pasted[0]);
    EXPECT_EQ(copy.fields.proc, *Money::parseLocale(u"3"));
    EXPECT_EQ(copy.fields.suma, *Money::parseLocale(u"100"));
    EXPECT_EQ(copy.fields.tax, *Money::parseLocale(u"2,5"));
    EXPECT_EQ(copy.fields.sumaCurrId, 3);
    EXPECT_EQ(copy.fields.descr, u"d"_s);

    const QString code = valueIconCode(ValueTable::Param, pasted[0]);
    EXPECT_EQ(
        scalar(db, u"SELECT elem_id || '/' || icon_w || '/' || base_url FROM icons WHERE code = ?"_s, {code})
            .toString(),
        u"%1/64/photo.jpg"_s.arg(pasted[0]));
    QFile copied(valueIconFile(shop, ValueTable::Param, pasted[0]));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "jpeg");
    // No file to copy: no icon record pointing at a picture that is not there.
    EXPECT_EQ(scalar(db, u"SELECT count(*) FROM icons WHERE code = ?"_s,
                     {valueIconCode(ValueTable::Param, pasted[1])})
                  .toInt(),
              0);

    // Pasting again into the source duplicates there.
    EXPECT_EQ(pasteParamValues(db, shop, {{withFile}}, 1).size(), 1);
    // Pasting into the source's own parameter adds a third value that sorts last.
    EXPECT_EQ(names(1), QStringList({u"XL"_s, u"XXL"_s, u"XL"_s}));
}

TEST_F(ParamValuesTest, AFailedPasteAddsNoValueAndLeavesNoCopiedFile)
{
    const qint64 source = value(1, u"XL"_s, 3, 100, 50);
    ASSERT_TRUE(exec(db, u"INSERT INTO icons (code, name_table, elem_id) VALUES (?, 'param_value', ?)"_s,
                     {valueIconCode(ValueTable::Param, source), source}));
    // An empty source picture is enough, since only the file's presence and name are checked
    // afterwards.
    QFile(valueIconFile(shop, ValueTable::Param, source)).open(QIODevice::WriteOnly);
    ASSERT_TRUE(exec(
        db,
        u"CREATE TEMP TRIGGER refuse BEFORE INSERT ON icons BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));

    // The trigger makes the icon insert abort, so the paste throws. The count of 1 and the listing
    // that shows only the source's file prove that neither the value nor the copied file remains.
    EXPECT_ANY_THROW(pasteParamValues(db, shop, {{source}}, 2));
    EXPECT_EQ(rowCount(db, u"param_value"_s), 1);
    EXPECT_EQ(QDir(shop + u"/Files"_s).entryList(QDir::Files),
              QStringList{u"param_value%1.jpg"_s.arg(source)});
}

// Each sort only reorders the values: the set of positions, captured in `before`, is the same
// after every case.
TEST_F(ParamValuesTest, SortsByNameOrByPercentageThenSum)
{
    const struct
    {
        ParamSort sort;
        QStringList expected;
    } cases[] = {
        // Russian order: Cyrillic letters before Latin ones, case ignored.
        {ParamSort::NameAscending, {u"10"_s, u"Б"_s, u"в"_s, u"a"_s}},
        {ParamSort::NameDescending, {u"10"_s, u"a"_s, u"в"_s, u"Б"_s}},
        {ParamSort::AmountsAscending, {u"a"_s, u"в"_s, u"Б"_s, u"10"_s}},
        {ParamSort::AmountsDescending, {u"10"_s, u"Б"_s, u"в"_s, u"a"_s}},
    };
    // With amounts sorting by percent and then by sum: a (1, 99), в (5, 10), Б (5, 20), 10 (7, 0).
    // Б and в tie on percent, so their sums decide.
    value(1, u"Б"_s, 5, 20, 4);
    value(1, u"a"_s, 1, 99, 9);
    value(1, u"10"_s, 7, 0, 2);
    value(1, u"в"_s, 5, 10, 30);
    const QVariantList before = column(db, u"SELECT pos FROM param_value ORDER BY pos"_s);
    for (const auto &c : cases) {
        sortParamValues(db, 1, c.sort);
        EXPECT_EQ(names(1), c.expected) << int(c.sort);
        EXPECT_EQ(column(db, u"SELECT pos FROM param_value ORDER BY pos"_s), before);
    }
}

} // namespace
