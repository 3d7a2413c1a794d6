#pragma once

// The customer rows the catalogue window tests change and read back, named
// for what they stand for, so that the tests drive windows and no statement
// sits beside them.

#include "tests/core/shopdb/ShopDbFixture.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace clientrows {

// The "do" mark of every customer by id (0 when unset).
inline QVariantList clientDoMarks(const QSqlDatabase &db)
{
    return dbtest::column(db, QStringLiteral("SELECT COALESCE(\"do\", 0) FROM client ORDER BY id"));
}

// "id:mark" of every customer by id.
inline QVariantList clientIdsAndMarks(const QSqlDatabase &db)
{
    return dbtest::column(db, QStringLiteral("SELECT id || ':' || COALESCE(\"do\", 0) FROM client ORDER BY id"));
}

inline double clientProc(const QSqlDatabase &db, qint64 id)
{
    return dbtest::scalar(db, QStringLiteral("SELECT proc FROM client WHERE id = ?"), {id}).toDouble();
}

// How many customers hold a password in the database.
inline int clientsWithPassword(const QSqlDatabase &db)
{
    return dbtest::scalar(db, QStringLiteral("SELECT COUNT(*) FROM client WHERE COALESCE(pass, '') <> ''")).toInt();
}

// How many customers are marked for deletion.
inline int clientsMarkedDeleted(const QSqlDatabase &db)
{
    return dbtest::scalar(db, QStringLiteral("SELECT COUNT(*) FROM client WHERE \"do\" = ?"), {2}).toInt();
}

// The e-mail of every customer.
inline bool setClientEmail(const QSqlDatabase &db, const QString &email)
{
    return dbtest::exec(db, QStringLiteral("UPDATE client SET email = ?"), {email});
}

} // namespace clientrows
