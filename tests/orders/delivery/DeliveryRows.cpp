/*
 * Test helpers that fill and read the delivery tables of a shop database. The two fill functions
 * insert fixed currency, delivery variant, rate and cost rows, each returning false as soon as one
 * statement fails. The read functions each run one query on those tables and return a single value
 * or one column.
 */
#include "tests/orders/delivery/DeliveryRows.h"

#include "tests/core/shopdb/ShopDbFixture.h"

using namespace Qt::StringLiterals;

namespace deliveryrows {

bool roubleAndDollar(const QSqlDatabase &db)
{
    // The table is emptied first so the ids 1 and 2 are free; `&&` skips the insert when clearing
    // fails. USD carries the multiplier 90 against the rouble's 1.
    return dbtest::clearTables(db, {u"currency"_s}) &&
           dbtest::exec(db, u"INSERT INTO currency (id, name, multiplex, division, pos) VALUES "
                            u"(1, 'руб', 1, 0, 1), (2, 'USD', 90, 0, 2)"_s);
}

bool addVariants(const QSqlDatabase &db)
{
    // The three inserts run in order and stop at the first failure; nothing is cleared first. The
    // cost row 21 uses currency 2, which `roubleAndDollar` defines.
    return dbtest::exec(
               db, u"INSERT INTO delivery (id, name, tindex, tlevel, absindex, isfolder, free_from, proc, "
                   u"suma, suma_curr_id) VALUES (1, 'Курьер', 0, 0, 0, 0, 5000, 0, 300, 1), "
                   u"(2, 'Почта', 0, 0, 1, 1, 0, 0, 0, 0), (3, 'Посылка', 2, 1, 2, 0, 0, 3, 0, 0)"_s) &&
           dbtest::exec(db, u"INSERT INTO delivery_multiplex (id, delivery_id, tax_from, multiplex) VALUES "
                            u"(11, 1, 0, 1.5), (12, 1, 10, 1.25)"_s) &&
           dbtest::exec(db,
                        u"INSERT INTO delivery_cost (id, delivery_id, sum_from, cost, cost_curr_id) VALUES "
                        u"(21, 1, 1000, 100, 2)"_s);
}

QString terms(const QSqlDatabase &db, qint64 id)
{
    // SQLite's `||` joins the three columns into one text, so a test can compare a variant's
    // folder flag, percent and sum in a single string.
    return dbtest::scalar(db, u"SELECT isfolder || '/' || proc || '/' || suma FROM delivery WHERE id = ?"_s,
                          {id})
        .toString();
}

double percent(const QSqlDatabase &db, qint64 id)
{
    return dbtest::scalar(db, u"SELECT proc FROM delivery WHERE id = ?"_s, {id}).toDouble();
}

double rateMultiplier(const QSqlDatabase &db, qint64 id)
{
    return dbtest::scalar(db, u"SELECT multiplex FROM delivery_multiplex WHERE id = ?"_s, {id}).toDouble();
}

QVariantList costCurrencies(const QSqlDatabase &db, qint64 id)
{
    // Rows are ordered by `sum_from`, so the currencies come out from the lowest threshold up.
    return dbtest::column(
        db, u"SELECT cost_curr_id FROM delivery_cost WHERE delivery_id = ? ORDER BY sum_from"_s, {id});
}

QVariantList costs(const QSqlDatabase &db, qint64 id)
{
    // There is no ORDER BY here, so SQL does not fix the order of the costs.
    return dbtest::column(db, u"SELECT cost FROM delivery_cost WHERE delivery_id = ?"_s, {id});
}

qint64 costFrom(const QSqlDatabase &db, double sum)
{
    // The sum is matched exactly as a double, so a threshold stored as 1000 is found with 1000.0.
    return dbtest::scalar(db, u"SELECT id FROM delivery_cost WHERE sum_from = ?"_s, {sum}).toLongLong();
}

} // namespace deliveryrows
