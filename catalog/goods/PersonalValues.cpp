/*
 * Reads and writes a goods' parameter assignments in `store_param` and its own rows per parameter
 * value in `store_add`. The assignment functions each run one statement. `personalValues` joins
 * every value of the parameter with the goods' row for it, so values without a row still come
 * back. `writePersonalValues` checks the code, price and tax before it opens its transaction. It
 * then builds one upsert, whose columns depend on whether code and currency are written, and runs
 * it once per value id.
 */
#include "catalog/goods/PersonalValues.h"

#include "catalog/goods/ArticleCodes.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// The typed code is cut to this width before both the taken-code check and the write, so the
// checked code is the stored one.
constexpr int kCodeWidth = 255;

// A NULL column gives a default-constructed Money; anything else is read back with 2 decimals.
core::Money storedMoney(const QVariant &value)
{
    return value.isNull() ? core::Money() : core::Money::fromStorage(value.toDouble(), 2);
}

} // namespace

bool parameterAssigned(const QSqlDatabase &db, qint64 goodsId, qint64 paramId)
{
    QSqlQuery query = core::db::runSql(db, u"SELECT 1 FROM store_param WHERE store_id = ? AND param_id = ?"_s,
                                       {goodsId, paramId});
    // True as soon as one assignment row exists.
    return query.next();
}

void assignParameter(const QSqlDatabase &db, qint64 goodsId, qint64 paramId)
{
    // With OR IGNORE, a row that conflicts with an existing one is skipped instead of failing.
    core::db::runSql(db, u"INSERT OR IGNORE INTO store_param (store_id, param_id) VALUES (?, ?)"_s,
                     {goodsId, paramId});
}

void resetParameter(const QSqlDatabase &db, qint64 goodsId, qint64 paramId)
{
    core::db::runSql(db, u"DELETE FROM store_param WHERE store_id = ? AND param_id = ?"_s, {goodsId, paramId});
}

int parameterKind(const QSqlDatabase &db, qint64 paramId)
{
    QSqlQuery query = core::db::runSql(db, u"SELECT phis_type FROM param WHERE id = ?"_s, {paramId});
    // A parameter id with no row gives 0, which the header counts as the separate-article kind.
    return query.next() ? query.value(0).toInt() : 0;
}

QList<PersonalRow> personalValues(const QSqlDatabase &db, qint64 goodsId, qint64 paramId)
{
    // The goods id sits in the join's ON clause, so every value of the parameter is listed; a
    // value without a personal row has NULL in every `a.` column.
    QSqlQuery q = core::db::runSql(
        db,
        u"SELECT v.id, v.name, v.proc, v.suma, v.tax, a.store_id, a.price, a.code, a.status, a.how, a.tax, "
        u"a.price_curr_id FROM param_value v LEFT JOIN store_add a ON a.store_id = ? AND a.param_value_id = v.id "
        u"WHERE v.param_id = ? ORDER BY v.pos, v.id"_s,
        {goodsId, paramId});
    QList<PersonalRow> rows;
    while (q.next()) {
        PersonalRow row;
        row.valueId = q.value(0).toLongLong();
        row.name = q.value(1).toString();
        row.proc = storedMoney(q.value(2));
        row.suma = storedMoney(q.value(3));
        row.paramTax = storedMoney(q.value(4));
        // A NULL store_id is the only sign of a missing personal row; the other `a.` fields then
        // read as empty text, 0 or default Money.
        row.personal = !q.value(5).isNull();
        row.price = storedMoney(q.value(6));
        row.code = q.value(7).toString();
        row.status = q.value(8).toInt();
        row.how = q.value(9).toLongLong();
        row.tax = storedMoney(q.value(10));
        row.priceCurrId = q.value(11).toLongLong();
        rows.append(row);
    }
    return rows;
}

std::optional<core::Money> parsePersonalMoney(const QString &text)
{
    // Blank or whitespace-only text is accepted as default Money; other text that parseLocale
    // rejects gives nullopt.
    if (text.trimmed().isEmpty())
        return core::Money();
    return core::Money::parseLocale(text);
}

