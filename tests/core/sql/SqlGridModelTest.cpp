// The shared grid's SQL model: one statement, keys first, cells on demand,
// declared columns, and the selection as keys in grid order.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "core/sql/RawStatement.h"
#include "core/sql/RowKeySelection.h"
#include "core/sql/SqlGridModel.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QAbstractItemModelTester>

#include <gmock/gmock.h>

#include <functional>

#include <sqlite3.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using core::db::GridColumn;
using core::db::SqlGridModel;

namespace {

class SqlGridModelTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        db = openNewShop();
        ASSERT_TRUE(exec(db, u"DELETE FROM store"_s));
        core::db::Transaction transaction(db);
        // Goods 1..300: price i * 1000.5, status i % 5 (4 has no caption),
        // active for odd ids; names sort opposite to ids.
        for (int i = 1; i <= 300; ++i) {
            ASSERT_TRUE(
                exec(db, u"INSERT INTO store (id, code, name, price, status, active) VALUES (?,?,?,?,?,?)"_s,
                     {i, u"A-%1"_s.arg(i), u"Товар %1"_s.arg(1000 - i, 4, 10, QChar(u'0')), i * 1000.5, i % 5,
                      i % 2}));
        }
        transaction.commit();
    }
    void TearDown() override
    {
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    static QList<GridColumn> goodsColumns()
    {
        auto column = [](const QString &field, const QString &title,
                         GridColumn::Kind kind = GridColumn::Kind::Text) {
            GridColumn c;
            c.field = field;
            c.title = title;
            c.kind = kind;
            return c;
        };
        GridColumn id = column(u"id"_s, u"ID"_s);
        id.hidden = true;
        GridColumn name = column(u"name"_s, u"Наименование"_s);
        name.width = 200;
        name.fixed = true;
        const GridColumn price = column(u"price"_s, u"Поставщик|Цена"_s, GridColumn::Kind::Money);
        GridColumn status = column(u"status"_s, u"Статус"_s, GridColumn::Kind::Lookup);
        status.lookup = {
            {0, u"На складе"_s}, {1, u"Отсутствует"_s}, {2, u"Ожидается"_s}, {3, u"Под заказ"_s}};
        GridColumn active = column(u"active"_s, u"*"_s, GridColumn::Kind::CheckBox);
        active.hint = u"Отображение"_s;
        return {id, name, price, status, active};
    }

    static QString text(const SqlGridModel &model, int row, int column)
    {
        return model.data(model.index(row, column)).toString();
    }

    QSqlDatabase db;
};

} // namespace

TEST_F(SqlGridModelTest, PassesTheItemModelTester)
{
    SqlGridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setColumns(goodsColumns());
    model.setQuery(db, u"SELECT id, name, price, status, active FROM store WHERE id <= ? ORDER BY name"_s,
                   {150}, u"id"_s);
    EXPECT_EQ(model.rowCount(), 150);
    model.reload();
    model.setQuery(db, u"SELECT id, name, price, status, active FROM store WHERE id < 0"_s, {}, u"id"_s);
    EXPECT_EQ(model.rowCount(), 0);
    model.clear();
    EXPECT_FALSE(model.isActive());
}

TEST_F(SqlGridModelTest, KnowsKeysAndCountFirstAndReadsCellsInBlocksOnDemand)
{
    SqlGridModel model;
    model.setColumns(goodsColumns());
    model.setQuery(db,
                   u"SELECT id, name, price, status, active FROM store WHERE status <> :skip ORDER BY name"_s,
                   {4}, u"id"_s);
    // Status 4 left out by the bound value; order by name is the reverse of ids.
    ASSERT_EQ(model.rowCount(), 240);
    EXPECT_EQ(model.key(0), 300);
    EXPECT_EQ(model.keys().last(), 1);
    EXPECT_EQ(model.blocksRead(), 0);
    EXPECT_EQ(model.findKey(1), 239);
    EXPECT_EQ(model.findKey(4), -1);

    // The last row (End) reads its block only.
    EXPECT_EQ(text(model, 239, 1), u"Товар 0999"_s);
    EXPECT_EQ(model.blocksRead(), 1);
    EXPECT_EQ(model.data(model.index(239, 0), SqlGridModel::KeyRole).toLongLong(), 1);
    EXPECT_EQ(model.value(0, u"price"_s).toDouble(), 300 * 1000.5);
    EXPECT_EQ(model.blocksRead(), 2);
}

