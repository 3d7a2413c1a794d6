// Creation of a shop database: the default rows of a new shop, the second
// opening, a table that went missing, an interrupted creation, the column check.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "core/shopdb/ShopDatabase.h"
#include "core/shopdb/ShopTables.h"
#include "platform/Failure.h"

#include <QSqlQuery>

#include <gmock/gmock.h>


using namespace Qt::StringLiterals;
using namespace dbtest;

namespace {

class CreateTablesTest : public ShopDbTest
{
};

// Names come in shopTables() order, which is the creation order that created lists are compared
// with.
QStringList allTableNames()
{
    QStringList names;
    for (const core::db::TableDef &def : core::db::shopTables())
        names.append(QString(def.name));
    return names;
}

// Snapshots the row count of every table, used to show a second opening changes no row.
QMap<QString, int> allRowCounts(const QSqlDatabase &db)
{
    QMap<QString, int> counts;
    for (const QString &name : allTableNames())
        counts.insert(name, rowCount(db, name));
    return counts;
}

TEST_F(CreateTablesTest, NewShopGetsEveryTableAndOnlyTheDefaultRows)
{
    // How long creation takes is measured by bench_shop, not here.
    QSqlDatabase db = open(emptyShop());
    // On an empty shop, every table is missing and so every table is created.
    const core::db::CreateResult result = core::db::createMissingTables(db);

    EXPECT_EQ(result.created, allTableNames());
    // Only these five tables get default rows; every other table is expected to be empty.
    const QMap<QString, int> withRows = {{u"values"_s, 26},
                                         {u"shop_values"_s, 60},
                                         {u"topic"_s, 10},
                                         {u"currency"_s, 4},
                                         {u"partner_main"_s, 1}};
    for (const QString &name : allTableNames())
        EXPECT_EQ(rowCount(db, name), withRows.value(name, 0)) << name.toStdString();
}

TEST_F(CreateTablesTest, CountersStartEmptyButTheCurrencyPosition)
{
    QSqlDatabase db = openNewShop();
    // The 26 counters are listed in rowid order, which is their insertion order.
    const QStringList expected = {u"topic_store_pos"_s,       u"info_value_pos"_s,
                                  u"param_value_pos"_s,       u"store_comp_pos"_s,
                                  u"store_adv_pos"_s,         u"store_apendix_small_num"_s,
                                  u"store_apendix_big_num"_s, u"store_apendix_large_num"_s,
                                  u"topic_img_num"_s,         u"descr_img_num"_s,
                                  u"client_field_set_pos"_s,  u"store_new_pos"_s,
                                  u"store_hits_pos"_s,        u"manager_pos"_s,
                                  u"topic_adv_pos"_s,         u"adv_store_pos"_s,
                                  u"category_pos"_s,          u"filter_pos"_s,
                                  u"vote_list_pos"_s,         u"currency_pos"_s,
                                  u"conf_unit_pos"_s,         u"conf_store_pos"_s,
                                  u"conf_topic_pos"_s,        u"partner_payment_pos"_s,
                                  u"messenger_pos"_s,         u"provider_pos"_s};
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(u"SELECT key_name, key_value FROM \"values\" ORDER BY rowid"_s));
    QStringList names;
    while (q.next()) {
        names.append(q.value(0).toString());
        // Every counter starts NULL except currency_pos. DMMainTest shows a NULL counter yields 1
        // on its first NextCounter, and currency_pos starts at 4, matching the four default
        // currencies.
        if (names.last() == u"currency_pos"_s)
            EXPECT_EQ(q.value(1).toInt(), 4);
        else
            EXPECT_TRUE(q.value(1).isNull()) << names.last().toStdString();
    }
    EXPECT_EQ(names, expected);
}

