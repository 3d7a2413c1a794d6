/*
 * Seeds and reads the currency table through dbtest helpers for the catalogue windows' tests. A
 * test wanting the rouble alone calls clear before addRouble, since the new shop brings currencies
 * of its own; names follows pos order and rate looks a currency up by name.
 */
#include "tests/catalog/currencies/CurrencyRows.h"

#include "tests/core/shopdb/ShopDbFixture.h"

using namespace Qt::StringLiterals;

namespace currencyrows {

bool clear(const QSqlDatabase &db)
{
    return dbtest::exec(db, u"DELETE FROM currency"_s);
}

bool addRouble(const QSqlDatabase &db)
{
    return dbtest::exec(
        db, u"INSERT INTO currency (id, name, multiplex, division, pos) VALUES (1, 'руб', 1, 0, 5)"_s);
}

QStringList names(const QSqlDatabase &db)
{
    return dbtest::texts(db, u"SELECT name FROM currency ORDER BY pos"_s);
}

double rate(const QSqlDatabase &db, const QString &name)
{
    return dbtest::scalar(db, u"SELECT multiplex FROM currency WHERE name = ?"_s, {name}).toDouble();
}

} // namespace currencyrows
