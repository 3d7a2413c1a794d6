#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace platform::Paths {
namespace {

QString &dataDirOverride()
{
    static QString dir;
    return dir;
}

QString made(const QString &path)
{
    QDir().mkpath(path);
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
    return made(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/korvex-shop"_s);
}

QString userTempDir()
{
    return made(userDir() + u"/Temp"_s);
}

QString programIniPath(const QString &programName)
{
    Q_ASSERT(!programName.isEmpty() && !programName.contains(u'/') && !programName.contains(u'.'));
    return userDir() + u'/' + programName + u".ini"_s;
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
    const QString own = made(userDir() + u"/runtime"_s);
    QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return own;
}

} // namespace platform::Paths
