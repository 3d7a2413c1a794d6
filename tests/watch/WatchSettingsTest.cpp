// The agent's settings as it reads and writes them, the countdown captions and
// the texts of its two requests.
#include "core/base/ProgramIni.h"
#include "platform/IniFile.h"
#include "tests/support/TestEnvironment.h"
#include "watch/PollRequests.h"
#include "watch/WatchSettings.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class WatchIni : public ::testing::Test
{
protected:
    // The program ini is removed before and after each test, so every test starts from the
    // defaults and leaves no file behind.
    void SetUp() override { QFile::remove(watch::programIniFile()); }
    void TearDown() override { QFile::remove(watch::programIniFile()); }
};

TEST_F(WatchIni, BooleansAreTrueOnlyForTheExactTextTrue)
{
    // Missing: the defaults.
    EXPECT_EQ(watch::WatchOptions::load(), watch::WatchOptions{});

    const platform::IniFile ini(watch::programIniFile());
    ini.write(u"Common"_s, u"HideOnStart"_s, u"true"_s); // not "True": false, though the default is true
    ini.write(u"Common"_s, u"ShowBot"_s, u"True"_s);
    ini.write(u"Log"_s, u"LogBuy"_s, u"1"_s);
    ini.write(u"Log"_s, u"LogEnter"_s, u"True "_s);
    ini.write(u"Log"_s, u"SilentWork"_s, u"True"_s);
    // Only the exact text "True" reads as true. "true", "1" and "True " with a trailing space all
    // read as false.
    const watch::WatchOptions read = watch::WatchOptions::load();
    EXPECT_FALSE(read.hideOnStart);
    EXPECT_TRUE(read.showBot);
    EXPECT_FALSE(read.logBuy);
    EXPECT_FALSE(read.logEnter);
    EXPECT_TRUE(read.logOrder) << "missing: its default";
    EXPECT_TRUE(read.silentWork);

    // Saving writes "True"/"False" for every option, including LogOrder, which was missing from
    // the file.
    read.save();
    EXPECT_EQ(ini.read(u"Common"_s, u"HideOnStart"_s), u"False"_s);
    EXPECT_EQ(ini.read(u"Log"_s, u"LogOrder"_s), u"True"_s);
    EXPECT_EQ(watch::WatchOptions::load(), read);
}

TEST_F(WatchIni, WindowSizeAndDefaultShopFallBackToTheirDefaults)
{
    EXPECT_EQ(watch::readWindowSize(), QSize(430, 635));
    EXPECT_EQ(watch::readDefaultShopId(), u"0"_s);
    platform::IniFile(watch::programIniFile()).write(u"Window"_s, u"height"_s, u"высокое"_s);
    // A height that is not a number makes the whole size fall back to its default.
    EXPECT_EQ(watch::readWindowSize(), QSize(430, 635));
    watch::writeWindowSize(QSize(500, 700));
    watch::writeDefaultShopId(12);
    EXPECT_EQ(watch::readWindowSize(), QSize(500, 700));
    EXPECT_EQ(watch::readDefaultShopId(), u"12"_s);
}

TEST(ShopWatchSettings, IntervalsFromShopIniGetTheMinimumsAndTheDefaults)
{
    struct Row
    {
        QString timeStat, timeLog, timePlus;
        int stat, log, plus;
    };
    // TimeStat has a minimum of 10 and a default of 3600; TimeLog has a minimum of 5 and a default
    // of 30; TimePlus has no minimum, a default of 0, and accepts negatives. Text that is not a
    // number takes the default, not the minimum: "12a" gives 30.
    const Row rows[] = {
        {{}, {}, {}, 3600, 30, 0},                          // nothing stored
        {u"0"_s, u"0"_s, u"0"_s, 10, 5, 0},                  // "0" would poll without pause
        {u"abc"_s, u"1"_s, u"-20"_s, 3600, 5, -20},
        {u"3"_s, u"12a"_s, u"x"_s, 10, 30, 0},
        {u"120"_s, u"45"_s, u"300"_s, 120, 45, 300},
    };
    for (const Row &row : rows) {
        const QString shop = testsupport::freshDir(u"shop"_s);
        // A null QString stands for "nothing stored" and is kept apart from an empty value.
        if (!row.timeStat.isNull()) {
            core::WriteShopIni(shop, u"Vendwatch"_s, row.timeStat, u"TimeStat"_s);
            core::WriteShopIni(shop, u"Vendwatch"_s, row.timeLog, u"TimeLog"_s);
            core::WriteShopIni(shop, u"Vendwatch"_s, row.timePlus, u"TimePlus"_s);
        }
        const watch::ShopWatchSettings s = watch::ShopWatchSettings::load(shop);
        EXPECT_EQ(s.statInterval, row.stat) << row.timeStat.toStdString();
        EXPECT_EQ(s.logInterval, row.log) << row.timeLog.toStdString();
        EXPECT_EQ(s.timePlus, row.plus) << row.timePlus.toStdString();
    }
}

