// The sample shop the program ships, as the writer makes it.
#include "core/shell/ui/MaintenanceCommands.h"
#include "core/shopdb/ManagerPasswords.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/shopdb/ShopFolder.h"
#include "core/widgets/UnitLogWindow.h"
#include "sample/SampleShopWriter.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::responder;

namespace {

// The sample shop is consistent: the data optimisation and the table check
// find nothing to remove and show no log.
TEST(SampleShopTest, OptimisationAndTableCheckKeepEverything)
{
    // The writer fills dataDir, and the shop it writes sits in its "DBSample" folder. That folder
    // is copied to shopDir so the maintenance commands change only the copy.
    const QString dataDir = testsupport::freshDir(u"sample-data"_s);
    sample::writeSampleShop(dataDir);
    const QString shopDir = testsupport::freshDir(u"sample-shop"_s);
    ASSERT_TRUE(core::copyDirectory(dataDir + u"/DBSample"_s, shopDir));
    const QString connection = u"sample-maintenance"_s;
    {
        QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(shopDir), connection);
        // Records each table's row count as "name=count" in the order existingTableNames gives, so
        // a table of 3 rows reads "name=3". Comparing two snapshots shows whether any row was
        // added or removed.
        const auto snapshot = [&] {
            QStringList counts;
            for (const QString &table : core::db::existingTableNames(db)) {
                QSqlQuery query(db);
                // The table name is in double quotes so that it is read as an SQL identifier.
                query.exec(u"SELECT count(*) FROM \""_s + table + u'"');
                query.next();
                counts.append(table + u'=' + query.value(0).toString());
            }
            return counts;
        };
        const QStringList before = snapshot();
        // The sorted file list is compared afterwards. It must not be empty, since two empty lists
        // would match however the files fared.
        const QStringList files = QDir(shopDir + u"/Files"_s).entryList(QDir::Files, QDir::Name);
        ASSERT_FALSE(files.isEmpty());

        // The log window collects what the maintenance writes. Its text is printed only when the
        // modal check fails.
        core::TFLogWindow log;
        // Passes the open database, the shop folder and the log window to both commands.
        core::MaintenanceContext context{nullptr, db, shopDir, &log, {}};
        core::AOptimizeDataRunExecute(context);
        EXPECT_TRUE(core::ARepeatTablesExecute(context));

        // The responder records dialogs and messages. There must be no modal at all, and the
        // completion notice must be the only message.
        EXPECT_TRUE(responder().modals().isEmpty()) << log.text().toStdString();
        EXPECT_EQ(responder().messageTexts(), (QStringList{u"Оптимизация данных завершена!"_s}));
        // Equal counts and an equal file list mean the optimisation and the table check removed
        // nothing.
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(QDir(shopDir + u"/Files"_s).entryList(QDir::Files, QDir::Name), files);
    }
    core::db::closeShopDatabase(connection);
}

} // namespace

namespace {

// A new user finds every catalogue feature with data to try, and pictures
// formed again from their records keep a white background.
TEST(SampleShopTest, EveryCatalogueFeatureHasDataToTry)
{
    // This test only reads, so the database is opened inside the written folder without a copy.
    const QString dataDir = testsupport::freshDir(u"sample-features"_s);
    sample::writeSampleShop(dataDir);
    const QString connection = u"sample-features"_s;
    {
        QSqlDatabase db =
            core::db::openShopDatabase(core::db::shopDatabaseFile(dataDir + u"/DBSample"_s), connection);
        // Returns the first column of the first row, or -1 when there is none. A failed query is
        // also reported with its SQL, so -1 fails both EXPECT_GT(…, 0) and EXPECT_EQ(…, 0).
        const auto count = [&](const QString &sql) {
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
            return query.next() ? query.value(0).toInt() : -1;
        };
        // Each query counts the rows that one catalogue feature needs in order to show something.
        // Every count must be above zero.
        const QString filled[] = {
            u"SELECT count(*) FROM info WHERE isfolder = 0 AND id IN (SELECT info_id FROM info_value)"_s,
            u"SELECT count(*) FROM store_info"_s,
            u"SELECT count(*) FROM store_add WHERE code <> ''"_s,
            u"SELECT count(*) FROM store_param"_s,
            u"SELECT count(*) FROM discount WHERE isfolder = 0 AND category_id IN (SELECT id FROM category)"_s,
            u"SELECT count(*) FROM store_disc"_s,
            u"SELECT count(*) FROM conf_unit WHERE id IN (SELECT conf_unit_id FROM conf_store)"_s,
            u"SELECT count(*) FROM conf_topic"_s,
            u"SELECT count(*) FROM store WHERE conf_id IN (SELECT id FROM conf)"_s,
            u"SELECT count(*) FROM adv_store"_s,
            u"SELECT count(*) FROM topic_adv"_s,
            u"SELECT count(*) FROM store_adv"_s,
            u"SELECT count(*) FROM client_field_set WHERE client_field_id IN "
            u"(SELECT id FROM client_field WHERE isfolder = 0)"_s,
            u"SELECT count(*) FROM manager WHERE pass <> ''"_s,
        };
        for (const QString &sql : filled)
            EXPECT_GT(count(sql), 0) << sql.toStdString();
        // No password in the clear: each manager's refers to the secret store.
        QSqlQuery managers(db);
        // ASSERT stops the test here, so the loop never reads from a query that failed.
        ASSERT_TRUE(managers.exec(u"SELECT pass FROM manager"_s));
        while (managers.next())
            EXPECT_TRUE(core::passwords::isPasswordReference(managers.value(0).toString()))
                << managers.value(0).toString().toStdString();
        // Orders name the delivery variant and payment method whose ids they
        // carry; a new order has its code until the storefront gives one.
        for (const QString &sql :
             {u"SELECT count(*) FROM archive_order AS o LEFT JOIN delivery AS d ON d.id = o.deliv_id "
              u"WHERE d.isfolder IS NOT 0 OR d.name IS NOT o.deliv_name"_s,
              u"SELECT count(*) FROM archive_order AS o LEFT JOIN payment AS p ON p.id = o.payment_id "
              u"WHERE p.isfolder IS NOT 0 OR p.name IS NOT o.payment_name"_s,
              u"SELECT count(*) FROM draft_order AS o LEFT JOIN delivery AS d ON d.id = o.deliv_id "
              u"WHERE d.name IS NOT o.deliv_name"_s,
              u"SELECT count(*) FROM draft_order WHERE COALESCE(code, '') = ''"_s})
            EXPECT_EQ(count(sql), 0) << sql.toStdString();
        // One characteristic with two values of one goods.
        EXPECT_GT(count(u"SELECT count(*) FROM (SELECT store_id FROM store_info GROUP BY store_id, info_id "
                        u"HAVING count(*) > 1)"_s),
                  0);
        // IS NOT also counts a NULL color_back, so an icon with no background colour fails as
        // well.
        EXPECT_EQ(count(u"SELECT count(*) FROM icons WHERE color_back IS NOT 16777215"_s), 0);
    }
    core::db::closeShopDatabase(connection);
}

} // namespace
