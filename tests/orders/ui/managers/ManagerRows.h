#pragma once

// The managers the managers window's tests set up and read back, named for
// what they stand for, so that the tests drive the window and no statement
// sits beside them.

#include "tests/core/shopdb/ShopDbFixture.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace managerrows {

// Two managers of an older shop: Ольга (olga) with a password kept in the
// clear, Иван (ivan) with `ivanPass`, as stored.
inline bool insertOlgaAndIvan(const QSqlDatabase &db, const QString &ivanPass)
{
    return dbtest::exec(db, QStringLiteral("INSERT INTO manager (id, name, login, pass, pos) VALUES "
                                           "(1, 'Ольга', 'olga', 'открыто', 1), (2, 'Иван', 'ivan', ?, 2)"),
                        {ivanPass});
}

// A column of the manager with this id.
inline QVariant managerColumn(const QSqlDatabase &db, qint64 id, const QString &column)
{
    return dbtest::scalar(db, QStringLiteral("SELECT %1 FROM manager WHERE id = ?").arg(column), {id});
}

// A column of the manager with this name.
inline QVariant managerColumnByName(const QSqlDatabase &db, const QString &name, const QString &column)
{
    return dbtest::scalar(db, QStringLiteral("SELECT %1 FROM manager WHERE name = ?").arg(column), {name});
}

// "login|full charset|short charset" of every manager, in their order.
inline QVariantList loginsAndCharsets(const QSqlDatabase &db)
{
    return dbtest::column(
        db, QStringLiteral("SELECT login || '|' || charset_full || '|' || charset_short FROM manager ORDER BY pos"));
}

// The stored password of every manager.
inline QVariantList storedPasswords(const QSqlDatabase &db)
{
    return dbtest::column(db, QStringLiteral("SELECT pass FROM manager"));
}

// The id of every manager, and the newest one's.
inline QVariantList managerIds(const QSqlDatabase &db)
{
    return dbtest::column(db, QStringLiteral("SELECT id FROM manager ORDER BY id"));
}
inline qint64 newestManagerId(const QSqlDatabase &db)
{
    return dbtest::scalar(db, QStringLiteral("SELECT MAX(id) FROM manager")).toLongLong();
}

} // namespace managerrows
