#pragma once

// The rows the KX5 import window tests read back, named for what they stand
// for, so that the tests drive windows and no statement sits beside them.

#include "tests/core/shopdb/ShopDbFixture.h"

#include <QSqlDatabase>
#include <QString>

namespace kx5importrows {

// The first topic in tree order.
inline qint64 firstTopic(const QSqlDatabase &db)
{
    return dbtest::scalar(db, QStringLiteral("SELECT id FROM topic ORDER BY absindex")).toLongLong();
}

inline QString topicName(const QSqlDatabase &db, qint64 id)
{
    return dbtest::scalar(db, QStringLiteral("SELECT name FROM topic WHERE id = ?"), {id}).toString();
}

} // namespace kx5importrows