TEST_F(CreateTablesTest, SettingsInTheirOrderWithTheirDefaults)
{
    QSqlDatabase db = openNewShop();
    QSqlQuery q(db);
    // Ordering by rowid checks the insertion order of the 60 settings, not just their presence.
    ASSERT_TRUE(q.exec(u"SELECT key_name, key_value FROM shop_values ORDER BY rowid"_s));
    QList<std::pair<QString, QVariant>> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1)});
    ASSERT_EQ(rows.size(), 60);
    EXPECT_EQ(rows.first(), std::make_pair(u"index_disc_col"_s, QVariant(u"2"_s)));
    EXPECT_EQ(rows.last(), std::make_pair(u"cron_buyer"_s, QVariant(u"365"_s)));
    // main_version sits at index 21 of the 60 rows.
    EXPECT_EQ(rows[21].first, u"main_version"_s);

    // Looks up one setting by key through a bound parameter. A missing key yields an invalid
    // QVariant.
    const auto value = [&](const QString &key) {
        return scalar(db, u"SELECT key_value FROM shop_values WHERE key_name = ?"_s, {key});
    };
    // The database version of a new shop is the program's own, so the next
    // opening finds no version mismatch.
    EXPECT_EQ(value(u"main_version"_s).toString(), u"5.4.0"_s);
    EXPECT_EQ(value(u"main_base_curr"_s).toString(), u"грн"_s);
    // Written the way the (Russian) user's locale writes numbers.
    EXPECT_EQ(value(u"order_min_sum"_s).toString(), u"0,00"_s);
    EXPECT_EQ(value(u"order_code_templ"_s).toString(), u"KORVEX-{NUM}/SHOP"_s);
    EXPECT_EQ(value(u"dir_find_page_id"_s).toString(), u"10"_s);
    EXPECT_EQ(value(u"main_fmt_date_time"_s).toString(), u"d-m-Y H:i"_s);
    EXPECT_EQ(value(u"cron_archiv_order"_s).toString(), u"365"_s);
    // These settings are created with NULL rather than an empty text.
    EXPECT_TRUE(value(u"index_how_news"_s).isNull());
    EXPECT_TRUE(value(u"attr_shop_icq"_s).isNull());
    EXPECT_TRUE(value(u"attr_admin_email"_s).toString().contains(u'@'));
    EXPECT_TRUE(value(u"attr_base_url"_s).toString().endsWith(u'/'));
}

TEST_F(CreateTablesTest, FirstSectionsFormTheirTree)
{
    QSqlDatabase db = openNewShop();
    struct Row
    {
        int id;
        QString name;
        int tindex, tlevel, absindex, istype, active, inCat;
        QVariant inXml;
    };
    // tindex holds the parent's id, with 0 at the top: "Раздел 1" has tindex 1, the catalogue's
    // id. tlevel is the depth and absindex runs 0 to 9 in id order. Only the first three rows
    // carry in_xml = 1; the rest leave it NULL.
    const Row expected[] = {
        {1, u"Каталог товаров"_s, 0, 0, 0, 0, 1, 1, 1},
        {2, u"Раздел 1"_s, 1, 1, 1, 0, 1, 1, 1},
        {3, u"Раздел 2"_s, 1, 1, 2, 0, 1, 1, 1},
        {4, u"Информация"_s, 0, 0, 3, 1, 1, 1, QVariant()},
        {5, u"Инфо 1"_s, 4, 1, 4, 1, 1, 1, QVariant()},
        {6, u"Инфо 2"_s, 4, 1, 5, 1, 1, 1, QVariant()},
        {7, u"Ссылка 1"_s, 4, 1, 6, 2, 1, 1, QVariant()},
        {8, u"Ссылка 2"_s, 4, 1, 7, 2, 1, 1, QVariant()},
        {9, u"Первая страница"_s, 0, 0, 8, 3, 1, 1, QVariant()},
        {10, u"Страница поиска"_s, 0, 0, 9, 0, 0, 0, QVariant()},
    };
    QSqlQuery q(db);
    ASSERT_TRUE(
        q.exec(u"SELECT id, name, tindex, tlevel, absindex, istype, active, in_cat_left, in_cat_center,"
               " in_cat_menu, in_cat_down, in_xml, template_name, templates_goods, div_before,"
               " main_goods_col, new_goods_col, hit_goods_col, hit_goods_how, step_goods, new_goods_how,"
               " title, full_descr FROM topic ORDER BY id"_s));
    for (const Row &row : expected) {
        SCOPED_TRACE(row.id);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), row.id);
        EXPECT_EQ(q.value(1).toString(), row.name);
        EXPECT_EQ(q.value(2).toInt(), row.tindex);
        EXPECT_EQ(q.value(3).toInt(), row.tlevel);
        EXPECT_EQ(q.value(4).toInt(), row.absindex);
        EXPECT_EQ(q.value(5).toInt(), row.istype);
        EXPECT_EQ(q.value(6).toInt(), row.active);
        // Columns 7 to 10 are the four in_cat flags, which share one expected value per row.
        for (int c = 7; c <= 10; ++c)
            EXPECT_EQ(q.value(c).toInt(), row.inCat);
        EXPECT_EQ(q.value(11).isNull(), row.inXml.isNull());
        if (!row.inXml.isNull()) {
            EXPECT_EQ(q.value(11).toInt(), 1);
        }
        EXPECT_EQ(q.value(12).toString(), u"main.htm"_s);
        EXPECT_EQ(q.value(13).toString(), u"dir"_s);
        EXPECT_EQ(q.value(14).toInt(), 0);
        EXPECT_FALSE(q.value(14).isNull());
        // Columns 15 to 18 are the three goods-column counts and hit_goods_how, all 1. Column 19,
        // step_goods, is 10, and columns 20 to 22 are NULL.
        for (int c = 15; c <= 18; ++c)
            EXPECT_EQ(q.value(c).toInt(), 1);
        EXPECT_EQ(q.value(19).toInt(), 10);
        EXPECT_TRUE(q.value(20).isNull());
        EXPECT_TRUE(q.value(21).isNull());
        EXPECT_TRUE(q.value(22).isNull());
    }
    // Exactly ten sections exist; an extra row would fail here.
    EXPECT_FALSE(q.next());
}

