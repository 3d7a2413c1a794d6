#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The columns a table of the shop database really has (an old database may lack
// some of the definition's).
namespace core::maintenance {

// The names of the columns the table has in this database, in order (empty
// when the table does not exist).
QStringList existingColumns(const QSqlDatabase &db, const QString &table);

} // namespace core::maintenance
