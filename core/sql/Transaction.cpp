#include "core/sql/Transaction.h"

#include "core/sql/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace core::db {
namespace {

// A savepoint outside a transaction begins one, and releasing the outermost
// savepoint commits it; so one mechanism serves the outer and the nested guards.
const QString kBegin = u"SAVEPOINT vb_unit"_s;
const QString kRelease = u"RELEASE SAVEPOINT vb_unit"_s;
const QString kRollback = u"ROLLBACK TRANSACTION TO SAVEPOINT vb_unit"_s;

} // namespace

Transaction::Transaction(const QSqlDatabase &db) : m_db(db)
{
    runSql(m_db, kBegin);
    m_active = true;
}

Transaction::~Transaction()
{
    if (!m_active)
        return;
    // Rolling back to the savepoint leaves it in place; releasing it then ends
    // the (now empty) unit of work. Errors cannot be reported from here.
    QSqlQuery query(m_db);
    query.exec(kRollback);
    // After a damaged page was met, SQLite refuses to end the transaction by
    // releasing the savepoint, and every later statement would fail too; only
    // a full rollback frees the connection (an outer unit of work could not
    // have been kept after such an error anyway).
    if (!query.exec(kRelease))
        query.exec(u"ROLLBACK"_s);
}

void Transaction::commit()
{
    if (!m_active)
        return;
    runSql(m_db, kRelease);
    m_active = false;
}

} // namespace core::db
