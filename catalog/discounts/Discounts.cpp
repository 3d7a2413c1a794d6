/*
 * Maps the discount manager's panel texts to stored values and back, reads the discount tree with
 * one goods' assignments, switches one assignment in `store_disc`, and keeps the buyer category
 * list. Each function runs its own statements on the given connection. Only addCategory wraps its
 * counter step and insert in a transaction.
 */
#include "catalog/discounts/Discounts.h"

#include "catalog/configurations/PickedPairs.h"
#include "core/base/Money.h"
#include "core/shopdb/Counters.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>
#include <QVariant>

#include <cmath>

using namespace Qt::StringLiterals;

namespace catalog {

QVariantMap newDiscountDefaults()
{
    // from_how starts at 1, the same value discountPanelValues falls back to when the quantity
    // text is not a whole number.
    return {{u"descr"_s, QString()}, {u"from_how"_s, 1}, {u"proc"_s, 0.0}, {u"suma"_s, 0.0}};
}

QString deleteDiscountQuestion()
{
    return u"Удалить скидку?"_s;
}

QStringList discountPanelColumns()
{
    return {u"descr"_s, u"from_how"_s, u"category_id"_s, u"proc"_s, u"suma"_s, u"suma_curr_id"_s};
}

namespace {

double amountOrZero(const QString &text)
{
    // Text that gives no value stores 0; a parsed value goes through toStorage(2).
    const std::optional<core::Money> value = core::Money::parseLocale(text);
    return value ? value->toStorage(2) : 0.0;
}

} // namespace

QVariantMap discountPanelValues(const DiscountPanel &panel, bool hasCurrencies)
{
    bool ok = false;
    // Blanks are trimmed before parsing, so " 10 " stores 10; "abc" or "1,5" fail toInt and store
    // 1, while "0" parses and stores 0.
    const int fromHow = panel.fromHow.trimmed().toInt(&ok);
    QVariantMap values{{u"descr"_s, panel.descr},
                       {u"from_how"_s, ok ? fromHow : 1},
                       {u"category_id"_s, panel.categoryId},
                       {u"proc"_s, amountOrZero(panel.proc)},
                       {u"suma"_s, amountOrZero(panel.suma)}};
    // Leaving the key out, rather than writing 0, keeps whatever currency is stored when the shop
    // has none to choose.
    if (hasCurrencies)
        values.insert(u"suma_curr_id"_s, panel.sumaCurrId);
    return values;
}

QString discountAmountText(const QVariant &stored)
{
    // The stored double goes through Money with two decimals in both directions before it is shown
    // in the locale's form.
    return core::Money::fromStorage(stored.toDouble(), 2).toLocaleText(2);
}

QString discountItemText(const QString &name, qint64 fromHow, double proc, double suma)
{
    // std::nearbyint rounds half to even in the default rounding mode.
    const auto whole = [](double value) { return qint64(std::nearbyint(value)); };
    // arg() runs on the literal before the name is joined, so a "%1" inside a discount name is
    // never replaced; name "Опт" with 10, 7.5 and 6.5 gives "Опт (от 10: 8%; 6)".
    return name + u" (от %1: %2%; %3)"_s.arg(fromHow).arg(whole(proc)).arg(whole(suma));
}

QList<GoodsDiscountRow> goodsDiscountRows(const QSqlDatabase &db, qint64 goodsId)
{
    // The eighth column is a correlated EXISTS per discount row, so the tree in absindex order and
    // the goods' assignments come back from one statement.
    QSqlQuery query = core::db::runSql(
        db,
        u"SELECT discount.id, discount.tlevel, discount.name, discount.from_how, discount.proc, discount.suma, "
        u"discount.isfolder, EXISTS (SELECT 1 FROM store_disc WHERE store_disc.store_id = ? "
        u"AND store_disc.disc_id = discount.id) FROM discount ORDER BY discount.absindex"_s,
        {goodsId});
    QList<GoodsDiscountRow> rows;
    while (query.next()) {
        GoodsDiscountRow row;
        row.id = query.value(0).toLongLong();
        row.level = query.value(1).toInt();
        row.folder = query.value(6).toBool();
        const QString name = query.value(2).toString();
        // A folder shows its bare name; its quantity, percentage and sum columns are not read.
        row.text = row.folder ? name
                              : discountItemText(name, query.value(3).toLongLong(), query.value(4).toDouble(),
                                                 query.value(5).toDouble());
        row.assigned = query.value(7).toBool();
        rows.append(row);
    }
    return rows;
}

bool setGoodsDiscount(const QSqlDatabase &db, qint64 goodsId, qint64 discountId, bool on)
{
    QSqlQuery folder = core::db::runSql(db, u"SELECT isfolder FROM discount WHERE id = ?"_s, {discountId});
    // An unknown id and a folder both return false before any write.
    if (!folder.next() || folder.value(0).toBool())
        return false;
    if (on)
        core::db::runSql(db,
                         u"INSERT INTO store_disc (store_id, disc_id) SELECT ?, ? WHERE NOT EXISTS "
                         u"(SELECT 1 FROM store_disc WHERE store_id = ? AND disc_id = ?)"_s,
                         {goodsId, discountId, goodsId, discountId});
    else
        core::db::runSql(db, u"DELETE FROM store_disc WHERE store_id = ? AND disc_id = ?"_s, {goodsId, discountId});
    return true;
}

QString categoryListSql()
{
    return u"SELECT * FROM category ORDER BY pos"_s;
}

QList<NamedRow> categoryChoices(const QSqlDatabase &db)
{
    QSqlQuery query = core::db::runSql(db, u"SELECT id, name FROM category ORDER BY pos"_s);
    QList<NamedRow> rows;
    while (query.next())
        rows.append({query.value(0).toLongLong(), query.value(1).toString()});
    return rows;
}

qint64 addCategory(const QSqlDatabase &db, const QString &name)
{
    // The counter value and the new row are committed together at the end.
    core::db::Transaction transaction(db);
    const int pos = core::db::nextCounter(db, u"category_pos"_s);
    QSqlQuery query =
        core::db::runSql(db, u"INSERT INTO category (name, pos) VALUES (?, ?)"_s, {name.left(255), pos});
    const qint64 id = query.lastInsertId().toLongLong();
    transaction.commit();
    return id;
}

void renameCategory(const QSqlDatabase &db, qint64 id, const QString &name)
{
    core::db::runSql(db, u"UPDATE category SET name = ? WHERE id = ?"_s, {name.left(255), id});
}

int deleteCategories(const QSqlDatabase &db, const QList<qint64> &ids)
{
    // An empty list returns 0 without running a statement.
    if (ids.isEmpty())
        return 0;
    // The ids travel as one JSON array parameter unpacked by SQLite's json_each, so any number of
    // ids needs one placeholder; the count is of rows actually deleted, so unknown or repeated ids
    // add nothing.
    return core::db::runSql(db, u"DELETE FROM category WHERE id IN (SELECT value FROM json_each(?))"_s,
                            {idArray(ids)})
        .numRowsAffected();
}

QString deleteCategoriesQuestion()
{
    return u"Действительно удалить выбранные категории?"_s;
}

} // namespace catalog
