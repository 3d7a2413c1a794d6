/*
 * Test helpers that fill and read the discount and category tables of a shop database through the
 * dbtest fixture's exec, scalar and texts calls. The fill functions join their statements with &&,
 * so a failed DELETE skips the INSERT and the function returns false. Each reader selects one
 * column of one discount row by id and converts whatever dbtest::scalar returns.
 */
#include "tests/catalog/discounts/DiscountRows.h"

#include "tests/core/shopdb/ShopDbFixture.h"

using namespace Qt::StringLiterals;

namespace discountrows {

namespace {

// The column name is joined into the SQL text rather than bound, so callers pass only the fixed
// column names below; only the id is a bound parameter.
QVariant stored(const QSqlDatabase &db, const QString &column, qint64 id)
{
    return dbtest::scalar(db, u"SELECT "_s + column + u" FROM discount WHERE id = ?"_s, {id});
}

} // namespace

// Row 1 is the level-0 folder, and rows 2 and 3 sit at level 1 with absindex 1 and 2.
bool addWholesaleDiscounts(const QSqlDatabase &db)
{
    return dbtest::exec(db, u"DELETE FROM discount"_s) &&
           dbtest::exec(
               db, u"INSERT INTO discount (id, name, tlevel, absindex, isfolder, from_how, category_id, "
                   u"proc, suma, suma_curr_id) VALUES (1, 'Опт', 0, 0, 1, 1, 0, 0, 0, 0), "
                   u"(2, 'От 10', 1, 1, 0, 10, 5, 5, 0, 7), (3, 'От 20', 1, 2, 0, 20, 0, 7.5, 100, 7)"_s);
}

bool addDealersAndVip(const QSqlDatabase &db)
{
    return dbtest::exec(db, u"DELETE FROM category"_s) &&
           dbtest::exec(db, u"INSERT INTO category (id, name, pos) VALUES (5, 'Дилеры', 1), (6, 'VIP', 2)"_s);
}

// The real table is renamed and a view of the same name takes its place, repeating every column
// except descr, which becomes json('{'). SQLite raises a malformed-JSON error only when that
// column is read. A plain view takes no INSERT, so rows must be added before this call.
bool makeDescriptionsUnreadable(const QSqlDatabase &db)
{
    return dbtest::exec(db, u"ALTER TABLE discount RENAME TO discount_rows"_s) &&
           dbtest::exec(
               db,
               u"CREATE VIEW discount AS SELECT id, name, tindex, tlevel, absindex, isfolder, "
               u"json('{') AS descr, from_how, category_id, proc, suma, suma_curr_id FROM discount_rows"_s);
}

double percent(const QSqlDatabase &db, qint64 id)
{
    return stored(db, u"proc"_s, id).toDouble();
}

int fromQuantity(const QSqlDatabase &db, qint64 id)
{
    return stored(db, u"from_how"_s, id).toInt();
}

qint64 sumCurrency(const QSqlDatabase &db, qint64 id)
{
    return stored(db, u"suma_curr_id"_s, id).toLongLong();
}

qint64 category(const QSqlDatabase &db, qint64 id)
{
    return stored(db, u"category_id"_s, id).toLongLong();
}

// Any nonzero stored value counts as a folder.
bool isFolder(const QSqlDatabase &db, qint64 id)
{
    return stored(db, u"isfolder"_s, id).toInt() != 0;
}

QStringList categoryNames(const QSqlDatabase &db)
{
    return dbtest::texts(db, u"SELECT name FROM category ORDER BY pos"_s);
}

} // namespace discountrows
