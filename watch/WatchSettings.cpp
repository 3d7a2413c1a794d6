/*
 * Reads and writes Vendwatch's settings, both the program's own ini file (Common, Log and Window
 * sections) and the Vendwatch section of each shop's ini. Flags are stored as the exact words
 * "True" and "False", numbers as decimal text that falls back to a default when it does not parse,
 * and intervals are raised to their minimums. The list of statistics kind keys is built once and
 * sets the order in which the per-kind ticks are read and written. It also formats the countdown
 * captions and gives the countdown step used by the agent.
 */
#include "watch/WatchSettings.h"

#include "watch/stats/StatKinds.h"

#include "core/base/ProgramIni.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace watch {
namespace {

const QString kCommon = u"Common"_s;
const QString kLog = u"Log"_s;
const QString kWindow = u"Window"_s;
const QString kWatchSection = u"Vendwatch"_s;

platform::IniFile watchIni()
{
    // Each read or write opens the program ini afresh with private access; no handle is kept
    // between calls.
    return platform::IniFile(programIniFile(), platform::IniFile::Access::Private);
}

bool readFlag(const QString &section, const QString &key, bool defaultValue)
{
    // The default goes in as text, so a missing key returns it; any other text, "true" in lower
    // case included, reads as false.
    return isTrueText(readWatchIni(section, key, trueFalseText(defaultValue)));
}

int integerOr(const QString &text, int defaultValue)
{
    bool ok = false;
    // Leading and trailing spaces are ignored: " 45 " gives 45, while "" or "4.5" gives the
    // default.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : defaultValue;
}

} // namespace

QString programIniFile()
{
    return platform::Paths::programIniPath(u"Vendwatch"_s);
}

QString readWatchIni(const QString &section, const QString &key, const QString &defaultValue)
{
    return watchIni().read(section, key, defaultValue);
}

void writeWatchIni(const QString &section, const QString &key, const QString &value)
{
    watchIni().write(section, key, value);
}

bool isTrueText(const QString &text)
{
    return text == u"True"_s;
}

QString trueFalseText(bool value)
{
    return value ? u"True"_s : u"False"_s;
}

WatchOptions WatchOptions::load()
{
    WatchOptions o;
    o.hideOnStart = readFlag(kCommon, u"HideOnStart"_s, true);
    o.showBot = readFlag(kCommon, u"ShowBot"_s, false);
    o.logEnter = readFlag(kLog, u"LogEnter"_s, false);
    o.logBuy = readFlag(kLog, u"LogBuy"_s, true);
    o.logOrder = readFlag(kLog, u"LogOrder"_s, true);
    o.silentWork = readFlag(kLog, u"SilentWork"_s, false);
    return o;
}

void WatchOptions::save() const
{
    writeWatchIni(kCommon, u"HideOnStart"_s, trueFalseText(hideOnStart));
    writeWatchIni(kCommon, u"ShowBot"_s, trueFalseText(showBot));
    writeWatchIni(kLog, u"LogEnter"_s, trueFalseText(logEnter));
    writeWatchIni(kLog, u"LogBuy"_s, trueFalseText(logBuy));
    writeWatchIni(kLog, u"LogOrder"_s, trueFalseText(logOrder));
    writeWatchIni(kLog, u"SilentWork"_s, trueFalseText(silentWork));
}

QString readDefaultShopId()
{
    // Returned as raw text, "0" when the key is missing; the caller parses it.
    return readWatchIni(kCommon, u"DefaultShopID"_s, u"0"_s);
}

void writeDefaultShopId(int shopId)
{
    writeWatchIni(kCommon, u"DefaultShopID"_s, QString::number(shopId));
}

QSize readWindowSize()
{
    // An unreadable width or height falls back to 430 or 635, each on its own.
    return QSize(integerOr(readWatchIni(kWindow, u"width"_s), 430), integerOr(readWatchIni(kWindow, u"height"_s), 635));
}

void writeWindowSize(const QSize &size)
{
    writeWatchIni(kWindow, u"height"_s, QString::number(size.height()));
    writeWatchIni(kWindow, u"width"_s, QString::number(size.width()));
}

int intervalFromText(const QString &text, int defaultValue, int minimum)
{
    // An unreadable text takes the default before the clamp; a stored 5 with a minimum of 10 gives
    // 10.
    return std::max(integerOr(text, defaultValue), minimum);
}

int timePlusFromText(const QString &text)
{
    // No clamp is applied: negative corrections are kept, and unreadable text gives 0.
    return integerOr(text, 0);
}

ShopWatchSettings ShopWatchSettings::load(const QString &shopDir)
{
    ShopWatchSettings s;
    s.statInterval = intervalFromText(core::ReadShopIni(shopDir, kWatchSection, u"TimeStat"_s),
                                      kDefaultStatInterval, kMinimumStatInterval);
    s.logInterval = intervalFromText(core::ReadShopIni(shopDir, kWatchSection, u"TimeLog"_s),
                                     kDefaultLogInterval, kMinimumLogInterval);
    s.timePlus = timePlusFromText(core::ReadShopIni(shopDir, kWatchSection, u"TimePlus"_s));
    return s;
}

void ShopWatchSettings::save(const QString &shopDir) const
{
    core::WriteShopIni(shopDir, kWatchSection, QString::number(statInterval), u"TimeStat"_s);
    core::WriteShopIni(shopDir, kWatchSection, QString::number(logInterval), u"TimeLog"_s);
    core::WriteShopIni(shopDir, kWatchSection, QString::number(timePlus), u"TimePlus"_s);
}

const QStringList &statKindKeys()
{
    // Built on the first call in the order of statKinds(); later calls return the same list.
    static const QStringList keys = [] {
        QStringList list;
        for (const StatKind &kind : statKinds())
            list.append(QString(kind.key));
        return list;
    }();
    return keys;
}

QList<bool> readStatKinds(const QString &shopDir)
{
    QList<bool> ticked;
    for (const QString &key : statKindKeys())
        ticked.append(isTrueText(core::ReadShopIni(shopDir, kWatchSection, key, u"True"_s)));
    return ticked;
}

void writeStatKinds(const QString &shopDir, const QList<bool> &ticked)
{
    const QStringList &keys = statKindKeys();
    // Stops at the shorter list: extra ticks are ignored, and keys beyond the ticks keep what is
    // stored.
    for (qsizetype i = 0; i < keys.size() && i < ticked.size(); ++i)
        core::WriteShopIni(shopDir, kWatchSection, trueFalseText(ticked.at(i)), keys.at(i));
}

QString countdownCaption(const QString &prefix, int seconds)
{
    // Negative seconds show as zero; 125 seconds shows as 2 minutes and 5 seconds.
    seconds = std::max(seconds, 0);
    return prefix + u'(' + QString::number(seconds / 60) + u" мин  "_s + QString::number(seconds % 60) + u" сек)"_s;
}

int nextCountdown(int seconds)
{
    // A countdown at 0 becomes 1, not -1, so it never goes negative.
    return std::abs(seconds - 1);
}

} // namespace watch
