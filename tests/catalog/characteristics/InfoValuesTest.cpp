// The values of a characteristic: namesakes, adding and cancelling, cut and
// paste, sorting, unused values and merging case variants.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "catalog/characteristics/InfoValues.h"

#include <QDir>
#include <QFile>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using namespace catalog;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAreArray;

namespace {

// Each test gets a new shop, with its path kept for icon files. Its characteristics, values and
// goods' values are emptied, and it gets two plain top-level characteristics: 1 "A" and 2 "B".
class InfoValuesTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        shop = newShop();
        db = open(shop);
        for (const char16_t *table : {u"info", u"info_value", u"store_info"})
            ASSERT_TRUE(exec(db, u"DELETE FROM "_s + QStringView(table).toString()));
        ASSERT_TRUE(exec(db, u"INSERT INTO info (id, name, isfolder, absindex, tlevel, tindex) VALUES "
                             u"(1, 'A', 0, 0, 0, 0), (2, 'B', 0, 1, 0, 0)"_s));
    }
    void TearDown() override
    {
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    qint64 value(qint64 info, const QString &name, qint64 pos)
    {
        // EXPECT is used rather than ASSERT, since a helper that returns a value cannot use
        // ASSERT. The id is read back as the highest id, which is the row just added.
        EXPECT_TRUE(
            exec(db, u"INSERT INTO info_value (info_id, name, pos) VALUES (?,?,?)"_s, {info, name, pos}));
        return scalar(db, u"SELECT max(id) FROM info_value"_s).toLongLong();
    }
    void holds(qint64 goods, qint64 info, qint64 valueId)
    {
        ASSERT_TRUE(exec(db, u"INSERT INTO store_info (store_id, info_id, value_id) VALUES (?,?,?)"_s,
                         {goods, info, valueId}));
    }
    // "info:value" of every row of the goods, sorted.
    QStringList rowsOf(qint64 goods)
    {
        QStringList rows;
        for (const QVariant &v :
             column(db,
                    u"SELECT info_id || ':' || value_id FROM store_info WHERE store_id = ? "
                    u"ORDER BY info_id, value_id"_s,
                    {goods}))
            rows.append(v.toString());
        return rows;
    }
    // Uses the same "info:value" form as rowsOf, for building expected rows.
    static QString row(qint64 info, qint64 valueId) { return u"%1:%2"_s.arg(info).arg(valueId); }
    // Names come in the order loadInfoValues gives them, which the tests expect to be position
    // order.
    QStringList names(qint64 info)
    {
        QStringList out;
        for (const InfoValue &v : loadInfoValues(db, info))
            out.append(v.name);
        return out;
    }
    QVariantList positions(qint64 info)
    {
        return column(db, u"SELECT pos FROM info_value WHERE info_id = ? ORDER BY pos"_s, {info});
    }

    QString shop;
    QSqlDatabase db;
};

