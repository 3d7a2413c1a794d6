/*
 * Reads and writes the partner programme's settings and its small lookup tables. These are the
 * single settings row of `partner_main`, click tariffs in `partner_click`, payment methods in
 * `partner_payment` and blocked sites in `partner_block_site`. The numeric settings share one
 * range table, used to clamp typed text, to build the column lists and to clamp values on write.
 * Currency ids go through storedCurrencyId on each write, and the grid statements give each
 * table's list order.
 */
#include "content/partners/PartnerSettings.h"

#include "content/ContentRows.h"
#include "core/shopdb/Counters.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace content::partners {

namespace {

// Entries must follow SettingField's order: settingRange indexes by the field, and reading and
// writing pair entry i with settings value i and, on read, with query column 6 + i.
constexpr std::array<SettingRange, kSettingFieldCount> kRanges{{
    {u"cookie_days", 0, 10000},
    {u"pay_days", 1, 10000},
    {u"no_active_days", 7, 10000},
    {u"save_account_years", 1, 10000},
    {u"how_day_wait", 1, 28},
    {u"stat_full_days", 1, 10000},
    {u"stat_days", 2, 10000},
    {u"stat_month", 2, 10000},
}};

int clampToRange(SettingField field, qint64 value)
{
    const SettingRange r = settingRange(field);
    // Clamping in 64 bits before narrowing keeps a large typed number from wrapping: 5000000000
    // for pay_days becomes 10000.
    return int(std::clamp<qint64>(value, r.minimum, r.maximum));
}

} // namespace

SettingRange settingRange(SettingField field)
{
    // The field must be one of the kSettingFieldCount fields.
    return kRanges[std::size_t(field)];
}

int clampSetting(SettingField field, const QString &typed)
{
    bool ok = false;
    const qint64 number = typed.trimmed().toLongLong(&ok);
    // Text that does not read as a number, empty text included, gives the minimum: "abc" for
    // how_day_wait gives 1. A number outside the range is clamped: "40" gives 28, and "0" for
    // pay_days gives 1.
    if (!ok)
        return settingRange(field).minimum;
    return clampToRange(field, number);
}

std::optional<PartnerSettings> readPartnerSettings(const QSqlDatabase &db)
{
    QString columns = u"rules, advert_items, active, pay_suma, pay_suma_curr_id, work_type"_s;
    for (const SettingRange &r : kRanges)
        columns += u", "_s + QString::fromUtf16(r.column);
    // Only the row with the lowest id is read; with no row there are no settings.
    QSqlQuery query = core::db::runSql(db, u"SELECT %1 FROM partner_main ORDER BY id LIMIT 1"_s.arg(columns));
    if (!query.next())
        return std::nullopt;
    PartnerSettings s;
    s.rules = query.value(0).toString();
    s.advertItems = query.value(1).toString();
    // Any non-zero value reads as active.
    s.active = query.value(2).toInt() != 0;
    s.paySuma = core::Money::fromStorage(query.value(3).toDouble(), 2);
    s.paySumaCurrId = query.value(4).toLongLong();
    s.workType = query.value(5).toInt();
    for (int i = 0; i < kSettingFieldCount; ++i)
        s.values[i] = query.value(6 + i).toInt();
    return s;
}

void writePartnerSettings(const QSqlDatabase &db, const PartnerSettings &settings)
{
    core::db::Transaction transaction(db);
    // The first row by id is updated, or one is inserted with `active` 0 when the table is empty,
    // so later reads find it; insert and update commit together.
    QSqlQuery first = core::db::runSql(db, u"SELECT id FROM partner_main ORDER BY id LIMIT 1"_s);
    qint64 id = 0;
    if (first.next()) {
        id = first.value(0).toLongLong();
    } else {
        QSqlQuery insert = core::db::runSql(db, u"INSERT INTO partner_main (active) VALUES (0)"_s);
        id = insert.lastInsertId().toLongLong();
    }
    QString assignments = u"rules = ?, advert_items = ?, active = ?, pay_suma = ?, pay_suma_curr_id = ?, work_type = ?"_s;
    // `work_type` stores 1 only for 1; any other type is written as 0.
    QVariantList values{settings.rules, settings.advertItems, settings.active ? 1 : 0,
                        settings.paySuma.toStorage(2), storedCurrencyId(db, settings.paySumaCurrId),
                        settings.workType == 1 ? 1 : 0};
    for (int i = 0; i < kSettingFieldCount; ++i) {
        assignments += u", "_s + QString::fromUtf16(kRanges[std::size_t(i)].column) + u" = ?"_s;
        // Each value is clamped again here, so a value set outside the range in code is stored at
        // its bound.
        values.append(clampToRange(SettingField(i), settings.values[i]));
    }
    // The id goes last to fill the WHERE placeholder after all SET values.
    values.append(id);
    core::db::runSql(db, u"UPDATE partner_main SET %1 WHERE id = ?"_s.arg(assignments), values);
    transaction.commit();
}

core::Money moneyOrZero(const QString &typed)
{
    // Text that does not parse gives a default-built Money instead of failing.
    return core::Money::parseTyped(typed).value_or(core::Money());
}

qint64 storedCurrencyId(const QSqlDatabase &db, qint64 chosen)
{
    QSqlQuery any = core::db::runSql(db, u"SELECT COUNT(*) FROM currency"_s);
    // Without any currency row the chosen id is stored as 0; with at least one, it is stored as
    // given, not looked up.
    return any.next() && any.value(0).toLongLong() > 0 ? chosen : 0;
}

