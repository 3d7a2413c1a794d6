#pragma once

// The affiliate programme's local settings: the one row of `partner_main`,
// the tariffs of the payment per visitor (`partner_click`), the payment
// methods (`partner_payment`, ordered by `pos`) and the blocked referrer
// domains (`partner_block_site`). The site upload carries them to the
// storefront; nothing here talks to it.

#include "core/base/Money.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace content::partners {

// The integer settings with the range each one keeps.
enum class SettingField {
    CookieDays,
    PayDays,
    NoActiveDays,
    SaveAccountYears,
    HowDayWait,
    StatFullDays,
    StatDays,
    StatMonth,
};
inline constexpr int kSettingFieldCount = 8;

struct SettingRange
{
    const char16_t *column;
    int minimum;
    int maximum;
};
SettingRange settingRange(SettingField field);

// What a typed text becomes when the field is left: the number kept inside the
// field's range (a number outside goes to the nearest bound), and a text that
// is not a whole number the lower bound.
int clampSetting(SettingField field, const QString &typed);

struct PartnerSettings
{
    QString rules;
    QString advertItems;
    bool active = false;
    int values[kSettingFieldCount] = {};
    core::Money paySuma;
    qint64 paySumaCurrId = 0;
    int workType = 0;

    int &value(SettingField f) { return values[int(f)]; }
    int value(SettingField f) const { return values[int(f)]; }
};

// The first row of `partner_main`; nothing when the table has no row.
std::optional<PartnerSettings> readPartnerSettings(const QSqlDatabase &db);
// Writes the first row (a new one when the table is empty). The integers are
// clamped to their ranges here as well, so no caller can store what the
// storefront would refuse.
void writePartnerSettings(const QSqlDatabase &db, const PartnerSettings &settings);

// A typed money amount (core::Money::parseTyped: "1234,56" or "1234.56"); a
// text that is not a number gives 0.
core::Money moneyOrZero(const QString &typed);
// The currency a chooser gives, stored as 0 when the shop has no currency.
qint64 storedCurrencyId(const QSqlDatabase &db, qint64 chosen);

// --- Tariffs of the payment per visitor ---
struct Tariff
{
    int clickToBuy = 0;
    core::Money suma;
    qint64 currencyId = 0;
};
QString tariffsSql(); // key `id`
// True when another tariff (not `exceptId`) has this visitor count.
bool tariffCountTaken(const QSqlDatabase &db, int clickToBuy, qint64 exceptId = 0);
std::optional<Tariff> readTariff(const QSqlDatabase &db, qint64 id);
qint64 addTariff(const QSqlDatabase &db, const Tariff &tariff);
void writeTariff(const QSqlDatabase &db, qint64 id, const Tariff &tariff);
void deleteTariffs(const QSqlDatabase &db, const QList<qint64> &ids);

// --- Payment methods ---
struct PaymentMethod
{
    QString name;
    QString descr;
    core::Money multiplex;
    bool division = false;
};
QString paymentMethodsSql(); // key `id`, by `pos`
std::optional<PaymentMethod> readPaymentMethod(const QSqlDatabase &db, qint64 id);
// Added last: `pos` from the counter "partner_payment_pos".
qint64 addPaymentMethod(const QSqlDatabase &db, const PaymentMethod &method);
void writePaymentMethod(const QSqlDatabase &db, qint64 id, const PaymentMethod &method);
void deletePaymentMethods(const QSqlDatabase &db, const QList<qint64> &ids);

// --- Blocked referrer domains ---
QString blockedSitesSql(); // key `id`, newest first
qint64 addBlockedSite(const QSqlDatabase &db, const QString &domain, const QDateTime &when);
void deleteBlockedSites(const QSqlDatabase &db, const QList<qint64> &ids);

// The currencies of the choosers: id and name by `pos`.
struct CurrencyChoice
{
    qint64 id = 0;
    QString name;
};
QList<CurrencyChoice> currencyChoices(const QSqlDatabase &db);

} // namespace content::partners