TEST_F(InfoValuesTest, NamesakesCompareWithoutCaseOverUnicode)
{
    const qint64 red = value(1, u"Red"_s, 1);
    value(1, u"Красный"_s, 2);
    value(2, u"Синий"_s, 3);
    // Matching ignores case for Latin and Cyrillic alike. It covers only characteristic 1, so
    // "синий" under 2 is not found, and it needs the whole name, so "Re" is not found. It also
    // skips the value given as except, so "Red" checked against itself is no namesake.
    const struct
    {
        QString name;
        qint64 except;
        bool found;
    } cases[] = {
        {u"red"_s, 0, true},    {u"RED"_s, 0, true},    {u"КРАСНЫЙ"_s, 0, true}, {u"красный"_s, 0, true},
        {u"Red"_s, red, false}, {u"синий"_s, 0, false}, {u"Re"_s, 0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hasInfoNamesake(db, 1, c.name, c.except), c.found) << c.name.toStdString();
}

TEST_F(InfoValuesTest, CancelledNewValueLeavesNoRowAndItsIdIsNotReused)
{
    value(1, u"Red"_s, 1);
    // An id is taken before the row exists, as it is for a value still being edited.
    const qint64 cancelled = beginNewValue(db, ValueTable::Info);
    // The icon maker ran while the editor was open.
    ASSERT_TRUE(exec(db, u"INSERT INTO icons (code, name_table, elem_id) VALUES (?, 'info_value', ?)"_s,
                     {valueIconCode(ValueTable::Info, cancelled), cancelled}));
    QDir(shop).mkpath(u"Files"_s);
    const QString iconFile = valueIconFile(shop, ValueTable::Info, cancelled);
    // Opening for writing creates an empty icon file.
    QFile(iconFile).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::exists(iconFile));

    // Discarding must remove the value row, the icon rows with its code and the icon file, all
    // together.
    discardNewValue(db, shop, ValueTable::Info, cancelled);
    EXPECT_EQ(rowCount(db, u"info_value"_s), 1);
    EXPECT_EQ(scalar(db, u"SELECT count(*) FROM icons WHERE code = ?"_s,
                     {valueIconCode(ValueTable::Info, cancelled)})
                  .toInt(),
              0);
    EXPECT_FALSE(QFile::exists(iconFile));

    // The position counter lives in the "values" table under info_value_pos. With it set to 10,
    // the finished value gets position 11.
    ASSERT_TRUE(exec(db, u"UPDATE \"values\" SET key_value = '10' WHERE key_name = 'info_value_pos'"_s));
    const qint64 next = beginNewValue(db, ValueTable::Info);
    // The cancelled id is not handed out again.
    EXPECT_GT(next, cancelled);
    finishNewInfoValue(db, next, 1, u"red"_s);
    // Finishing adds "red" beside "Red" without a namesake check.
    EXPECT_THAT(names(1), ElementsAre(u"Red"_s, u"red"_s));
    EXPECT_EQ(scalar(db, u"SELECT pos FROM info_value WHERE id = ?"_s, {next}).toLongLong(), 11);
}

TEST_F(InfoValuesTest, SortPermutesTheExistingPositionsAndCreatesNothing)
{
    const struct
    {
        QStringList values;
        bool descending;
        QStringList expected;
    } cases[] = {
        {{u"10"_s, u"9"_s, u"b"_s, u"A"_s, u"2.5"_s}, false, {u"2.5"_s, u"9"_s, u"10"_s, u"A"_s, u"b"_s}},
        {{u"10"_s, u"9"_s, u"b"_s, u"A"_s, u"2.5"_s}, true, {u"10"_s, u"9"_s, u"2.5"_s, u"b"_s, u"A"_s}},
        // Only plain decimals of at most 6+4 digits are numbers; SQLite's CAST
        // would have read "abc" and "1e3" as numbers.
        {{u"б"_s, u"1e3"_s, u"-1"_s, u"1234567"_s, u"0.5"_s},
         false,
         {u"-1"_s, u"0.5"_s, u"1234567"_s, u"1e3"_s, u"б"_s}},
        {{u"Б"_s, u"а"_s, u"В"_s, u"-2"_s}, true, {u"-2"_s, u"В"_s, u"Б"_s, u"а"_s}},
    };
    // Counting the schema rows before and after shows that the sort leaves no table, index or
    // trigger behind.
    const QString schema = u"SELECT count(*) FROM sqlite_master"_s;
    const int tables = scalar(db, schema).toInt();
    // Numbers come before text in both directions and compare by value, as in 2.5, 9, 10. Text
    // compares without case, so descending gives В, Б, а.
    for (const auto &c : cases) {
        ASSERT_TRUE(exec(db, u"DELETE FROM info_value"_s));
        // Positions far apart and not in id order, as a list edited for a while.
        const qint64 pos[] = {40, 7, 91, 12, 55};
        for (int i = 0; i < c.values.size(); ++i)
            value(1, c.values.at(i), pos[i]);
        value(2, u"0"_s, 30); // another characteristic's value stays where it is
        const QVariantList before = positions(1);

        sortInfoValues(db, 1, c.descending);
        EXPECT_EQ(names(1), c.expected) << c.values.join(u',').toStdString();
        // Names move across the same set of positions, and no position is added or lost.
        EXPECT_EQ(positions(1), before);
        EXPECT_EQ(scalar(db, u"SELECT pos FROM info_value WHERE info_id = 2"_s).toInt(), 30);
    }
    EXPECT_EQ(scalar(db, schema).toInt(), tables);
}

