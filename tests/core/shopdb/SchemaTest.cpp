// The tables of a new shop database: names, columns, storage types, keys, and
// how the keys behave (ids never reused, duplicates refused, keyless tables).
#include "tests/core/shopdb/ShopDbFixture.h"

#include "core/sql/SchemaSql.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/shopdb/ShopTables.h"

#include <QSqlQuery>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using core::db::ColumnKind;
using core::db::TableDef;
using ::testing::ElementsAreArray;

namespace {

// A key listed in order of key position; an empty key marks a table without a primary key.
struct ExpectedTable
{
    const char *name;
    int columns;
    std::vector<const char *> key;
};

// Every table of the shop with its number of columns and its primary key, as the
// shop's data model lists them, in creation order.
const std::vector<ExpectedTable> kExpectedTables = {
    {"values", 2, {"key_name"}},
    {"shop_values", 2, {"key_name"}},
    {"icons", 17, {"code"}},
    {"topic", 34, {"id"}},
    {"topic_code", 2, {"topic_id"}},
    {"store", 34, {"id"}},
    {"store_apendix", 2, {"id"}},
    {"topic_store", 3, {"topic_id", "store_id"}},
    {"discount", 12, {"id"}},
    {"category", 3, {"id"}},
    {"currency", 5, {"id"}},
    {"store_disc", 2, {"store_id", "disc_id"}},
    {"info", 11, {"id"}},
    {"info_value", 4, {"info_id", "id"}},
    {"store_info", 3, {"store_id", "info_id", "value_id"}},
    {"param", 14, {"id"}},
    {"param_value", 9, {"param_id", "id"}},
    {"store_add", 8, {"store_id", "param_value_id"}},
    {"store_param", 2, {"store_id", "param_id"}},
    {"store_comp", 4, {"base_store_id", "inc_store_id"}},
    {"store_adv", 8, {"store_id", "adv_id"}},
    {"filters", 13, {"info_id", "id"}},
    {"topic_filter", 4, {"topic_id", "info_id"}},
    {"topic_filter_area", 2, {"topic_id", "area_topic_id"}},
    {"text_block", 13, {"id"}},
    {"condition", 12, {"id"}},
    {"payment", 16, {"id"}},
    {"payment_delivery", 2, {"payment_id", "delivery_id"}},
    {"discount_order", 5, {"id"}},
    {"delivery", 11, {"id"}},
    {"delivery_multiplex", 4, {"id"}},
    {"delivery_cost", 5, {"id"}},
    {"client_field", 8, {"id"}},
    {"client_field_set", 4, {"id"}},
    {"manager", 9, {"id"}},
    {"messenger", 5, {"id"}},
    {"store_new", 2, {"store_id"}},
    {"store_gift", 3, {"store_id"}},
    {"store_hits", 2, {"store_id"}},
    {"advert", 7, {"id"}},
    {"adv_store", 3, {"adv_id", "store_id"}},
    {"topic_adv", 10, {"topic_id", "adv_id"}},
    {"client", 13, {"id"}},
    {"client_field_value", 6, {"client_id", "id"}},
    {"archive_basket", 20, {"id", "order_id", "store_id"}},
    {"archive_order", 32, {"id"}},
    {"archive_client_field", 8, {"order_id", "field_id"}},
    {"draft_basket", 20, {"id", "order_id", "store_id"}},
    {"draft_order", 33, {"id"}},
    {"draft_client_field", 8, {"order_id", "field_id"}},
    {"news", 16, {"id"}},
    {"news_content", 7, {"news_id", "id"}},
    {"voting", 10, {"id"}},
    {"vote_list", 7, {"vote_id", "id"}},
    {"conf", 8, {"id"}},
    {"conf_unit", 5, {"conf_id", "id"}},
    {"conf_topic", 3, {"conf_unit_id", "topic_id"}},
    {"conf_store", 3, {"conf_unit_id", "store_id"}},
    {"client_rules", 5, {"id"}},
    {"partner", 19, {"id"}},
    {"partner_main", 15, {"id"}},
    {"partner_payment", 6, {"id"}},
    {"partner_click", 4, {"id"}},
    {"partner_account", 9, {"id"}},
    {"partner_stat_common", 21, {"isday"}},
    {"partner_stat_top", 9, {"top"}},
    {"partner_stat", 6, {}},
    {"partner_stat_days", 6, {}},
    {"partner_stat_month", 6, {}},
    {"store_comment", 9, {"id"}},
    {"comment_block", 2, {}},
    {"partner_block_site", 3, {"id"}},
    {"provider", 6, {"id"}},
};

// The tables whose key holds an autoincrement id beside another column.
const QStringList kCompositeAutoIncTables = {u"info_value"_s,  u"param_value"_s,  u"conf_unit"_s,
                                             u"filters"_s,     u"news_content"_s, u"vote_list"_s,
                                             u"draft_basket"_s};

struct ColumnInfo
{
    QString name;
    QString type;
    bool notNull;
    // The pk value is 1-based, so a two-column key reports 1 and 2 on its columns.
    int pk; // position in the primary key, 0 when not part of it
};

// The table name is pasted into the SQL text, so callers pass only known table names. EXPECT_TRUE
// is used instead of ASSERT because the function returns a value; a failed query yields an empty
// list.
QList<ColumnInfo> tableInfo(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    EXPECT_TRUE(
        query.exec(u"SELECT name, type, \"notnull\", pk FROM pragma_table_info('"_s + table + u"')"_s));
    QList<ColumnInfo> columns;
    while (query.next())
        columns.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toBool(),
                        query.value(3).toInt()});
    return columns;
}

