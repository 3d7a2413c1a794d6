#pragma once

// The store watch agent's settings: its own "Vendwatch.ini" in the per-user
// folder, and the section [Vendwatch] of the watched shop's "Shop.ini" (which
// Vendbase writes too: every access goes through the INI module, which locks
// writers, so neither program loses the other's keys).
//
// Every read and write opens the file anew. A Boolean of Vendwatch.ini is true
// only when its text is exactly "True" (anything else, "true" and "1"
// included, is false); Booleans are written "True"/"False".

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace watch {

// Vendwatch.ini.
QString programIniFile();
QString readWatchIni(const QString &section, const QString &key, const QString &defaultValue = {});
void writeWatchIni(const QString &section, const QString &key, const QString &value);
// The text of a Boolean as the agent reads it: exactly "True".
bool isTrueText(const QString &text);
QString trueFalseText(bool value);

// The program-wide choices of the options dialog.
struct WatchOptions
{
    bool hideOnStart = true; // [Common] HideOnStart
    bool showBot = false;    // [Common] ShowBot
    bool logEnter = false;   // [Log] LogEnter
    bool logBuy = true;      // [Log] LogBuy
    bool logOrder = true;    // [Log] LogOrder
    bool silentWork = false; // [Log] SilentWork: failed requests are not reported

    static WatchOptions load();
    void save() const;
    bool operator==(const WatchOptions &) const = default;
};

// [Common] DefaultShopID as stored ("0" when missing): the shop chosen last.
QString readDefaultShopId();
void writeDefaultShopId(int shopId);

// [Window] height and width (635 and 430 when missing or not numbers).
QSize readWindowSize();
void writeWindowSize(const QSize &size);

// The polling intervals and the clock correction of one shop, in seconds.
inline constexpr int kDefaultStatInterval = 3600;
inline constexpr int kDefaultLogInterval = 30;
inline constexpr int kMinimumStatInterval = 10;
inline constexpr int kMinimumLogInterval = 5;

// A typed or stored interval: text that is no integer gives the default; the
// result is at least the minimum (a "0" would poll without pause).
int intervalFromText(const QString &text, int defaultValue, int minimum);
// The clock correction: text that is no integer gives 0.
int timePlusFromText(const QString &text);

struct ShopWatchSettings
{
    int statInterval = kDefaultStatInterval; // [Vendwatch] TimeStat
    int logInterval = kDefaultLogInterval;   // [Vendwatch] TimeLog
    int timePlus = 0;                        // [Vendwatch] TimePlus

    static ShopWatchSettings load(const QString &shopDir);
    void save(const QString &shopDir) const;
};

// The eight kinds of statistics, by their Shop.ini [Vendwatch] keys, in the
// order in which they are requested.
const QStringList &statKindKeys();
// Which kinds the shop loads ("True" each when missing), in statKindKeys() order.
QList<bool> readStatKinds(const QString &shopDir);
void writeStatKinds(const QString &shopDir, const QList<bool> &ticked);

// The page caption with its countdown: prefix + "(2 мин  5 сек)" for 125.
QString countdownCaption(const QString &prefix, int seconds);
// One second less, turned around at zero (0 gives 1), so it never shows a
// negative number while a poll that is due has not re-armed it yet.
int nextCountdown(int seconds);

} // namespace watch