TEST_F(CreateTablesTest, CurrenciesAndAffiliateSettings)
{
    QSqlDatabase db = openNewShop();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(u"SELECT id, name, multiplex, division, pos FROM currency ORDER BY id"_s));
    QStringList currencies;
    while (q.next()) {
        currencies.append(u"%1 %2 %3 %4 %5"_s.arg(q.value(0).toInt())
                              .arg(q.value(1).toString())
                              .arg(q.value(2).toDouble())
                              .arg(q.value(3).toInt())
                              .arg(q.value(4).toInt()));
    }
    // Each row reads as id, name, multiplex, division and pos. RUB's division 1 is the case
    // DMMainTest converts by dividing by 5, while USD's 0 multiplies.
    EXPECT_EQ(currencies,
              (QStringList{u"1 UAH 1 0 1"_s, u"2 RUB 5 1 2"_s, u"3 USD 5 0 3"_s, u"4 EUR 6 0 4"_s}));

    ASSERT_TRUE(q.exec(u"SELECT id, cookie_days, pay_days, active, no_active_days, save_account_years,"
                       " stat_full_days, stat_days, stat_month, pay_suma, how_day_wait,"
                       " rules, advert_items, pay_suma_curr_id, work_type FROM partner_main"_s));
    ASSERT_TRUE(q.next());
    // These are the expected values of the first nine partner_main columns, in selected order.
    const int expected[] = {1, 30, 15, 0, 180, 3, 2, 60, 36};
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(q.value(c).toInt(), expected[c]) << c;
    // active is 0 and stored as a value, not NULL.
    EXPECT_FALSE(q.value(3).isNull());
    EXPECT_DOUBLE_EQ(q.value(9).toDouble(), 100.0);
    EXPECT_EQ(q.value(10).toInt(), 5);
    for (int c = 11; c <= 14; ++c)
        EXPECT_TRUE(q.value(c).isNull()) << c;
}

TEST_F(CreateTablesTest, SecondOpeningCreatesNothingAndTouchesNoRow)
{
    const QString shop = newShop();
    QSqlDatabase db = open(shop);
    // Each change here is one that a recreation or default fill would undo: an edited setting, a
    // deleted currency, a deleted setting and an added goods row.
    ASSERT_TRUE(exec(db, u"UPDATE shop_values SET key_value = 'x' WHERE key_name = 'main_prec'"_s));
    ASSERT_TRUE(exec(db, u"DELETE FROM currency WHERE id = 4"_s));
    ASSERT_TRUE(exec(db, u"DELETE FROM shop_values WHERE key_name = 'cron_buyer'"_s));
    ASSERT_TRUE(exec(db, u"INSERT INTO store (name) VALUES ('goods')"_s));
    const QMap<QString, int> before = allRowCounts(db);

    EXPECT_TRUE(core::db::createMissingTables(db).created.isEmpty());
    // The handle is dropped before closeShopDatabase so no live copy keeps the "dbtest" connection
    // in use when it is closed.
    db = QSqlDatabase();
    core::db::closeShopDatabase(u"dbtest"_s);
    db = open(shop);
    EXPECT_TRUE(core::db::createMissingTables(db).created.isEmpty());

    // Default rows are written only into tables that are being created. Rows deleted from existing
    // tables stay deleted after both runs.
    EXPECT_EQ(allRowCounts(db), before);
    EXPECT_EQ(scalar(db, u"SELECT key_value FROM shop_values WHERE key_name = 'main_prec'"_s).toString(),
              u"x"_s);
    EXPECT_FALSE(scalar(db, u"SELECT 1 FROM shop_values WHERE key_name = 'cron_buyer'"_s).isValid());
}

