// The sample shop the program ships, as the writer makes it.
#include "core/shell/ui/MaintenanceCommands.h"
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
    const QString dataDir = testsupport::freshDir(u"sample-data"_s);
    sample::writeSampleShop(dataDir);
    const QString shopDir = testsupport::freshDir(u"sample-shop"_s);
    ASSERT_TRUE(core::copyDirectory(dataDir + u"/DBSample"_s, shopDir));
    const QString connection = u"sample-maintenance"_s;
    {
        QSqlDatabase db = core::db::openShopDatabase(core::db::shopDatabaseFile(shopDir), connection);
        const auto snapshot = [&] {
            QStringList counts;
            for (const QString &table : core::db::existingTableNames(db)) {
                QSqlQuery query(db);
                query.exec(u"SELECT count(*) FROM \""_s + table + u'"');
                query.next();
                counts.append(table + u'=' + query.value(0).toString());
            }
            return counts;
        };
        const QStringList before = snapshot();
        const QStringList files = QDir(shopDir + u"/Files"_s).entryList(QDir::Files, QDir::Name);
        ASSERT_FALSE(files.isEmpty());

        TFLogWindow log;
        core::MaintenanceContext context{nullptr, db, shopDir, &log, {}};
        core::AOptimizeDataRunExecute(context);
        EXPECT_TRUE(core::ARepeatTablesExecute(context));

        EXPECT_TRUE(responder().modals().isEmpty()) << log.text().toStdString();
        EXPECT_EQ(responder().messageTexts(), (QStringList{u"Оптимизация данных завершена!"_s}));
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(QDir(shopDir + u"/Files"_s).entryList(QDir::Files, QDir::Name), files);
    }
    core::db::closeShopDatabase(connection);
}

} // namespace
