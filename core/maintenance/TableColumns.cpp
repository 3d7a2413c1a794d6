#include "core/maintenance/TableColumns.h"

#include "core/sql/SchemaSql.h"
#include "core/sql/Sql.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace core::maintenance {

QStringList existingColumns(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query = db::runSql(db, u"PRAGMA table_info("_s + db::quoteIdentifier(table) + u')');
    QStringList names;
    while (query.next())
        names.append(query.value(1).toString());
    return names;
}

} // namespace core::maintenance
