#include "core/maintenance/ShopRestore.h"

#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "platform/Failure.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QUuid>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

using namespace Qt::StringLiterals;

namespace core::maintenance {

namespace {

std::atomic<bool> g_exchangeDisabled{false};
std::function<qint64(const QString &)> g_freeSpace;

// Room left free on the disk beyond what the unpacked archive takes.
constexpr qint64 kRestoreDiskReserve = 64 * 1024 * 1024;

qint64 freeSpaceOf(const QString &folder)
{
    if (g_freeSpace)
        return g_freeSpace(folder);
    QStorageInfo storage(folder);
    storage.refresh();
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

// The folder the restore works on. A shop folder that is a symbolic link is
// restored where the link points: exchanging or removing the link itself
// would turn it into a folder and reach the target through the old one.
QString resolvedShopFolder(const QString &shopDir)
{
    QString path = QDir::cleanPath(QFileInfo(shopDir).absoluteFilePath());
    for (int depth = 0; depth < 32; ++depth) {
        const QFileInfo info(path);
        if (!info.isSymLink())
            return path;
        path = QDir::cleanPath(info.symLinkTarget());
    }
    throw platform::Failure(u"Папка магазина "_s + QDir::toNativeSeparators(shopDir)
                            + u" - символическая ссылка, которая ведет по кругу."_s);
}

// Shop data is its owner's only, whatever the umask made of the unpacked
// files and new folders: folders 0700, files keep only their owner's bits.
// Links are neither followed nor changed.
void closeToOthers(const QString &folder)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QByteArray path = QFile::encodeName(it.next());
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || S_ISLNK(st.st_mode))
            continue;
        ::chmod(path.constData(), S_ISDIR(st.st_mode) ? 0700 : (st.st_mode & 0700));
    }
}

// The folders whose own files the restore replaces; their sub-folders stay.
bool replacedByRestore(const QString &relative)
{
    const qsizetype slash = relative.indexOf(u'/');
    if (slash < 0 || relative.indexOf(u'/', slash + 1) >= 0)
        return false;
    const QString folder = relative.left(slash);
    return folder == u"Tables"_s || folder == u"Files"_s || folder == u"Temp"_s;
}

// Removes a folder tree with the directory-relative calls: tens of thousands
// of pictures go in a fraction of what a path-by-path removal takes.
bool removeTreeAt(int parent, const char *name)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        if (::unlinkat(fd, entry->d_name, 0) == 0)
            continue;
        if (errno == EISDIR || errno == EPERM)
            ok = removeTreeAt(fd, entry->d_name) && ok;
        else
            ok = false;
    }
    ::closedir(dir);
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 && ok;
}

void removeFolder(const QString &path)
{
    if (path.isEmpty())
        return;
    // A link goes as a link: what it points at is never entered.
    if (QFileInfo(path).isSymLink()) {
        QFile::remove(path);
        return;
    }
    if (!QFileInfo(path).isDir())
        return;
    if (!removeTreeAt(AT_FDCWD, QFile::encodeName(QDir::cleanPath(path)).constData()))
        QDir(path).removeRecursively(); // what the quick way left (a file it could not remove)
}

[[noreturn]] void refuse(const QString &message)
{
    throw platform::Failure(message);
}

// Opens the restored database on a connection of its own and checks what the
// start-up will need of it.
void checkDatabase(const QString &file, const RestoreCheck &check)
{
    if (!QFileInfo(file).isFile())
        refuse(badRestoreArchiveMessage());
    const QString connection = u"restore-check-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString version;
    bool usable = false;
    try {
        {
            QSqlDatabase db = db::openShopDatabase(file, connection);
            QSqlQuery quick = db::runSql(db, u"PRAGMA quick_check"_s);
            usable = quick.next() && quick.value(0).toString() == u"ok"_s;
            quick.finish();
            if (usable && db::tableExists(db, u"shop_values"_s)) {
                QSqlQuery q = db::runSql(db, u"SELECT key_value FROM shop_values WHERE key_name = 'main_version'"_s);
                version = q.next() ? q.value(0).toString() : QString();
            } else {
                usable = false;
            }
        }
        db::closeShopDatabase(connection);
    } catch (const platform::Failure &) {
        db::closeShopDatabase(connection);
        usable = false;
    }
    if (!usable)
        refuse(badRestoreArchiveMessage());
    if (version != check.versionText && !check.acceptedVersions.contains(version))
        refuse(check.versionMessage ? check.versionMessage(version) : badRestoreArchiveMessage());
}

