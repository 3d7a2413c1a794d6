#include "orders/sync/ManagerGuard.h"

#include "core/sql/Sql.h"
#include "orders/archive/ArchiveActions.h"
#include "platform/IniFile.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace orders::sync {

QString deskManagerId(const QString &iniFile)
{
    return platform::IniFile(iniFile).read(u"Main"_s, u"ManagerID"_s, u"0"_s);
}

bool holdsOtherManagersOrders(const QSqlDatabase &db, const QList<qint64> &ids, const QString &managerId)
{
    if (ids.isEmpty())
        return false;
    // The owner is compared as the text of the number, so "07" or " 7" in
    // the INI file is nobody's id: the rule reads the stored text as it is.
    QSqlQuery query = core::db::runSql(
        db,
        u"SELECT 1 FROM archive_order WHERE id IN (SELECT value FROM json_each(?)) "
        "AND CAST(COALESCE(manager_id, 0) AS INTEGER) > 0 "
        "AND CAST(CAST(manager_id AS INTEGER) AS TEXT) <> ? LIMIT 1"_s,
        {archive::idListValue(ids), managerId});
    return query.next();
}

QString deskOwnershipRefusal(const QSqlDatabase &db, const QList<qint64> &ids, const QString &iniFile)
{
    if (holdsOtherManagersOrders(db, ids, deskManagerId(iniFile)))
        return kOrderOfOtherManager.toString();
    return {};
}

} // namespace orders::sync