// These are the storage type names the created tables must declare. Every kind not listed, AutoInc
// included, is expected as INTEGER.
QString expectedType(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Decimal2:
    case ColumnKind::Decimal4:
        return u"REAL"_s;
    case ColumnKind::Text:
    case ColumnKind::Memo:
    case ColumnKind::Date:
    case ColumnKind::DateTime:
        return u"TEXT"_s;
    case ColumnKind::Blob:
        return u"BLOB"_s;
    default:
        return u"INTEGER"_s;
    }
}

class SchemaTest : public ShopDbTest
{
};

// The definition and the expected list are compared position by position, so a table added or
// moved out of creation order fails here. Each key column must also name a column of the
// definition.
TEST_F(SchemaTest, DefinitionListsEveryTableOfTheDataModel)
{
    const auto tables = core::db::shopTables();
    ASSERT_EQ(tables.size(), kExpectedTables.size());
    for (size_t i = 0; i < tables.size(); ++i) {
        const TableDef &def = tables[i];
        const ExpectedTable &expected = kExpectedTables[i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(def.name, QLatin1String(expected.name));
        EXPECT_EQ(int(def.columns.size()), expected.columns);
        QStringList key, expectedKey;
        for (const QLatin1String &k : def.primaryKey)
            key.append(QString(k));
        for (const char *k : expected.key)
            expectedKey.append(QLatin1String(k));
        EXPECT_EQ(key, expectedKey);
        for (const QString &k : key)
            EXPECT_NE(def.column(k), nullptr) << k.toStdString();
    }
}

TEST_F(SchemaTest, NewShopHasEveryTableWithItsColumnsTypesAndKey)
{
    QSqlDatabase db = openNewShop();
    QStringList expectedNames;
    for (const TableDef &def : core::db::shopTables())
        expectedNames.append(QString(def.name));
    QStringList existing = core::db::existingTableNames(db);
    existing.sort();
    expectedNames.sort();
    EXPECT_EQ(existing, expectedNames);

    for (const TableDef &def : core::db::shopTables()) {
        const QString name(def.name);
        SCOPED_TRACE(name.toStdString());
        const QList<ColumnInfo> columns = tableInfo(db, name);
        ASSERT_EQ(columns.size(), qsizetype(def.columns.size()));
        const bool compositeAutoInc = kCompositeAutoIncTables.contains(name);
        // Slots are indexed by the 1-based pk position, so columns land in key order whatever
        // their column order. For topic_store, topic_id at pk 1 and store_id at pk 2 give an empty
        // slot 0, the two names and empty slots after; removeAll leaves them in key order.
        QStringList pkColumns(def.columns.size() + 1);
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const core::db::ColumnDef &c = def.columns[size_t(i)];
            EXPECT_EQ(columns[i].name, QString(c.name));
            EXPECT_EQ(columns[i].type, expectedType(c.kind)) << columns[i].name.toStdString();
            // An AutoInc column must be NOT NULL even when the definition does not mark it
            // required.
            EXPECT_EQ(columns[i].notNull, c.required || c.kind == ColumnKind::AutoInc)
                << columns[i].name.toStdString();
            if (columns[i].pk > 0)
                pkColumns[columns[i].pk] = columns[i].name;
        }
        pkColumns.removeAll(QString());
        QStringList declaredKey;
        for (const QLatin1String &k : def.primaryKey)
            declaredKey.append(QString(k));

        const QStringList uniqueIndexColumns = [&] {
            QStringList cols;
            QSqlQuery q(db);
            q.exec(u"SELECT name FROM pragma_index_info('"_s + name + u"_key') ORDER BY seqno"_s);
            while (q.next())
                cols.append(q.value(0).toString());
            return cols;
        }();
        // Here the rowid key is id alone, and the declared composite key is enforced by the
        // separate unique index.
        if (compositeAutoInc) {
            // The id keys the rows; the declared key is a unique index beside it.
            EXPECT_EQ(pkColumns, QStringList{u"id"_s});
            EXPECT_EQ(uniqueIndexColumns, declaredKey);
        } else {
            EXPECT_EQ(pkColumns, declaredKey);
            EXPECT_TRUE(uniqueIndexColumns.isEmpty());
        }
    }
}