// Adds the shop's files that the restore keeps, where the archive has none.
void addKeptFiles(const QString &shopDir, const QString &staging)
{
    const QDir shop(shopDir);
    QDirIterator it(shopDir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = shop.relativeFilePath(info.filePath());
        const QString target = staging + u'/' + relative;
        if (info.isDir() && !info.isSymLink()) {
            if (!QDir().mkpath(target))
                throw platform::Failure(u"Не удалось создать папку "_s + QDir::toNativeSeparators(target));
            continue;
        }
        if (replacedByRestore(relative) || QFileInfo(target).exists() || QFileInfo(target).isSymLink())
            continue;
        QDir().mkpath(QFileInfo(target).path());
        if (info.isSymLink()) {
            if (!QFile::link(info.symLinkTarget(), target))
                throw platform::Failure(u"Не удалось скопировать файл "_s + QDir::toNativeSeparators(info.filePath()));
            continue;
        }
        // A hard link costs neither time nor space; another disk gets a copy.
        if (::link(QFile::encodeName(info.filePath()).constData(), QFile::encodeName(target).constData()) == 0)
            continue;
        if (!QFile::copy(info.filePath(), target))
            throw platform::Failure(u"Не удалось скопировать файл "_s + QDir::toNativeSeparators(info.filePath()));
    }
}

// The restored database reaches the disk before the old shop is given up.
// The other files are left to the system's write-back: flushing thousands of
// pictures one by one (or the whole file system) costs many times the restore.
void flushFile(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        throw platform::Failure(u"Не удалось записать на диск файл "_s + QDir::toNativeSeparators(path));
}

bool exchangeAtomically(const QString &a, const QString &b)
{
    if (g_exchangeDisabled)
        return false;
#ifdef SYS_renameat2
    return ::syscall(SYS_renameat2, AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD,
                     QFile::encodeName(b).constData(), RENAME_EXCHANGE)
           == 0;
#else
    return false;
#endif
}

