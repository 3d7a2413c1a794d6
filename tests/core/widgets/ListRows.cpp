/*
 * Test helpers over the provider table: setSuppliers rewrites it in a given order and
 * supplierOrder reads names back by pos, so list tests can check the resulting order.
 */
#include "tests/core/widgets/ListRows.h"

#include "tests/core/shopdb/ShopDbFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace listrows {

QString supplierListSql()
{
    return u"SELECT id, name, pos FROM provider ORDER BY pos"_s;
}

void setSuppliers(const QSqlDatabase &db, const QStringList &names)
{
    ASSERT_TRUE(dbtest::exec(db, u"DELETE FROM provider"_s));
    // Id and pos both run from 1; for {"A", "B"} the rows are (1, A, 1) and (2, B, 2).
    for (qsizetype i = 0; i < names.size(); ++i)
        ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO provider (id, name, pos) VALUES (?, ?, ?)"_s,
                                 {i + 1, names.at(i), i + 1}));
}

QStringList supplierOrder(const QSqlDatabase &db)
{
    QStringList names;
    for (const QVariant &name : dbtest::column(db, u"SELECT name FROM provider ORDER BY pos"_s))
        names << name.toString();
    return names;
}

} // namespace listrows
