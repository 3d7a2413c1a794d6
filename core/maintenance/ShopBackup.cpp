#include "core/maintenance/ShopBackup.h"

#include "core/shopdb/ShopDatabase.h"
#include "core/sql/RawStatement.h"
#include "platform/Failure.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace core::maintenance {

namespace {

const QString kShopIni = u"Shop.ini"_s;

QStringList filesIn(const QString &shopDir, const QString &folder)
{
    const QDir dir(folder.isEmpty() ? shopDir : shopDir + u'/' + folder);
    QStringList names;
    const QString prefix = folder.isEmpty() ? QString() : folder + u'/';
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
        names.append(prefix + name);
    return names;
}

void filesBelow(const QString &shopDir, const QString &folder, QStringList &names)
{
    names.append(filesIn(shopDir, folder));
    const QDir dir(shopDir + u'/' + folder);
    for (const QString &sub :
         dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name))
        filesBelow(shopDir, folder + u'/' + sub, names);
}

bool leftOutOfTables(const QString &name)
{
    const QString file = name.section(u'/', -1);
    // The database goes in as a snapshot; the upload's snapshot tables and
    // SQLite's journals are no part of a backup.
    return name == kBackupDatabaseEntry || file.startsWith(u"z_"_s, Qt::CaseInsensitive)
           || file.endsWith(u"-journal"_s) || file.endsWith(u"-wal"_s) || file.endsWith(u"-shm"_s);
}

// The database as it is now, through the open connection: other connections
// cannot read the file (the shop holds it exclusively), and a copy of the file
// could catch a transaction half written.
void snapshotDatabase(const QSqlDatabase &db, const QString &target, const platform::Progress &progress)
{
    sqlite3 *source = core::db::sqliteHandle(db);
    sqlite3 *copy = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(target).constData(), &copy,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString detail = QString::fromUtf8(sqlite3_errmsg(copy));
        sqlite3_close(copy);
        throw platform::Failure(u"Не удалось создать копию базы данных: "_s + detail);
    }
    sqlite3_backup *backup = sqlite3_backup_init(copy, "main", source, "main");
    if (!backup) {
        const QString detail = QString::fromUtf8(sqlite3_errmsg(copy));
        sqlite3_close(copy);
        throw platform::Failure(u"Не удалось создать копию базы данных: "_s + detail);
    }
    int rc = SQLITE_OK;
    // Step by step, so the gauge moves while a large database is copied.
    while ((rc = sqlite3_backup_step(backup, 4096)) == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        const int total = sqlite3_backup_pagecount(backup);
        if (total > 0)
            platform::report(progress, total - sqlite3_backup_remaining(backup), total);
    }
    sqlite3_backup_finish(backup);
    const QString detail = QString::fromUtf8(sqlite3_errmsg(copy));
    sqlite3_close(copy);
    if (rc != SQLITE_DONE)
        throw platform::Failure(u"Не удалось создать копию базы данных: "_s + detail);
}

} // namespace

QString proposedBackupName(const QDate &today)
{
    return u"Local_"_s + today.toString(u"yyyy_MM_dd"_s) + u".zip"_s;
}

QString proposedBackupPath(const QString &shopDir, const QDate &today)
{
    const QString shop = QFileInfo(shopDir).absoluteFilePath();
    const auto inside = [&shop](const QString &folder) {
        const QString f = QFileInfo(folder).absoluteFilePath();
        return f == shop || f.startsWith(shop + u'/');
    };
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || inside(folder))
        folder = QFileInfo(shop).path();
    return QDir(folder).filePath(proposedBackupName(today));
}

bool isShopBackupArchive(const QString &file)
{
    if (!file.endsWith(u".zip"_s, Qt::CaseInsensitive))
        return false;
    try {
        return platform::Zip::Reader::fromFile(file).contains(kBackupDatabaseEntry.toString());
    } catch (const platform::Failure &) {
        return false;
    }
}

QStringList backupFileNames(const QString &shopDir, BackupKind kind, const QString &archivePath)
{
    const QString self = archivePath.isEmpty() ? QString() : QFileInfo(archivePath).absoluteFilePath();
    QStringList names;
    // A backup never holds itself, nor an earlier backup left in the shop
    // folder: each would otherwise hold all the ones before it.
    for (const QString &name : filesIn(shopDir, {})) {
        const QString path = QFileInfo(shopDir + u'/' + name).absoluteFilePath();
        if (path != self && !isShopBackupArchive(path))
            names.append(name);
    }
    for (const QString &folder : {u"FR"_s, u"Templates"_s, u"XLReport"_s})
        filesBelow(shopDir, folder, names);
    for (const QString &name : filesIn(shopDir, u"Tables"_s))
        if (!leftOutOfTables(name))
            names.append(name);
    if (kind == BackupKind::WithFiles)
        names.append(filesIn(shopDir, u"Files"_s));
    return names;
}

void makeShopBackup(const QSqlDatabase &db, const QString &shopDir, const QString &archivePath,
                    BackupKind kind, const platform::Progress &progress)
{
    // The snapshot holds the shop's data: it is made in the programs' own
    // private "Temp", not in the system's shared temporary folder.
    QTemporaryDir scratch(platform::Paths::userTempDir() + u'/' + kBackupScratchPrefix + u"XXXXXX"_s);
    if (!scratch.isValid())
        throw platform::Failure(u"Не удалось создать временную папку: "_s + scratch.errorString());
    const QString snapshot = scratch.filePath(u"shop.db"_s);
    // The snapshot takes the first tenth of the gauge, the archive the rest.
    snapshotDatabase(db, snapshot, platform::progressPart(progress, 0, 10, 100));

    // The archived settings say the shop was closed properly: a shop restored
    // from it opens without the repair question. The live file keeps "Login",
    // so a crash meanwhile still leads to the question.
    QByteArray shopIni;
    const QString liveIni = shopDir + u'/' + kShopIni;
    if (QFileInfo::exists(liveIni)) {
        const QString copy = scratch.filePath(kShopIni);
        if (!QFile::copy(liveIni, copy))
            throw platform::Failure(u"Не удалось прочитать файл "_s + QDir::toNativeSeparators(liveIni));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        platform::IniFile(copy).write(u"System"_s, u"Status"_s, u"Logout"_s);
        QFile file(copy);
        if (!file.open(QIODevice::ReadOnly))
            throw platform::Failure(u"Не удалось прочитать файл "_s + QDir::toNativeSeparators(copy));
        shopIni = file.readAll();
    }

    platform::Zip::Writer writer(archivePath, platform::Zip::Writer::Access::OwnerOnly);
    for (const QString &name : backupFileNames(shopDir, kind, archivePath)) {
        if (name == kShopIni)
            writer.addData(name, shopIni, QFileInfo(liveIni).lastModified());
        else
            writer.addFile(name, shopDir + u'/' + name);
    }
    writer.addFile(kBackupDatabaseEntry.toString(), snapshot);
    writer.setProgress(platform::progressPart(progress, 10, 100, 100));
    writer.finish();
}

} // namespace core::maintenance