TEST_F(CreateTablesTest, MissingTableIsCreatedAgainWithItsDefaultsOthersKeepTheirData)
{
    QSqlDatabase db = openNewShop();
    ASSERT_TRUE(exec(db, u"INSERT INTO currency (name, pos) VALUES ('GBP', 5)"_s));
    ASSERT_TRUE(exec(db, u"UPDATE \"values\" SET key_value = 9 WHERE key_name = 'currency_pos'"_s));
    ASSERT_TRUE(exec(db, u"INSERT INTO store (name) VALUES ('goods')"_s));
    // Two tables are dropped after currency gained a fifth row and its counter was set to 9.
    ASSERT_TRUE(exec(db, u"DROP TABLE currency"_s));
    ASSERT_TRUE(exec(db, u"DROP TABLE store_hits"_s));

    const core::db::CreateResult result = core::db::createMissingTables(db);
    // Only the two dropped tables are created, and they are listed in shopTables() order.
    EXPECT_EQ(result.created, (QStringList{u"currency"_s, u"store_hits"_s}));
    // The currencies come back with ids 1 to 4 although id 5 was given before.
    EXPECT_EQ(column(db, u"SELECT id FROM currency ORDER BY id"_s), (QVariantList{1, 2, 3, 4}));
    // The values table was not recreated, so its currency_pos keeps 9 and no longer matches the
    // four recreated currencies.
    EXPECT_EQ(scalar(db, u"SELECT key_value FROM \"values\" WHERE key_name = 'currency_pos'"_s).toInt(), 9);
    EXPECT_EQ(rowCount(db, u"store"_s), 1);
    EXPECT_EQ(rowCount(db, u"values"_s), 26);
    EXPECT_EQ(rowCount(db, u"store_hits"_s), 0);
}

// A table whose creation fails is not left behind half made (here the unique
// index beside `info_value` cannot be created): the tables before it stay, the
// failure reaches the caller, and the next run goes on from that table.
TEST_F(CreateTablesTest, InterruptedCreationGoesOnFromTheFirstMissingTable)
{
    QSqlDatabase db = open(emptyShop());
    // The blocker table exists only so the info_value_key index name is already taken in the
    // database.
    ASSERT_TRUE(exec(db, u"CREATE TABLE blocker (a INTEGER)"_s));
    ASSERT_TRUE(exec(db, u"CREATE INDEX info_value_key ON blocker (a)"_s));

    EXPECT_THROW(core::db::createMissingTables(db), platform::Failure);
    // store_disc comes before info_value and is kept. provider is the last table and is never
    // reached.
    EXPECT_TRUE(core::db::tableExists(db, u"store_disc"_s));
    EXPECT_FALSE(core::db::tableExists(db, u"info_value"_s));
    EXPECT_FALSE(core::db::tableExists(db, u"provider"_s));
    // values was filled during the first run and still holds 26 rows.
    EXPECT_EQ(rowCount(db, u"values"_s), 26);

    ASSERT_TRUE(exec(db, u"DROP TABLE blocker"_s));
    // After the blocker is dropped, the rerun creates info_value through provider.
    const core::db::CreateResult result = core::db::createMissingTables(db);
    ASSERT_FALSE(result.created.isEmpty());
    EXPECT_EQ(result.created.first(), u"info_value"_s);
    EXPECT_EQ(result.created.last(), u"provider"_s);
    // The rerun does not fill values or partner_main a second time, so their counts stay 26 and 1.
    EXPECT_EQ(rowCount(db, u"values"_s), 26);
    EXPECT_EQ(rowCount(db, u"partner_main"_s), 1);
}

TEST_F(CreateTablesTest, ExistingTableLackingColumnsIsLeftAsItIsAndReported)
{
    QSqlDatabase db = openNewShop();
    // A freshly created shop has every column of every table.
    EXPECT_TRUE(core::db::checkTableColumns(db).isEmpty());

    ASSERT_TRUE(exec(db, u"DROP TABLE provider"_s));
    ASSERT_TRUE(exec(db, u"CREATE TABLE provider (id INTEGER PRIMARY KEY, name TEXT, email TEXT)"_s));
    ASSERT_TRUE(exec(db, u"DROP TABLE store_hits"_s));

    // Missing columns are reported as table.column, here for provider's manager, phone and pos.
    // The dropped store_hits is not reported; createMissingTables recreates it instead.
    EXPECT_EQ(core::db::checkTableColumns(db),
              (QStringList{u"provider.manager"_s, u"provider.phone"_s, u"provider.pos"_s}));
    EXPECT_EQ(core::db::createMissingTables(db).created, QStringList{u"store_hits"_s});
    // The reduced provider table is neither altered nor rebuilt, so its three columns remain.
    EXPECT_EQ(column(db, u"SELECT name FROM pragma_table_info('provider')"_s),
              (QVariantList{u"id"_s, u"name"_s, u"email"_s}));
}

} // namespace
