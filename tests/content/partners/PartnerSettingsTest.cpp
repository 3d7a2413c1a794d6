// The programme's settings with their ranges, and the tariffs' unique counts.
#include "tests/content/ContentFixture.h"

#include "content/partners/PartnerSettings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace cp = content::partners;

namespace {

// An out-of-range number takes the nearest bound: 31 to 28, 3 to 7, -5 to 2, 20000 to 10000; text
// that does not read as a whole number, such as "abc" or "1,5", gives 1 for HowDayWait and 0 for
// CookieDays, and " 36 " reads as 36 once trimmed.
TEST(PartnerSettingClamps, ATypedValueKeepsItsFieldsRange)
{
    struct Case
    {
        cp::SettingField field;
        QString typed;
        int expected;
    };
    const Case cases[] = {
        {cp::SettingField::HowDayWait, u"31"_s, 28},    {cp::SettingField::NoActiveDays, u"3"_s, 7},
        {cp::SettingField::HowDayWait, u"abc"_s, 1},    {cp::SettingField::CookieDays, u"abc"_s, 0},
        {cp::SettingField::StatDays, u"-5"_s, 2},       {cp::SettingField::PayDays, u"20000"_s, 10000},
        {cp::SettingField::StatMonth, u" 36 "_s, 36},   {cp::SettingField::CookieDays, u"1,5"_s, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cp::clampSetting(c.field, c.typed), c.expected) << c.typed.toStdString();
}

class PartnerSettings : public contenttest::ContentDbTest
{
};

TEST_F(PartnerSettings, SavedSettingsReadBackClampedAndTheCurrencyIsZeroWithoutCurrencies)
{
    // With no currencies, the currency id 4 written below reads back as 0.
    ASSERT_TRUE(dbtest::exec(db, u"DELETE FROM currency"_s));
    cp::PartnerSettings s = *cp::readPartnerSettings(db);
    EXPECT_EQ(s.value(cp::SettingField::CookieDays), 30);
    // Written as 31 through the value reference; reading it back clamps it to 28.
    s.value(cp::SettingField::HowDayWait) = 31;
    s.paySuma = cp::moneyOrZero(u"не число"_s);
    s.paySumaCurrId = 4;
    s.rules = u"<p>Правила</p>"_s;
    cp::writePartnerSettings(db, s);
    const cp::PartnerSettings back = *cp::readPartnerSettings(db);
    EXPECT_EQ(back.value(cp::SettingField::HowDayWait), 28);
    EXPECT_EQ(back.paySumaCurrId, 0);
    EXPECT_TRUE(back.paySuma.isZero());
    EXPECT_EQ(back.rules, u"<p>Правила</p>"_s);
    // Writing keeps partner_main at one row.
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM partner_main"_s).toInt(), 1);
}

TEST_F(PartnerSettings, ATariffCountIsTakenByAnotherRowButNotByTheRowItself)
{
    // The returned id lets the check below leave this row out.
    const qint64 id = cp::addTariff(db, {25, cp::moneyOrZero(u"1,5"_s), 0});
    EXPECT_TRUE(cp::tariffCountTaken(db, 25));
    // Excluding the tariff's own row, the count 25 is free, so that row can be saved unchanged.
    EXPECT_FALSE(cp::tariffCountTaken(db, 25, id));
    EXPECT_FALSE(cp::tariffCountTaken(db, 26));
    // The tariffs query shows the count 25 as "до 25".
    EXPECT_EQ(value(u"SELECT click_text FROM (%1)"_s.arg(cp::tariffsSql())).toString(), u"до 25"_s);
}

TEST_F(PartnerSettings, ANewPaymentMethodIsListedLast)
{
    // "x" does not read, so the first method's multiplex is stored as 0.
    const qint64 first = cp::addPaymentMethod(db, {u"Банк"_s, {}, cp::moneyOrZero(u"x"_s), false});
    const qint64 second = cp::addPaymentMethod(db, {u"Почта"_s, {}, cp::moneyOrZero(u"2,5"_s), true});
    // The listing returns the methods in the order they were added.
    EXPECT_EQ(integers(u"SELECT id FROM (%1)"_s.arg(cp::paymentMethodsSql())), (QList<qint64>{first, second}));
    EXPECT_EQ(value(u"SELECT multiplex FROM partner_payment WHERE id = ?"_s, {first}).toDouble(), 0.0);
}

} // namespace
