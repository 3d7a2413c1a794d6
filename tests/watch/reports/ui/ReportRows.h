#pragma once

// The rows the report window tests read back from the statistics cache, named
// for what they stand for, so that no statement sits beside the tests.

#include "core/sql/Sql.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace reportrows {

// The rows of the cached day report of the top goods; -1 when it cannot be read.
inline int cachedTopGoodsDayRows(const QSqlDatabase &cache)
{
    QSqlQuery rows = core::db::runSql(cache, QStringLiteral("SELECT COUNT(*) FROM ss_top_store_day"));
    return rows.next() ? rows.value(0).toInt() : -1;
}

} // namespace reportrows
