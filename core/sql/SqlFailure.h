#pragma once

// The failure every statement run through core::db throws (throwSqlError): the
// shop database's wording for the user, and the database's own text and the
// statement apart, for a caller whose connection is not the shop's database
// (Vendwatch's statistics cache) and words its message itself.

#include "platform/Failure.h"

namespace core::db {

class SqlFailure : public platform::Failure
{
public:
    SqlFailure(QString databaseText, QString sql);
    const QString &databaseText() const noexcept { return m_databaseText; }
    const QString &sql() const noexcept { return m_sql; }

private:
    QString m_databaseText;
    QString m_sql;
};

} // namespace core::db
