/*
 * Clears what a killed run left in a shop. Each folder is listed once and its names are tested;
 * only regular files, not symbolic links, are removed. The backup scratch folders in the per-user
 * temp folder are then deleted whole, and every count adds to one total.
 */
#include "core/maintenance/KillLeftovers.h"

#include "core/maintenance/ShopBackup.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

using namespace Qt::StringLiterals;

namespace core::maintenance {

namespace {

// libzip names its temporary file after the archive with six random characters.
bool isZipTemporary(const QString &name)
{
    // "shop.zip.a1B2c3" matches. "shop.zip" and "shop.zip.tmp" do not, since exactly six letters
    // or digits must follow.
    static const QRegularExpression pattern(u"^.+\\.zip\\.[A-Za-z0-9]{6}$"_s, QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

int removeMatching(const QString &folder, const std::function<bool(const QString &)> &matches)
{
    int removed = 0;
    const QDir dir(folder);
    // A missing folder lists nothing and adds 0.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (matches(name) && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

} // namespace

int removeKillLeftovers(const QString &shopDir)
{
    // A missing shop folder returns 0 before the per-user temp folder is looked at.
    if (shopDir.isEmpty() || !QFileInfo(shopDir).isDir())
        return 0;
    int removed = removeMatching(shopDir + u"/Files"_s, [](const QString &name) { return name.endsWith(u".part"_s); });
    removed += removeMatching(shopDir + u"/Temp"_s, isZipTemporary);
    removed += removeMatching(shopDir, isZipTemporary);
    const QDir temp(platform::Paths::userTempDir());
    for (const QString &name : temp.entryList({kBackupScratchPrefix + u"*"_s}, QDir::Dirs | QDir::NoSymLinks
                                                                                     | QDir::NoDotAndDotDot)) {
        // Each scratch folder counts as one, whatever it held. A folder that could not be fully
        // removed is not counted.
        if (QDir(temp.filePath(name)).removeRecursively())
            ++removed;
    }
    return removed;
}

} // namespace core::maintenance