// Ids made locally are never handed out again, not even the id of the highest row
// after it was deleted; alike for a plain id key and an id inside a composite key.
TEST_F(SchemaTest, DeletedHighestIdIsNeverReused)
{
    struct Case
    {
        QString table;
        QString insert;
    };
    const Case cases[] = {
        {u"store"_s, u"INSERT INTO store (name) VALUES ('x')"_s},
        {u"info_value"_s, u"INSERT INTO info_value (info_id, name) VALUES (7, 'x')"_s},
        {u"draft_basket"_s, u"INSERT INTO draft_basket (order_id, store_id) VALUES (1, 2)"_s},
        {u"partner_block_site"_s, u"INSERT INTO partner_block_site (domen) VALUES ('x')"_s},
    };
    QSqlDatabase db = openNewShop();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        // Three inserts give ids 1 to 3. Deleting 3 and inserting gives 4, not 3. Emptying the
        // table and inserting gives 5, because the highest id ever handed out is remembered, not
        // the highest present.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(exec(db, c.insert));
        EXPECT_EQ(scalar(db, u"SELECT max(id) FROM "_s + c.table).toInt(), 3);
        ASSERT_TRUE(exec(db, u"DELETE FROM "_s + c.table + u" WHERE id = 3"_s));
        ASSERT_TRUE(exec(db, c.insert));
        EXPECT_EQ(scalar(db, u"SELECT max(id) FROM "_s + c.table).toInt(), 4);
        ASSERT_TRUE(exec(db, u"DELETE FROM "_s + c.table));
        ASSERT_TRUE(exec(db, c.insert));
        EXPECT_EQ(scalar(db, u"SELECT id FROM "_s + c.table).toInt(), 5);
    }
}