TEST_F(SqlGridModelTest, ShowsMoneyLookupsAndReadOnlyCheckBoxes)
{
    SqlGridModel model;
    model.setColumns(goodsColumns());
    model.setQuery(
        db, u"SELECT id, name, price, status, active FROM store WHERE id IN (3, 4, 1234) ORDER BY id"_s, {},
        u"id"_s);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(text(model, 0, 2), u"3 001,50"_s);
    EXPECT_EQ(text(model, 0, 3), u"Под заказ"_s);
    EXPECT_EQ(text(model, 1, 3), u"4"_s) << "a key without caption shows as stored";
    EXPECT_EQ(model.data(model.index(0, 4), Qt::CheckStateRole), Qt::Checked);
    EXPECT_EQ(model.data(model.index(1, 4), Qt::CheckStateRole), Qt::Unchecked);
    EXPECT_EQ(text(model, 0, 4), QString());
    EXPECT_FALSE(model.flags(model.index(0, 4)) & (Qt::ItemIsUserCheckable | Qt::ItemIsEditable));

    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), u"Цена"_s);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, SqlGridModel::GroupTitleRole).toString(), u"Поставщик"_s);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, SqlGridModel::GroupTitleRole).toString(), QString());
    EXPECT_EQ(model.headerData(4, Qt::Horizontal, Qt::ToolTipRole).toString(), u"Отображение"_s);
    EXPECT_TRUE(model.columns().at(0).hidden);
    EXPECT_TRUE(model.columns().at(1).fixed);
}

