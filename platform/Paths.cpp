#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <mutex>

using namespace Qt::StringLiterals;

namespace platform::Paths {
namespace {

QString &dataDirOverride()
{
    static QString dir;
    return dir;
}

constexpr QFileDevice::Permissions kOwnerDir =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Only the group's and others' bits matter here (Qt reports the owner's
// twice, as owner and as "user").
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteOther | QFileDevice::ExeOther;

// The folders this run has already made its own. The request channel asks for
// them on every request, and making one private takes several look-ups on the
// disk: once made, only its presence is looked at again.
struct OwnFolders
{
    std::mutex lock;
    QSet<QString> made;
};

OwnFolders &ownFolders()
{
    static OwnFolders folders;
    return folders;
}

// A folder that is the programs' own from top to bottom: created private, and
// closed again when found open (a folder made by an older run).
QString ownFolder(const QString &path)
{
    OwnFolders &folders = ownFolders();
    {
        const std::lock_guard guard(folders.lock);
        if (folders.made.contains(path) && QFileInfo(path).isDir())
            return path;
    }
    makePrivateDir(path);
    const QFileInfo info(path);
    if (info.isDir() && (info.permissions() & kOthers))
        QFile::setPermissions(path, kOwnerDir);
    if (info.isDir()) {
        const std::lock_guard guard(folders.lock);
        folders.made.insert(path);
    }
    return path;
}

} // namespace

QString dataDir()
{
    if (!dataDirOverride().isEmpty())
        return dataDirOverride();
    const QString binDir = QCoreApplication::applicationDirPath();
    const QString besideBinary = binDir + u"/data"_s;
    if (QDir(besideBinary).exists())
        return besideBinary;
    return QDir::cleanPath(binDir + u"/../share/korvex-shop"_s);
}

void setDataDirOverride(const QString &dir)
{
    dataDirOverride() = dir.isEmpty() ? QString() : QDir::cleanPath(dir);
}

QString userDir()
{
    // Read each time: the location follows the environment, which tests move.
    return ownFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/korvex-shop"_s);
}

QString userTempDir()
{
    return ownFolder(userDir() + u"/Temp"_s);
}

QString programIniPath(const QString &programName)
{
    Q_ASSERT(!programName.isEmpty() && !programName.contains(u'/') && !programName.contains(u'.'));
    return userDir() + u'/' + programName + u".ini"_s;
}

QString programDataDir(const QString &programName)
{
    Q_ASSERT(!programName.isEmpty() && !programName.contains(u'/') && !programName.contains(u'.'));
    return ownFolder(userDir() + u'/' + programName);
}

QString userSettingsPath()
{
    return userDir() + u"/UserSettings.ini"_s;
}

QString runtimeDir()
{
    const QString system = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!system.isEmpty())
        return system;
    // Lock files of other users must not be able to block ours, so the
    // stand-in folder is the owner's alone.
    return ownFolder(userDir() + u"/runtime"_s);
}

bool makePrivateDir(const QString &dir)
{
    const QString clean = QDir::cleanPath(QDir(dir).absolutePath());
    if (QFileInfo(clean).isDir())
        return true;
    if (!QDir().mkpath(QFileInfo(clean).absolutePath()))
        return false;
    // Made with its mode in one step, so it is never open to others for a
    // moment. Another program may have made it meanwhile: then it is there.
    return QDir().mkdir(clean, kOwnerDir) || QFileInfo(clean).isDir();
}

bool makePrivateFile(const QString &file)
{
    QFile f(file);
    if (!f.exists())
        return f.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerFile) || f.exists();
    const QFileDevice::Permissions now = f.permissions();
    return !(now & kOthers) || f.setPermissions(now & ~kOthers);
}

} // namespace platform::Paths
