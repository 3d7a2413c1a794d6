/*
 * Settings access that builds a fresh private IniFile on each call. The file is either the
 * program's ini under the path from platform::Paths, or "Shop.ini" inside the given shop folder.
 * Each call forwards one read, write or contains, so no handle outlives a call.
 */
#include "core/base/ProgramIni.h"

#include "platform/Failure.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace core {
namespace {

// Both files are the owner's alone: Vendbase.ini says where the shops are,
// Shop.ini holds the shop's addresses and logins.
platform::IniFile programIni()
{
    return platform::IniFile(platform::Paths::programIniPath(u"Vendbase"_s), platform::IniFile::Access::Private);
}

platform::IniFile shopIni(const QString &shopDir)
{
    return platform::IniFile(QDir(shopDir).filePath(u"Shop.ini"_s), platform::IniFile::Access::Private);
}

} // namespace

QString ReadProgramIni(const QString &section, const QString &key, const QString &defaultValue)
{
    return programIni().read(section, key, defaultValue);
}

void WriteProgramIni(const QString &section, const QString &value, const QString &key)
{
    // IniFile::write takes section, key, value, while this routine takes section, value, key; the
    // order is swapped here.
    programIni().write(section, key, value);
}

QString ReadShopIni(const QString &shopDir, const QString &section, const QString &key,
                    const QString &defaultValue)
{
    // An empty folder would become QDir's current directory, so the check comes before any file is
    // built.
    if (shopDir.isEmpty())
        return defaultValue;
    return shopIni(shopDir).read(section, key, defaultValue);
}

bool ShopIniContains(const QString &shopDir, const QString &section, const QString &key)
{
    // The && short-circuit means an empty folder gives false without opening anything.
    return !shopDir.isEmpty() && shopIni(shopDir).contains(section, key);
}

void WriteShopIni(const QString &shopDir, const QString &section, const QString &value, const QString &key)
{
    if (shopDir.isEmpty())
        throw platform::Failure(u"Магазин не открыт"_s);
    shopIni(shopDir).write(section, key, value);
}

} // namespace core