TEST_F(InfoValuesTest, UnusedValuesAreThoseNoGoodsHolds)
{
    const qint64 red = value(1, u"Red"_s, 1);
    const qint64 blue = value(1, u"Blue"_s, 2);
    const qint64 green = value(1, u"Green"_s, 3);
    holds(10, 1, blue);
    // Only Blue is held, so Red and Green remain.
    EXPECT_THAT(unusedInfoValues(db, 1), ElementsAre(red, green));
    holds(11, 1, red);
    holds(12, 1, green);
    EXPECT_TRUE(unusedInfoValues(db, 1).isEmpty());
}

TEST_F(InfoValuesTest, MergeKeepsLowestPositionAndRepointsGoodsOnce)
{
    const struct
    {
        QStringList spellings; // in id order
        qint64 pos[3];
    } cases[] = {
        {{u"Red"_s, u"red"_s, u"RED"_s}, {5, 3, 7}},
        {{u"Ёлка"_s, u"ёЛКА"_s, u"ЁЛКА"_s}, {9, 8, 2}},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(exec(db, u"DELETE FROM info_value"_s));
        ASSERT_TRUE(exec(db, u"DELETE FROM store_info"_s));
        QList<qint64> ids;
        for (int i = 0; i < 3; ++i)
            ids.append(value(1, c.spellings.at(i), c.pos[i]));
        const qint64 other = value(1, u"Other"_s, 1);
        // The index of the variant with the lowest position: "red" at 3 in the first case and
        // "ЁЛКА" at 2 in the second.
        const int keep = int(std::min_element(std::begin(c.pos), std::end(c.pos)) - std::begin(c.pos));
        holds(1, 1, ids[0]);
        holds(2, 1, ids[2]);
        holds(3, 1, ids[1]); // two variants and another value
        holds(3, 1, ids[2]);
        holds(3, 1, other);

        // Three variants become one, so two rows go. Goods 3, which held two variants and Other,
        // ends with one row of the kept value plus Other.
        const int removed = mergeDuplicateInfoValues(db, 1);
        EXPECT_EQ(removed, 2);
        // The report carries the number of removed duplicates.
        EXPECT_EQ(mergeReport(removed), u"Операция выполнена. Устранено дубликатов: 2"_s);
        // Other, at position 1, comes before the kept variant.
        EXPECT_THAT(column(db, u"SELECT id FROM info_value ORDER BY pos"_s),
                    ElementsAre(QVariant(other), QVariant(ids[keep])));
        EXPECT_THAT(rowsOf(1), ElementsAre(row(1, ids[keep])));
        EXPECT_THAT(rowsOf(2), ElementsAre(row(1, ids[keep])));
        QStringList three{row(1, ids[keep]), row(1, other)};
        three.sort();
        EXPECT_EQ(rowsOf(3), three);
        // A second merge finds nothing left to remove.
        EXPECT_EQ(mergeDuplicateInfoValues(db, 1), 0);
    }
}

