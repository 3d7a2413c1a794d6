#include "core/maintenance/Upgrade532.h"

#include "core/shopdb/ShopFolder.h"
#include "core/sql/SchemaSql.h"
#include "core/shopdb/ShopTables.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace core {
namespace {

// ALTER TABLE ... ADD COLUMN with the column's type from the table definition,
// so an upgraded table holds exactly what a newly created one holds.
QString addColumn(QLatin1String table, QLatin1String column)
{
    const db::TableDef *def = db::findShopTable(QString(table));
    const db::ColumnDef *col = def ? def->column(QString(column)) : nullptr;
    Q_ASSERT(col);
    return u"ALTER TABLE "_s + db::quoteIdentifier(table) + u" ADD COLUMN "_s + db::columnDefinitionSql(*col);
}

QString dropColumn(QLatin1String table, QLatin1String column)
{
    return u"ALTER TABLE "_s + db::quoteIdentifier(table) + u" DROP COLUMN "_s + db::quoteIdentifier(column);
}

using L = QLatin1String;

QString databaseVersion(const QSqlDatabase &db)
{
    QSqlQuery query = db::runSql(db, u"SELECT key_value FROM shop_values WHERE key_name = 'main_version'"_s);
    return query.next() ? query.value(0).toString() : QString();
}

} // namespace

QStringList upgrade532To540Sql()
{
    return {
        addColumn(L("topic"), L("select_name")),
        addColumn(L("topic"), L("select_place_type")),
        addColumn(L("topic"), L("select_dir_name")),
        addColumn(L("topic"), L("cache_how_goods")),
        addColumn(L("filters"), L("name")),
        addColumn(L("info"), L("descr")),
        addColumn(L("store"), L("provider_id")),
        addColumn(L("store"), L("prov_price")),
        addColumn(L("store"), L("pprice_curr_id")),
        u"INSERT INTO \"values\" (key_name, key_value) VALUES ('provider_pos', 0)"_s,
        dropColumn(L("shop_values"), L("area")),
        u"INSERT INTO shop_values (key_name, key_value) VALUES ('main_disc_type', 'True')"_s,
        u"DELETE FROM shop_values WHERE key_name = 'main_real_store'"_s,
        u"UPDATE topic SET select_name = 'Подбор товаров по характеристикам', select_dir_name = 'select'"_s,
        addColumn(L("archive_order"), L("send_note")),
        addColumn(L("archive_order"), L("send_email")),
        dropColumn(L("archive_order"), L("group_id")),
        dropColumn(L("archive_order"), L("payment_mult")),
        addColumn(L("archive_order"), L("update_time")),
        addColumn(L("archive_basket"), L("prov_price")),
        addColumn(L("archive_basket"), L("provider_id")),
        addColumn(L("archive_basket"), L("tax")),
        addColumn(L("archive_basket"), L("inside_disc")),
        dropColumn(L("archive_basket"), L("disc_proc")),
        dropColumn(L("archive_basket"), L("disc_suma")),
        dropColumn(L("archive_client_field"), L("client_id")),
        addColumn(L("archive_client_field"), L("tab_name")),
        u"INSERT INTO shop_values (key_name, key_value) VALUES ('main_se_lock', 'bot slurp spider')"_s,
        u"INSERT INTO shop_values (key_name, key_value) VALUES ('main_ip_lock', '')"_s,
        u"UPDATE shop_values SET key_value = '"_s + kUpgradedVersion + u"' WHERE key_name = 'main_version'"_s,
    };
}

QString upgradeQuestion(const QString &versionText)
{
    return QStringLiteral("База данных магазина может быть обновлена до версии %1. \r\rВнимание! Обновление "
                          "базы данных НЕОБРАТИМО, поэтому сделайте резервную копию базы данных!\r\r"
                          "Обновить базу данных?")
        .arg(versionText);
}

void UpgradeDatabase532To540(const QSqlDatabase &db, const QString &shopDir, const QString &dataDir)
{
    {
        db::Transaction transaction(db);
        const QString version = databaseVersion(db);
        if (version != kUpgradableVersion) {
            throw platform::Failure(u"База данных магазина (v%1) не может быть обновлена до версии %2."_s.arg(
                version, kUpgradedVersion));
        }
        for (const QString &sql : upgrade532To540Sql())
            db::runSql(db, sql).finish();
        transaction.commit();
    }

    const QDir shop(shopDir);
    const QDir data(dataDir);
    QFile::remove(shop.filePath(u"ImportConfig.xml"_s));
    QFile::remove(shop.filePath(u"ArchiveOrders.ini"_s));
    for (const QString &folder : {u"FR"_s, u"Templates"_s}) {
        if (QFileInfo(data.filePath(folder)).isDir())
            copyDirectory(data.filePath(folder), shop.filePath(folder));
    }
    const QString css = data.filePath(u"Default.css"_s);
    QFile source(css);
    if (source.open(QIODevice::ReadOnly)) {
        // Written whole or not at all: the shop never keeps half a style sheet.
        QSaveFile target(shop.filePath(u"HTMLStyle.css"_s));
        if (target.open(QIODevice::WriteOnly)) {
            target.write(source.readAll());
            target.commit();
        }
    }
}

} // namespace core