TEST_F(SchemaTest, KeyedTablesRefuseADuplicateKeyAndTakeAnotherKey)
{
    struct Case
    {
        QString first;     // inserted first
        QString duplicate; // same declared key
        QString other;     // differs in one key column
    };
    // The duplicate differs from the first row only outside the key, e.g. pos or name. The other
    // row differs in one key column, so its success shows the refusal came from the key.
    const Case cases[] = {
        {u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (1, 2, 1)"_s,
         u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (1, 2, 5)"_s,
         u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (1, 3, 5)"_s},
        {u"INSERT INTO store_info VALUES (1, 2, 3)"_s, u"INSERT INTO store_info VALUES (1, 2, 3)"_s,
         u"INSERT INTO store_info VALUES (1, 2, 4)"_s},
        {u"INSERT INTO archive_basket (id, order_id, store_id) VALUES (1, 2, 3)"_s,
         u"INSERT INTO archive_basket (id, order_id, store_id, name) VALUES (1, 2, 3, 'b')"_s,
         u"INSERT INTO archive_basket (id, order_id, store_id) VALUES (1, 2, 4)"_s},
        {u"INSERT INTO info_value (info_id, id, name) VALUES (1, 10, 'a')"_s,
         u"INSERT INTO info_value (info_id, id, name) VALUES (1, 10, 'b')"_s,
         u"INSERT INTO info_value (info_id, id, name) VALUES (1, 11, 'b')"_s},
        {u"INSERT INTO vote_list (vote_id, id) VALUES (3, 20)"_s,
         u"INSERT INTO vote_list (vote_id, id) VALUES (3, 20)"_s,
         u"INSERT INTO vote_list (vote_id, id) VALUES (3, 21)"_s},
        {u"INSERT INTO \"values\" (key_name) VALUES ('my_pos')"_s,
         u"INSERT INTO \"values\" (key_name, key_value) VALUES ('my_pos', 3)"_s,
         u"INSERT INTO \"values\" (key_name) VALUES ('my_pos2')"_s},
        {u"INSERT INTO icons (code) VALUES ('store15')"_s, u"INSERT INTO icons (code) VALUES ('store15')"_s,
         u"INSERT INTO icons (code) VALUES ('store16')"_s},
        {u"INSERT INTO partner_stat_common (isday) VALUES ('2024-01-02')"_s,
         u"INSERT INTO partner_stat_common (isday) VALUES ('2024-01-02')"_s,
         u"INSERT INTO partner_stat_common (isday) VALUES ('2024-01-03')"_s},
    };
    QSqlDatabase db = openNewShop();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        ASSERT_TRUE(exec(db, c.first));
        EXPECT_TRUE(refuses(db, c.duplicate));
        EXPECT_TRUE(exec(db, c.other));
    }
}

TEST_F(SchemaTest, RequiredColumnsRefuseAnEmptyValue)
{
    QSqlDatabase db = openNewShop();
    // The four statements leave out, in turn, key_name, code, info_id and info_id, each a key
    // column that must be given.
    EXPECT_TRUE(refuses(db, u"INSERT INTO \"values\" (key_value) VALUES (1)"_s));
    EXPECT_TRUE(refuses(db, u"INSERT INTO icons (name_table) VALUES ('store')"_s));
    EXPECT_TRUE(refuses(db, u"INSERT INTO topic_filter (topic_id) VALUES (1)"_s));
    EXPECT_TRUE(refuses(db, u"INSERT INTO filters (id, place_code) VALUES (1, 'x')"_s));
    // The same table accepts the row once both key columns have values, so the refusal above came
    // from the missing column.
    EXPECT_TRUE(exec(db, u"INSERT INTO topic_filter (topic_id, info_id) VALUES (1, 2)"_s));
}