TEST_F(InfoValuesTest, PasteMovesValuesAndMergesExactNamesakes)
{
    const qint64 exact = value(1, u"Red"_s, 1);    // B has "Red": merged
    const qint64 variant = value(1, u"blue"_s, 2); // B has "Blue": moved, case counts
    const qint64 fresh = value(1, u"Green"_s, 3);
    const qint64 gone = value(1, u"Gone"_s, 4);
    const qint64 bRed = value(2, u"Red"_s, 5);
    const qint64 bBlue = value(2, u"Blue"_s, 6);
    holds(1, 1, exact);
    holds(2, 1, exact);
    holds(2, 2, bRed); // already holds the namesake: keeps it once
    holds(3, 1, variant);
    holds(3, 1, fresh);

    ValueCutBuffer buffer{{exact, variant, fresh, gone}, 1};
    // Pasting back into the source characteristic is refused, writes nothing and keeps the buffer.
    EXPECT_FALSE(buffer.canPasteInto(1));
    EXPECT_EQ(pasteInfoValues(db, buffer, 1).moved, 0); // A onto A: refused, nothing written
    EXPECT_EQ(buffer.count(), 4);
    // Deleting a value after it was cut makes it missing at paste time.
    ASSERT_TRUE(exec(db, u"DELETE FROM info_value WHERE id = ?"_s, {gone}));

    // "Red" matches B's "Red" exactly and is merged into it. "blue" differs in case from "Blue"
    // and is moved, "Green" is moved, and "Gone" is counted as missing.
    const PasteOutcome outcome = pasteInfoValues(db, buffer, 2);
    EXPECT_EQ(outcome.merged, 1);
    EXPECT_EQ(outcome.moved, 2);
    EXPECT_EQ(outcome.missing, 1);
    // A completed paste empties the buffer and sets its source to -1.
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_EQ(buffer.sourceInfoId, -1);
    EXPECT_TRUE(loadInfoValues(db, 1).isEmpty());
    EXPECT_THAT(names(2), ElementsAre(u"blue"_s, u"Green"_s, u"Red"_s, u"Blue"_s)); // moved keep their pos
    // Moved values keep their ids.
    EXPECT_EQ(scalar(db, u"SELECT count(*) FROM info_value WHERE id IN (?, ?)"_s, {variant, fresh}).toInt(),
              2);
    // Goods 1 is repointed to B's "Red", and goods 2, which already held it, keeps a single row.
    EXPECT_THAT(rowsOf(1), ElementsAre(row(2, bRed)));
    EXPECT_THAT(rowsOf(2), ElementsAre(row(2, bRed)));
    QStringList three{row(2, variant), row(2, fresh)};
    three.sort();
    // Goods 3's rows keep their value ids and now refer to characteristic 2.
    EXPECT_EQ(rowsOf(3), three);
    Q_UNUSED(bBlue);
}

TEST_F(InfoValuesTest, PasteOfTwoCutNamesakesMergesTheSecondIntoTheFirst)
{
    const qint64 first = value(1, u"Red"_s, 1);
    const qint64 second = value(1, u"Red"_s, 2);
    holds(7, 1, first);
    holds(7, 1, second);
    ValueCutBuffer buffer{{first, second}, 1};
    // Of the two equal cut names, the first is moved and the second is merged into it, so goods 7
    // ends with one row.
    const PasteOutcome outcome = pasteInfoValues(db, buffer, 2);
    EXPECT_EQ(outcome.moved, 1);
    EXPECT_EQ(outcome.merged, 1);
    EXPECT_THAT(column(db, u"SELECT id FROM info_value WHERE info_id = 2"_s), ElementsAre(QVariant(first)));
    EXPECT_THAT(rowsOf(7), ElementsAre(row(2, first)));
}

TEST_F(InfoValuesTest, AFailedPasteOrMergeLeavesTheShopAsItWas)
{
    const qint64 red = value(1, u"Red"_s, 1);
    const qint64 variant = value(1, u"RED"_s, 2);
    const qint64 bRed = value(2, u"Red"_s, 3);
    holds(1, 1, red);
    holds(2, 1, variant);
    // Re-pointing the goods' rows is the last step of both; it fails.
    ASSERT_TRUE(exec(db, u"CREATE TEMP TRIGGER refuse BEFORE UPDATE ON store_info "
                         u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    // A snapshot of every value's id, name, characteristic and position, to compare after the
    // failures.
    const QVariantList values =
        column(db, u"SELECT id || name || info_id || pos FROM info_value ORDER BY id"_s);

    ValueCutBuffer buffer{{variant}, 1};
    EXPECT_ANY_THROW(pasteInfoValues(db, buffer, 2));
    EXPECT_EQ(buffer.count(), 1); // still there to try again
    // Merging "Red" and "RED" fails at the same repointing step.
    EXPECT_ANY_THROW(mergeDuplicateInfoValues(db, 1));

    // Both failures undo their earlier steps, so the values and the goods' rows are as they were.
    EXPECT_EQ(column(db, u"SELECT id || name || info_id || pos FROM info_value ORDER BY id"_s), values);
    EXPECT_THAT(rowsOf(1), ElementsAre(row(1, red)));
    EXPECT_THAT(rowsOf(2), ElementsAre(row(1, variant)));
    Q_UNUSED(bRed);
}

} // namespace