// The styler's style of each cell reaches the colour and font roles through
// the style roles the widgets layer gives; without either the model answers
// none of them.
TEST_F(SqlGridModelTest, CellStylesReachTheRolesThroughTheGivenStyleRoles)
{
    SqlGridModel model;
    model.setColumns(goodsColumns());
    model.setQuery(db, u"SELECT id, name, price, status, active FROM store ORDER BY id"_s, {}, u"id"_s);
    const QModelIndex inactive = model.index(1, 1); // id 2
    const QModelIndex active = model.index(0, 2);   // id 1
    const auto roles = [](const core::db::CellStyle &style, int role) -> QVariant {
        const core::db::CellColour &colour = role == Qt::BackgroundRole ? style.background : style.foreground;
        if (role == Qt::FontRole)
            return style.italic || style.strikeOut
                       ? QVariant(u"font %1 %2"_s.arg(style.italic).arg(style.strikeOut))
                       : QVariant();
        return colour.isValid() ? QVariant(u"%1,%2,%3"_s.arg(colour.red).arg(colour.green).arg(colour.blue))
                                : QVariant();
    };
    model.setStyleRoles(roles);
    EXPECT_FALSE(model.data(inactive, Qt::ForegroundRole).isValid()) << "no styler";

    model.setCellStyler([](const SqlGridModel &m, int row, int column) {
        core::db::CellStyle style;
        if (m.value(row, u"active"_s).toInt() == 0) {
            style.foreground = {190, 190, 190};
            style.italic = true;
        }
        if (m.columns().at(column).field == u"price"_s)
            style.background = {231, 244, 240};
        return style;
    });
    EXPECT_EQ(model.data(inactive, Qt::ForegroundRole), QVariant(u"190,190,190"_s));
    EXPECT_EQ(model.data(inactive, Qt::FontRole), QVariant(u"font 1 0"_s));
    EXPECT_FALSE(model.data(inactive, Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model.data(active, Qt::ForegroundRole).isValid());
    EXPECT_FALSE(model.data(active, Qt::FontRole).isValid());
    EXPECT_EQ(model.data(active, Qt::BackgroundRole), QVariant(u"231,244,240"_s));

    model.setStyleRoles({});
    EXPECT_FALSE(model.data(inactive, Qt::ForegroundRole).isValid()) << "no style roles";
}

TEST_F(SqlGridModelTest, ReloadSeesChangesAndARowGoneMeanwhileReadsEmpty)
{
    SqlGridModel model;
    model.setColumns(goodsColumns());
    model.setQuery(db, u"SELECT id, name, price, status, active FROM store WHERE id <= 3 ORDER BY id"_s, {},
                   u"id"_s);
    ASSERT_TRUE(exec(db, u"DELETE FROM store WHERE id = 2"_s));
    EXPECT_EQ(text(model, 1, 1), QString());
    EXPECT_EQ(text(model, 2, 1), u"Товар 0997"_s);
    model.reload();
    EXPECT_EQ(model.keys(), (QList<qint64>{1, 3}));
}

TEST_F(SqlGridModelTest, RefusesAStatementWithoutItsKeyOrWithAnError)
{
    SqlGridModel model;
    EXPECT_THROW(model.setQuery(db, u"SELECT name FROM store"_s, {}, u"id"_s), platform::Failure);
    EXPECT_THROW(model.setQuery(db, u"SELECT id FROM no_such_table"_s, {}, u"id"_s), platform::Failure);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(SqlGridModelTest, SelectionReadsKeysInGridOrder)
{
    SqlGridModel model;
    model.setColumns(goodsColumns());
    model.setQuery(db, u"SELECT id, name FROM store WHERE id <= 5 ORDER BY name"_s, {}, u"id"_s);
    // Grid order: 5, 4, 3, 2, 1. Rows clicked 3 then 1 read 1, 3.
    core::db::RowKeySelection selection;
    selection.toggle(model.key(3));
    selection.toggle(model.key(1));
    selection.select(42); // not a row of the grid
    EXPECT_EQ(selection.rowsInGridOrder(model), (QList<int>{1, 3}));
    EXPECT_EQ(selection.keysInGridOrder(model), (QList<qint64>{4, 2}));
    selection.invert(model);
    EXPECT_EQ(selection.keysInGridOrder(model), (QList<qint64>{5, 3, 1}));
    selection.selectAll(model);
    EXPECT_EQ(selection.count(), 5);
    selection.toggle(3);
    EXPECT_EQ(selection.keysInGridOrder(model), (QList<qint64>{5, 4, 2, 1}));
    selection.clear();
    EXPECT_TRUE(selection.keysInGridOrder(model).isEmpty());
}

TEST_F(SqlGridModelTest, ReadsABlockByItsKeysWhateverTheSizeOfTheList)
{
    // Goods 1..20,000 in section 2, the first 200 of them in section 1, both
    // in reverse id order by position, read as the goods of a section are:
    // ordered by an indexed position, joined to the goods and a currency.
    ASSERT_TRUE(exec(db, u"INSERT INTO store (id, code, name, price_curr_id) "
                         "WITH RECURSIVE n(i) AS (SELECT 301 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                         "SELECT i, 'A-' || i, 'Товар ' || i, 1 FROM n"_s));
    ASSERT_TRUE(exec(db, u"INSERT INTO topic_store (topic_id, store_id, pos) "
                         "SELECT 2, id, 20001 - id FROM store UNION ALL "
                         "SELECT 1, id, 201 - id FROM store WHERE id <= 200"_s));
    const QString sql =
        u"SELECT store.id, store.code, store.name, curr.name AS price_curr\n"
        "FROM topic_store, store LEFT JOIN currency AS curr ON curr.id = store.price_curr_id\n"
        "WHERE store.id = topic_store.store_id AND topic_store.topic_id = :TOPIC\n"
        "ORDER BY topic_store.pos -- a trailing comment"_s;
    SqlGridModel small;
    SqlGridModel large;
    small.setQuery(db, sql, {1}, u"ID"_s);
    large.setQuery(db, sql, {2}, u"ID"_s);
    ASSERT_EQ(small.rowCount(), 200);
    ASSERT_EQ(large.rowCount(), 20000);
    EXPECT_EQ(large.key(0), 20000);
    EXPECT_EQ(large.key(19990), 10);

    // SQLite's virtual-machine steps while one block is read: a block far into
    // the long list costs what a block of the short one does, not a walk over
    // the list up to it.
    int steps = 0;
    sqlite3 *handle = core::db::sqliteHandle(db);
    const auto stepsToRead = [&](const SqlGridModel &model, int row) {
        steps = 0;
        sqlite3_progress_handler(
            handle, 10, [](void *counter) { return ++*static_cast<int *>(counter), 0; }, &steps);
        const QVariant code = model.value(row, u"code"_s);
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
        EXPECT_EQ(code.toString(), u"A-%1"_s.arg(model.key(row))) << row;
        return steps;
    };
    const int shortList = stepsToRead(small, 150);
    const int longList = stepsToRead(large, 19990);
    EXPECT_GT(shortList, 0);
    EXPECT_LT(longList, 3 * shortList) << "short list " << shortList << ", long list " << longList;
    EXPECT_EQ(large.blocksRead(), 1);
}

namespace {

// A list whose order values repeat and are missing (NULL) now and then: 600
// rows numbered 1..600; `grp` 0..10 or NULL, `name` one of a few words in
// either letter case or NULL.
class WindowedGridTest : public SqlGridModelTest
{
protected:
    void SetUp() override
    {
        SqlGridModelTest::SetUp();
        ASSERT_TRUE(exec(db, u"CREATE TABLE listed (id INTEGER PRIMARY KEY, grp INTEGER, name TEXT)"_s));
        const QString words[] = {u"Берёза"_s, u"берёза"_s, u"АЛЬФА"_s, u"ёлка"_s, u"Яблоко"_s, u"альфа"_s};
        core::db::Transaction transaction(db);
        for (int i = 1; i <= 600; ++i) {
            const QVariant grp = i % 13 == 0 ? QVariant() : QVariant((i * 7) % 11);
            const QVariant name = i % 17 == 0 ? QVariant() : QVariant(words[i % 6]);
            ASSERT_TRUE(exec(db, u"INSERT INTO listed (id, grp, name) VALUES (?,?,?)"_s, {i, grp, name}));
        }
        transaction.commit();
    }

    struct Case
    {
        const char *what;
        QString sortField; // empty: the declared order (grp, then id)
        Qt::SortOrder sortOrder = Qt::AscendingOrder;
        QString filter; // on `name`
        QString expected; // the keys in the order the grid must list them
        bool declaredDescending = false; // the declared order newest first: grp, then id, both descending
    };

    void open(SqlGridModel &model, const Case &c) const
    {
        GridColumn name;
        name.field = u"name"_s;
        model.setColumns({name});
        model.setSort(c.sortField, c.sortOrder);
        model.setFilter(u"name"_s, c.filter);
        model.setQuery(db, u"SELECT id, grp, name FROM listed"_s, {}, u"id"_s,
                       {.fields = {u"grp"_s},
                        .keysSql = u"SELECT id, grp FROM listed"_s,
                        .descending = c.declaredDescending});
    }
};

} // namespace

TEST_F(WindowedGridTest, ListsReadsAndFindsEveryRowInTheOrderOfTheGridWithoutReadingEveryKey)
{
    const Case cases[] = {
        {"declared order", {}, Qt::AscendingOrder, {}, u"SELECT id FROM listed ORDER BY grp, id"_s},
        {"declared order, filtered", {}, Qt::AscendingOrder, u"ёз"_s,
         u"SELECT id FROM listed WHERE name LIKE '%ёз%' ORDER BY grp, id"_s},
        {"by name", u"name"_s, Qt::AscendingOrder, {}, u"SELECT id FROM listed ORDER BY name COLLATE NOCASE_RU, id"_s},
        {"by name, descending", u"name"_s, Qt::DescendingOrder, {},
         u"SELECT id FROM listed ORDER BY name COLLATE NOCASE_RU DESC, id"_s},
        {"by grp, descending, filtered", u"grp"_s, Qt::DescendingOrder, u"а"_s,
         u"SELECT id FROM listed WHERE name LIKE '%а%' ORDER BY grp DESC, id"_s},
        {"declared order descending", {}, Qt::AscendingOrder, {}, u"SELECT id FROM listed ORDER BY grp DESC, id DESC"_s,
         true},
        {"declared order descending, filtered", {}, Qt::AscendingOrder, u"ёз"_s,
         u"SELECT id FROM listed WHERE name LIKE '%ёз%' ORDER BY grp DESC, id DESC"_s, true},
        // A column the user sorts by replaces the declared order, the key ascending.
        {"declared order descending, by name", u"name"_s, Qt::AscendingOrder, {},
         u"SELECT id FROM listed ORDER BY name COLLATE NOCASE_RU, id"_s, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<qint64> expected;
        for (const QVariant &id : column(db, c.expected))
            expected.append(id.toLongLong());
        ASSERT_GT(expected.size(), 2 * 64) << "more than two blocks of rows";
        const int rows = int(expected.size());

        SqlGridModel model;
        open(model, c);
        ASSERT_EQ(model.rowCount(), rows);
        EXPECT_FALSE(model.allKeysRead());
        // Down from the first row and up from the last, window by window.
        for (int row = 0; row < rows; ++row)
            ASSERT_EQ(model.key(row), expected.at(row)) << "row " << row;
        EXPECT_FALSE(model.allKeysRead());
        model.reload();
        for (int row = rows - 1; row >= 0; --row)
            ASSERT_EQ(model.key(row), expected.at(row)) << "row " << row;
        EXPECT_FALSE(model.allKeysRead());

        // Any row found by its key in a grid just opened, and its neighbours read.
        for (int row = 0; row < rows; ++row) {
            model.reload();
            ASSERT_EQ(model.findKey(expected.at(row)), row);
            for (int near = qMax(0, row - 64); near < qMin(rows, row + 64); ++near)
                ASSERT_EQ(model.key(near), expected.at(near)) << "row " << near << " near " << row;
            ASSERT_FALSE(model.allKeysRead());
        }
        EXPECT_EQ(model.findKey(100000), -1);

        // A selection put back finds many keys, most among those read already.
        model.reload();
        for (int row = rows - 1; row >= 0; row -= 3)
            ASSERT_EQ(model.findKey(expected.at(row)), row);
        EXPECT_EQ(model.keys(), expected);
        // A jump into the middle reads every key too.
        model.reload();
        EXPECT_EQ(model.key(rows / 2), expected.at(rows / 2));
        EXPECT_TRUE(model.allKeysRead());
        // The statement as listed (an export) lists the same rows.
        QList<qint64> listed;
        for (const QVariant &id : column(db, u"SELECT id FROM (%1)"_s.arg(model.listedSql()), model.listedValues()))
            listed.append(id.toLongLong());
        EXPECT_EQ(listed, expected);
    }
}

TEST_F(SqlGridModelTest, OpensALongListOnAFarRowReadingOnlyTheRowsShown)
{
    // Goods 1..20,000 in section 2 in reverse id order by position, read as the
    // goods of a section are: joined to the goods and a currency. Every goods
    // row the statement reads is counted.
    ASSERT_TRUE(exec(db, u"INSERT INTO store (id, code, name, price_curr_id) "
                         "WITH RECURSIVE n(i) AS (SELECT 301 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                         "SELECT i, 'A-' || i, 'Товар ' || i, 1 FROM n"_s));
    ASSERT_TRUE(exec(db, u"INSERT INTO topic_store (topic_id, store_id, pos) SELECT 2, id, 20001 - id FROM store"_s));
    int goodsRead = 0;
    sqlite3 *handle = core::db::sqliteHandle(db);
    ASSERT_EQ(sqlite3_create_function_v2(
                  handle, "goods_read", 1, SQLITE_UTF8, &goodsRead,
                  [](sqlite3_context *context, int, sqlite3_value **) {
                      ++*static_cast<int *>(sqlite3_user_data(context));
                      sqlite3_result_int(context, 1);
                  },
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    const QString sql = u"SELECT store.id, store.code, topic_store.pos, curr.name AS price_curr\n"
                        "FROM topic_store, store LEFT JOIN currency AS curr ON curr.id = store.price_curr_id\n"
                        "WHERE store.id = topic_store.store_id AND topic_store.topic_id = :TOPIC\n"
                        "AND goods_read(store.id)"_s;
    const core::db::GridOrder order{.fields = {u"pos"_s},
                                    .keysSql = u"SELECT store_id AS id, pos FROM topic_store WHERE topic_id = ?"_s};

    // The list read key by key in its own order against the list counted and
    // read by window, both opened on goods 9,000 and showing its code.
    const auto goodsReadToOpenOn = [&](SqlGridModel &model, const std::function<void()> &open) {
        goodsRead = 0;
        open();
        const int row = model.findKey(9000);
        EXPECT_EQ(row, 20000 - 9000);
        EXPECT_EQ(model.value(row, u"code"_s).toString(), u"A-9000"_s);
        return goodsRead;
    };
    SqlGridModel whole;
    SqlGridModel windowed;
    EXPECT_GE(goodsReadToOpenOn(whole, [&] { whole.setQuery(db, sql + u"\nORDER BY topic_store.pos"_s, {2}, u"id"_s); }),
              20000);
    EXPECT_LE(goodsReadToOpenOn(windowed, [&] { windowed.setQuery(db, sql, {2}, u"id"_s, order); }), 64)
        << "the block of the goods shown";
    EXPECT_EQ(windowed.rowCount(), 20000);
    EXPECT_FALSE(windowed.allKeysRead());
    EXPECT_EQ(windowed.key(20000 - 9000 + 1), 8999);
    EXPECT_EQ(windowed.key(0), 20000);
    EXPECT_EQ(windowed.key(19999), 1);
    EXPECT_FALSE(windowed.allKeysRead());

    // Many keys far apart (a selection put back) end in every key read at once.
    for (qint64 goods = 301; goods <= 20000; goods += 450)
        ASSERT_EQ(windowed.findKey(goods), 20000 - goods);
    EXPECT_TRUE(windowed.allKeysRead());
    EXPECT_EQ(windowed.key(20000 - 9000), 9000);
}
