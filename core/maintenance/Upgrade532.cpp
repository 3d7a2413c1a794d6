/*
 * Upgrades a shop database stamped 5.3.2 to 5.4.0, then brings the shop's files in line. The
 * statements come from upgrade532To540Sql, whose ADD COLUMN types are read from the shop table
 * definitions, and run in one transaction that also checks the version. Only after the commit do
 * the file steps run: two files are deleted, the data folder's FR and Templates trees are merged
 * in through copyFolderAsking and copyReplacing, and Default.css becomes HTMLStyle.css. File
 * failures are gathered in the report, not thrown.
 */
#include "core/maintenance/Upgrade532.h"

#include "core/shopdb/ShopTables.h"
#include "core/sql/SchemaSql.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace core {
namespace {

// ALTER TABLE ... ADD COLUMN with the column's type from the table definition,
// so an upgraded table holds exactly what a newly created one holds.
QString addColumn(QLatin1String table, QLatin1String column)
{
    // The column is looked up in the shop table definitions, so its definition SQL comes from the
    // same place a new table's does; the assertion catches a name missing there in debug builds.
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

// A missing main_version row gives an empty string, which never equals the upgradable version, so
// the upgrade is refused.
QString databaseVersion(const QSqlDatabase &db)
{
    QSqlQuery query = db::runSql(db, u"SELECT key_value FROM shop_values WHERE key_name = 'main_version'"_s);
    return query.next() ? query.value(0).toString() : QString();
}

} // namespace

QStringList upgrade532To540Sql()
{
    // Order matters: the topic columns exist before the UPDATE that fills select_name and
    // select_dir_name, and the version is stamped by the last statement.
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

namespace {

bool sameContent(const QString &a, const QString &b)
{
    QFile first(a);
    QFile second(b);
    // Sizes are compared before either file is opened, so files of different lengths are never
    // read; a file that cannot be opened counts as different.
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    // Reads both in 64 KiB chunks; since the sizes are equal, the second file ends with the first.
    while (!first.atEnd()) {
        if (first.read(1 << 16) != second.read(1 << 16))
            return false;
    }
    return true;
}

// Copies through a temporary name, so a failed copy never leaves a truncated
// file where the shop's own one was.
bool copyReplacing(const QString &source, const QString &target)
{
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    // A stale .part from an earlier attempt is removed first, because QFile::copy does not
    // overwrite an existing file.
    const QString part = target + u".part"_s;
    QFile::remove(part);
    if (!QFile::copy(source, part))
        return false;
    // QFile::rename does not replace an existing file either, so the old target goes just before
    // the rename; on either failure the .part copy is removed.
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        QFile::remove(part);
        return false;
    }
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

// Adds the data folder's files to the shop's folder, asking before any file
// the shop has with another content is replaced. Returns the files that could
// not be written, relative to the shop folder.
QStringList copyFolderAsking(const QString &folder, const QDir &data, const QDir &shop,
                             const ReplaceFilesQuestion &replace)
{
    // Walks the data folder's tree, hidden entries included, sorting each file into missing
    // (copied without asking) or differing (copied only when the question agrees).
    const QDir from(data.filePath(folder));
    const QDir to(shop.filePath(folder));
    QStringList failed;
    QStringList missing;
    QStringList differing;
    QDirIterator it(from.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = from.relativeFilePath(it.filePath());
        const QFileInfo target(to.filePath(relative));
        // Subfolders are made during the walk, before any question is asked.
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target.filePath()))
                failed.append(folder + u'/' + relative);
        } else if (!target.exists()) {
            missing.append(relative);
        } else if (!target.isFile() || !sameContent(it.filePath(), target.filePath())) {
            differing.append(relative);
        }
    }
    std::sort(differing.begin(), differing.end());
    QStringList toCopy = missing;
    // With no question set, or a false answer, every differing file keeps the shop's content;
    // nothing is asked when nothing differs.
    if (!differing.isEmpty() && replace && replace(folder, differing))
        toCopy += differing;
    for (const QString &relative : std::as_const(toCopy)) {
        // Failures are recorded as folder/relative, for example "Templates/a/b.html", so each
        // report entry is relative to the shop folder.
        if (!copyReplacing(from.filePath(relative), to.filePath(relative)))
            failed.append(folder + u'/' + relative);
    }
    return failed;
}

} // namespace

UpgradeFileReport UpgradeDatabase532To540(const QSqlDatabase &db, const QString &shopDir, const QString &dataDir,
                                          const ReplaceFilesQuestion &replace)
{
    {
        // The transaction lives in its own block, so its guard is gone before any file is touched.
        db::Transaction transaction(db);
        const QString version = databaseVersion(db);
        // A database stamped 5.3.1, for example, throws with v5.3.1 and 5.4.0 in the message
        // before any statement runs.
        if (version != kUpgradableVersion) {
            throw platform::Failure(u"База данных магазина (v%1) не может быть обновлена до версии %2."_s.arg(
                version, kUpgradedVersion));
        }
        // Each statement is finished before the next; a throw leaves the block before the commit
        // is reached.
        for (const QString &sql : upgrade532To540Sql())
            db::runSql(db, sql).finish();
        transaction.commit();
    }

    // The database is upgraded for good now: what fails from here on is
    // reported, and the rest still runs.
    UpgradeFileReport report;
    const QDir shop(shopDir);
    const QDir data(dataDir);
    // A file already absent is not a failure; only one that exists and cannot be removed is
    // reported, by its bare name.
    for (const QString &name : {u"ImportConfig.xml"_s, u"ArchiveOrders.ini"_s}) {
        if (QFileInfo::exists(shop.filePath(name)) && !QFile::remove(shop.filePath(name)))
            report.failed.append(name);
    }
    for (const QString &folder : {u"FR"_s, u"Templates"_s}) {
        if (QFileInfo(data.filePath(folder)).isDir())
            report.failed += copyFolderAsking(folder, data, shop, replace);
    }
    QFile source(data.filePath(u"Default.css"_s));
    if (source.exists()) {
        // Written whole or not at all: the shop never keeps half a style sheet.
        QSaveFile target(shop.filePath(u"HTMLStyle.css"_s));
        // A failed open, a short write or a failed commit lists HTMLStyle.css in the report.
        if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly) ||
            target.write(source.readAll()) != source.size() || !platform::commitSaveFile(target))
            report.failed.append(u"HTMLStyle.css"_s);
    }
    return report;
}

} // namespace core