QString writePersonalValues(const QSqlDatabase &db, qint64 goodsId, qint64 currentValueId,
                            const QList<qint64> &valueIds, bool toAll, bool hasCurrencies,
                            const PersonalForm &form)
{
    // No values means nothing to write, and an empty message, which the caller reads as success.
    if (valueIds.isEmpty())
        return {};
    const QString code = form.code.left(kCodeWidth);
    // For example: `toAll` with "A1" gives false, and `toAll` with "" gives true; two selected
    // values with "A1" give false, and a single value gives true.
    const bool writeCode = toAll ? code.isEmpty() : (valueIds.size() == 1 || code.isEmpty());
    // The row that takes the code is the one its own code may be found in: one
    // selected row need not be the grid's current row.
    const qint64 writtenValue = writeCode && valueIds.size() == 1 ? valueIds.first() : currentValueId;
    // The pair (goodsId, writtenValue) names the row left out of the check, so a code may stay on
    // the row that already holds it.
    if (articleCodeTaken(db, code, {goodsId, writtenValue}))
        return codeTakenMessage(code);
    // A price or tax that is not a number is refused rather than stored as 0:
    // a typo would make the variant free.
    const std::optional<core::Money> price = parsePersonalMoney(form.price);
    if (!price)
        return u"Неправильное значение в поле \"%1\""_s.arg(form.priceLabel);
    const std::optional<core::Money> tax = parsePersonalMoney(form.tax);
    if (!tax)
        return u"Неправильное значение в поле \"%1\""_s.arg(form.taxLabel);
    bool howOk = false;
    // A quantity that is not a whole number leaves howOk false, and 0 is written for it.
    const qint64 how = form.how.trimmed().toLongLong(&howOk);

    const bool writeCurrency = toAll ? hasCurrencies : true;

    QString sql = u"INSERT INTO store_add (store_id, param_value_id, price, how, tax, status"_s;
    QString update = u"price = excluded.price, how = excluded.how, tax = excluded.tax, status = excluded.status"_s;
    QString placeholders = u"?, ?, ?, ?, ?, ?"_s;
    if (writeCode) {
        sql += u", code"_s;
        placeholders += u", ?"_s;
        update += u", code = excluded.code"_s;
    }
    if (writeCurrency) {
        sql += u", price_curr_id"_s;
        placeholders += u", ?"_s;
        update += u", price_curr_id = excluded.price_curr_id"_s;
    }
    // With both flags the statement lists 8 columns and 8 placeholders. Existing (store_id,
    // param_value_id) rows are updated and missing ones inserted; a column left out of the list
    // keeps its stored value.
    sql += u") VALUES ("_s + placeholders + u") ON CONFLICT (store_id, param_value_id) DO UPDATE SET "_s + update;

    // Every refusal returns above this line, so a refused write never opens a transaction.
    core::db::Transaction transaction(db);
    QSqlQuery query = core::db::prepare(db, sql);
    // Bind order must follow the column list: the six fixed values, then code, then currency.
    for (const qint64 valueId : valueIds) {
        query.addBindValue(goodsId);
        query.addBindValue(valueId);
        query.addBindValue(price->toStorage(2));
        query.addBindValue(howOk ? how : 0);
        query.addBindValue(tax->toStorage(2));
        query.addBindValue(form.status);
        if (writeCode)
            query.addBindValue(code.isNull() ? u""_s : code); // emptied, not unknown
        if (writeCurrency)
            query.addBindValue(form.priceCurrId);
        core::db::execPrepared(query);
    }
    transaction.commit();
    return {};
}

void resetPersonalValues(const QSqlDatabase &db, qint64 goodsId, const QList<qint64> &valueIds)
{
    core::db::Transaction transaction(db);
    // A value without a personal row deletes nothing.
    for (const qint64 valueId : valueIds)
        core::db::runSql(db, u"DELETE FROM store_add WHERE store_id = ? AND param_value_id = ?"_s,
                         {goodsId, valueId});
    transaction.commit();
}

QString assignParameterFirstQuestion()
{
    return u"В начале необходимо назначить параметр товару. Назначить его?"_s;
}

QString resetAllValuesQuestion()
{
    return u"Действительно сбросить данные для всех значений?"_s;
}

// The same query as personalValues, but the two tax columns are aliased so the grid can tell
// `param_tax` from `store_tax`.
QString personalValuesSql()
{
    return u"SELECT v.id, v.name, v.proc, v.suma, v.tax AS param_tax, a.store_id, a.price, a.code, a.status, "
           u"a.how, a.tax AS store_tax, a.price_curr_id FROM param_value v LEFT JOIN store_add a "
           u"ON a.store_id = ? AND a.param_value_id = v.id WHERE v.param_id = ? ORDER BY v.pos, v.id"_s;
}

} // namespace catalog