TEST(ShopWatchSettings, KindsDefaultToTickedAndLeaveVendbasesKeysAlone)
{
    const QString shop = testsupport::freshDir(u"shop"_s);
    // With no stored keys, all eight kinds read as ticked.
    EXPECT_EQ(watch::readStatKinds(shop), QList<bool>(8, true));
    core::WriteShopIni(shop, u"Connect"_s, u"http://shop.example"_s, u"ShopUrl"_s);
    QList<bool> ticked(8, false);
    ticked[0] = ticked[4] = true;
    watch::writeStatKinds(shop, ticked);
    EXPECT_EQ(watch::readStatKinds(shop), ticked);
    // Each kind is stored under its own Vendwatch key as "True" or "False".
    EXPECT_EQ(core::ReadShopIni(shop, u"Vendwatch"_s, u"TopGoods"_s), u"True"_s);
    EXPECT_EQ(core::ReadShopIni(shop, u"Vendwatch"_s, u"OrderKeyword"_s), u"False"_s);
    // Writing the kinds leaves keys in other sections unchanged.
    EXPECT_EQ(core::ReadShopIni(shop, u"Connect"_s, u"ShopUrl"_s), u"http://shop.example"_s);
}

TEST(Countdown, CaptionShowsMinutesAndSecondsAndNeverANegativeNumber)
{
    // Seconds are split into minutes and seconds with no hours: 3600 gives 60 min. 125 gives 2 min
    // 5 sec.
    EXPECT_EQ(watch::countdownCaption(u"Статистика "_s, 125), u"Статистика (2 мин  5 сек)"_s);
    EXPECT_EQ(watch::countdownCaption(u"Журнал событий "_s, 30), u"Журнал событий (0 мин  30 сек)"_s);
    EXPECT_EQ(watch::countdownCaption(u"Статистика "_s, 3600), u"Статистика (60 мин  0 сек)"_s);
    // A poll that is due and not yet re-armed: the countdown turns round at zero.
    int countdown = 2;
    QList<int> seen;
    for (int i = 0; i < 5; ++i)
        seen.append(countdown = watch::nextCountdown(countdown));
    // After reaching 0, the next value is 1 rather than -1, so the countdown swings between 1 and
    // 0 until it is set again.
    EXPECT_EQ(seen, (QList<int>{1, 0, 1, 0, 1}));
}

TEST(PollRequests, StatValuesNameTheTickedKindsInOrderAndLogTextIsShifted)
{
    QList<bool> ticked(8, false);
    // With nothing ticked, the result is a null string.
    EXPECT_EQ(watch::statRequestValues(ticked), QString());
    ticked[4] = ticked[0] = true;
    // Names come in index order, each followed by ";".
    EXPECT_EQ(watch::statRequestValues(ticked), u"visitor;top_goods;"_s);
    EXPECT_EQ(watch::statRequestValues(QList<bool>(8, true)),
              u"visitor;visitor_domen;visitor_keyword;top_topic;top_goods;shop_search;order_domen;order_keyword;"_s);

    const QDateTime from(QDate(2024, 3, 5), QTime(10, 0, 0));
    const QDateTime to(QDate(2024, 3, 5), QTime(10, 0, 30));
    // Both ends are moved by timePlus - 5 seconds and joined with "I". With 0: 10:00:00 becomes
    // 09:59:55. With 70: 10:00:00 plus 65 s becomes 10:01:05.
    EXPECT_EQ(watch::logRequestText(from, to, 0), u"2024-03-05 09:59:55I2024-03-05 10:00:25"_s);
    EXPECT_EQ(watch::logRequestText(from, to, 70), u"2024-03-05 10:01:05I2024-03-05 10:01:35"_s);
}

} // namespace