TEST_F(SchemaTest, TablesWithoutKeyTakeIdenticalRows)
{
    QSqlDatabase db = openNewShop();
    const QString inserts[] = {
        u"INSERT INTO partner_stat VALUES (1, 'p', '2024-01-01 10:00:00', '1.2.3.4', 'x', 0)"_s,
        u"INSERT INTO partner_stat_days VALUES (1, 'p', '2024-01-01', 5, 4, 80)"_s,
        u"INSERT INTO partner_stat_month VALUES (1, 'p', '2024-01-01', 5, 4, 80)"_s,
        u"INSERT INTO comment_block VALUES ('1.2.3.4', '2024-01-01 10:00:00')"_s,
    };
    for (const QString &insert : inserts) {
        SCOPED_TRACE(insert.toStdString());
        ASSERT_TRUE(exec(db, insert));
        ASSERT_TRUE(exec(db, insert));
        // The third space-separated word of the statement is the table name, e.g. "partner_stat"
        // from "INSERT INTO partner_stat VALUES ...".
        const QString table = insert.section(u' ', 2, 2);
        EXPECT_EQ(rowCount(db, table), 2);
    }
}

TEST_F(SchemaTest, KeyOrderAndInsertionOrderForKeylessTables)
{
    QSqlDatabase db = openNewShop();
    // Rows are inserted out of key order so that the reads below show the order the select
    // statement imposes.
    ASSERT_TRUE(exec(db, u"INSERT INTO topic_store (topic_id, store_id) VALUES (2, 1), (1, 9), (1, 3)"_s));
    ASSERT_TRUE(exec(db, u"INSERT INTO info_value (info_id, id) VALUES (5, 1), (2, 7), (2, 3)"_s));
    ASSERT_TRUE(exec(db, u"INSERT INTO comment_block (ip) VALUES ('c'), ('a'), ('b')"_s));

    // Joins the first columns of each row with '/', e.g. topic_id 1 and store_id 3 become "1/3".
    const auto rows = [&](const char *table, int columns) {
        QStringList result;
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(core::db::selectAllSql(*core::db::findShopTable(QString::fromLatin1(table)))));
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < columns; ++i)
                values.append(q.value(i).toString());
            result.append(values.join(u'/'));
        }
        return result;
    };
    EXPECT_EQ(rows("topic_store", 2), (QStringList{u"1/3"_s, u"1/9"_s, u"2/1"_s}));
    // info_value comes back in declared key order (info_id, id), even though its rowid key is id
    // alone.
    EXPECT_EQ(rows("info_value", 2), (QStringList{u"2/3"_s, u"2/7"_s, u"5/1"_s}));
    // comment_block has no key, so its rows come back in insertion order: c, a, b.
    EXPECT_EQ(rows("comment_block", 1), (QStringList{u"c"_s, u"a"_s, u"b"_s}));
}

// The upload's snapshot tables are the same tables under another name, in a file
// of their own; `values` needs quoting everywhere.
TEST_F(SchemaTest, SnapshotVariantHasTheSameColumnsAndKey)
{
    // The empty shop has no tables, so the final count of 4 shows that only the snapshot tables
    // were made.
    QSqlDatabase db = open(emptyShop());
    for (const char *name : {"values", "info_value", "store", "partner_stat"}) {
        SCOPED_TRACE(name);
        const TableDef &def = *core::db::findShopTable(QString::fromLatin1(name));
        const QString snapshot = u"z_"_s + QLatin1String(name);
        // A table may need more than one statement; for a composite key with an id, a unique index
        // follows the table.
        for (const QString &statement : core::db::createTableStatements(def, snapshot))
            ASSERT_TRUE(exec(db, statement));
        const QList<ColumnInfo> columns = tableInfo(db, snapshot);
        ASSERT_EQ(columns.size(), qsizetype(def.columns.size()));
        for (qsizetype i = 0; i < columns.size(); ++i)
            EXPECT_EQ(columns[i].name, QString(def.columns[size_t(i)].name));
    }
    EXPECT_TRUE(exec(db, u"INSERT INTO z_info_value (info_id, id) VALUES (1, 1)"_s));
    // The snapshot copy keeps the composite key's uniqueness, so the same (info_id, id) is refused
    // a second time.
    EXPECT_TRUE(refuses(db, u"INSERT INTO z_info_value (info_id, id) VALUES (1, 1)"_s));
    EXPECT_EQ(core::db::existingTableNames(db).size(), 4);
}

} // namespace