bool renamePath(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

QString badRestoreArchiveMessage()
{
    return u"Архив неверного формата или не может быть прочитан!"_s;
}

QString restoreStagingFolder(const QString &shopDir)
{
    return resolvedShopFolder(shopDir) + u".restore"_s;
}

QString restoreOldFolder(const QString &shopDir)
{
    return resolvedShopFolder(shopDir) + u".restore-old"_s;
}

void setRestoreFreeSpaceProbe(std::function<qint64(const QString &folder)> probe)
{
    g_freeSpace = std::move(probe);
}

QString stageShopRestore(const QString &archivePath, const QString &shopDirGiven, const RestoreCheck &check,
                         const platform::Progress &progress)
{
    const QString shopDir = resolvedShopFolder(shopDirGiven);
    const QString staging = restoreStagingFolder(shopDir);
    removeFolder(staging); // left by a restore that did not finish
    std::optional<platform::Zip::Reader> archive;
    try {
        archive.emplace(platform::Zip::Reader::fromFile(archivePath));
    } catch (const platform::Failure &) {
        refuse(badRestoreArchiveMessage());
    }
    // The room the unpacked archive needs is known before a byte is written:
    // a disk that is too small is said so, and the archive is not blamed.
    qint64 needed = 0;
    for (const platform::Zip::EntryInfo &entry : archive->entries())
        needed += qMax<qint64>(0, entry.size);
    const qint64 available = freeSpaceOf(QFileInfo(staging).path());
    if (available >= 0 && needed + kRestoreDiskReserve > available)
        refuse(u"Недостаточно места на диске для восстановления: архив занимает %1 МБ, на диске свободно %2 МБ."_s
                   .arg((needed + kRestoreDiskReserve + 1024 * 1024 - 1) / (1024 * 1024))
                   .arg(available / (1024 * 1024)));
    try {
        try {
            // The reader checks every name before writing and reads every entry.
            archive->extractTo(staging, platform::progressPart(progress, 0, 80, 100),
                               platform::Zip::Reader::Sync::ByCaller);
        } catch (const platform::Zip::WriteFailed &failure) {
            refuse(u"Не удалось распаковать архив: "_s + failure.message());
        } catch (const platform::Failure &) {
            refuse(badRestoreArchiveMessage());
        }
        checkDatabase(db::shopDatabaseFile(staging), check);
        platform::report(progress, 90, 100);
        addKeptFiles(shopDir, staging);
        closeToOthers(staging);
        // The restored folder keeps the mode of the folder it replaces.
        struct stat st;
        if (::stat(QFile::encodeName(shopDir).constData(), &st) == 0)
            ::chmod(QFile::encodeName(staging).constData(), st.st_mode & 07777);
        flushFile(db::shopDatabaseFile(staging), O_RDONLY);
        flushFile(staging + u"/Tables"_s, O_RDONLY | O_DIRECTORY);
        platform::report(progress, 100, 100);
    } catch (...) {
        removeFolder(staging);
        throw;
    }
    return staging;
}

void setAtomicExchangeDisabled(bool disabled)
{
    g_exchangeDisabled = disabled;
}

void exchangeShopFolder(const QString &shopDir, const QString &stagingFolder)
{
    const QString shop = resolvedShopFolder(shopDir);
    const QString old = restoreOldFolder(shop);
    removeFolder(old); // left by an earlier restore
    if (exchangeAtomically(stagingFolder, shop)) {
        // The staging path now holds the old shop; it goes where the old folder is kept.
        if (!renamePath(stagingFolder, old))
            removeFolder(stagingFolder);
        return;
    }
    // Two renames: a crash between them leaves the shop folder missing and the
    // old one beside it, which the next opening puts back.
    if (!renamePath(shop, old))
        throw platform::Failure(u"Не удалось заменить папку магазина "_s + QDir::toNativeSeparators(shop) + u": "_s
                                + QString::fromLocal8Bit(strerror(errno)));
    if (!renamePath(stagingFolder, shop)) {
        const QString detail = QString::fromLocal8Bit(strerror(errno));
        renamePath(old, shop);
        throw platform::Failure(u"Не удалось заменить папку магазина "_s + QDir::toNativeSeparators(shop) + u": "_s
                                + detail);
    }
}

bool removeOldShopFolder(const QString &shopDir, int maxEntries)
{
    const QString old = restoreOldFolder(shopDir);
    const QFileInfo info(old);
    if (info.isSymLink()) {
        QFile::remove(old); // a link is removed, never what it points at
        return true;
    }
    if (!info.isDir())
        return true;
    int tried = 0;
    int removed = 0;
    // Files first, deepest folders last: each step leaves a smaller tree.
    // Links inside are removed as links; the walk does not follow them.
    QDirIterator files(old, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext() && tried < maxEntries) {
        if (QFile::remove(files.next()))
            ++removed;
        ++tried;
    }
    if (tried < maxEntries)
        removeFolder(old); // only empty folders are left
    // A step that removed nothing will not do better next time: what is left
    // stays for the next opening rather than keep the caller turning.
    return !QFileInfo(old).isDir() || removed == 0;
}

void recoverInterruptedRestore(const QString &shopDir)
{
    if (shopDir.isEmpty())
        return;
    QString shop;
    try {
        shop = resolvedShopFolder(shopDir);
    } catch (const platform::Failure &) {
        return; // the opening reports the folder it cannot use
    }
    const QString old = restoreOldFolder(shop);
    if (QFileInfo(old).isDir()) {
        if (!QFileInfo::exists(shop))
            renamePath(old, shop); // the restore stopped between its two renames
        else
            removeFolder(old); // the restore finished but for the clean-up
    }
    removeFolder(restoreStagingFolder(shop));
}

} // namespace core::maintenance