// The LEFT OUTER JOIN keeps tariffs whose currency id matches no row; their `curr` is NULL.
QString tariffsSql()
{
    // The count is also given as the grid shows it: "до 25".
    return u"SELECT partner_click.*, currency.name AS curr, 'до ' || partner_click.click_to_buy AS click_text "
           u"FROM partner_click LEFT OUTER JOIN currency "
           u"ON partner_click.suma_curr_id=currency.id ORDER BY partner_click.click_to_buy"_s;
}

bool tariffCountTaken(const QSqlDatabase &db, int clickToBuy, qint64 exceptId)
{
    // exceptId keeps the tariff being edited from counting against itself.
    QSqlQuery query =
        core::db::runSql(db, u"SELECT id FROM partner_click WHERE click_to_buy = ? AND id <> ?"_s, {clickToBuy, exceptId});
    return query.next();
}

std::optional<Tariff> readTariff(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery query = core::db::runSql(db, u"SELECT click_to_buy, suma, suma_curr_id FROM partner_click WHERE id = ?"_s, {id});
    if (!query.next())
        return std::nullopt;
    // Amounts use two decimals here; payment method multipliers use four.
    return Tariff{query.value(0).toInt(), core::Money::fromStorage(query.value(1).toDouble(), 2),
                  query.value(2).toLongLong()};
}

qint64 addTariff(const QSqlDatabase &db, const Tariff &tariff)
{
    // Uniqueness of click_to_buy is left to tariffCountTaken.
    QSqlQuery insert = core::db::runSql(db, u"INSERT INTO partner_click (click_to_buy, suma, suma_curr_id) VALUES (?, ?, ?)"_s,
                                        {tariff.clickToBuy, tariff.suma.toStorage(2), storedCurrencyId(db, tariff.currencyId)});
    return insert.lastInsertId().toLongLong();
}

void writeTariff(const QSqlDatabase &db, qint64 id, const Tariff &tariff)
{
    core::db::runSql(db, u"UPDATE partner_click SET click_to_buy = ?, suma = ?, suma_curr_id = ? WHERE id = ?"_s,
                     {tariff.clickToBuy, tariff.suma.toStorage(2), storedCurrencyId(db, tariff.currencyId), id});
}

void deleteTariffs(const QSqlDatabase &db, const QList<qint64> &ids)
{
    deleteRowsById(db, u"partner_click", ids);
}

QString paymentMethodsSql()
{
    return u"SELECT * FROM partner_payment ORDER BY pos"_s;
}

std::optional<PaymentMethod> readPaymentMethod(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery query =
        core::db::runSql(db, u"SELECT name, descr, multiplex, division FROM partner_payment WHERE id = ?"_s, {id});
    if (!query.next())
        return std::nullopt;
    return PaymentMethod{query.value(0).toString(), query.value(1).toString(),
                         core::Money::fromStorage(query.value(2).toDouble(), 4), query.value(3).toInt() != 0};
}

qint64 addPaymentMethod(const QSqlDatabase &db, const PaymentMethod &method)
{
    core::db::Transaction transaction(db);
    // The counter read and the insert commit in one transaction.
    const int pos = core::db::nextCounter(db, u"partner_payment_pos"_s);
    QSqlQuery insert = core::db::runSql(
        db, u"INSERT INTO partner_payment (name, descr, multiplex, division, pos) VALUES (?, ?, ?, ?, ?)"_s,
        {cutToColumn(u"partner_payment", u"name", method.name), method.descr, method.multiplex.toStorage(4),
         method.division ? 1 : 0, pos});
    const qint64 id = insert.lastInsertId().toLongLong();
    transaction.commit();
    return id;
}

void writePaymentMethod(const QSqlDatabase &db, qint64 id, const PaymentMethod &method)
{
    core::db::runSql(db, u"UPDATE partner_payment SET name = ?, descr = ?, multiplex = ?, division = ? WHERE id = ?"_s,
                     {cutToColumn(u"partner_payment", u"name", method.name), method.descr,
                      method.multiplex.toStorage(4), method.division ? 1 : 0, id});
}

void deletePaymentMethods(const QSqlDatabase &db, const QList<qint64> &ids)
{
    deleteRowsById(db, u"partner_payment", ids);
}

QString blockedSitesSql()
{
    return u"SELECT * FROM partner_block_site ORDER BY date_time DESC"_s;
}

qint64 addBlockedSite(const QSqlDatabase &db, const QString &domain, const QDateTime &when)
{
    // The time comes from the caller, not from the clock.
    QSqlQuery insert = core::db::runSql(db, u"INSERT INTO partner_block_site (domen, date_time) VALUES (?, ?)"_s,
                                        {cutToColumn(u"partner_block_site", u"domen", domain), dateTimeText(when)});
    return insert.lastInsertId().toLongLong();
}

void deleteBlockedSites(const QSqlDatabase &db, const QList<qint64> &ids)
{
    deleteRowsById(db, u"partner_block_site", ids);
}

QList<CurrencyChoice> currencyChoices(const QSqlDatabase &db)
{
    QList<CurrencyChoice> result;
    // Choices come in the currencies' `pos` order.
    QSqlQuery query = core::db::runSql(db, u"SELECT id, name FROM currency ORDER BY pos"_s);
    while (query.next())
        result.append({query.value(0).toLongLong(), query.value(1).toString()});
    return result;
}

} // namespace content::partners
