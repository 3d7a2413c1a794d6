#pragma once

// The shop a window walk of Vendbase runs over: every list empty, or holding
// the one row a user would act on, and the shop's rows the walk compares.

#include <QSqlDatabase>
#include <QStringList>

namespace vendbasetest {

// Every list of the shop emptied; the counters and settings stay.
void emptyEveryList(const QSqlDatabase &db);
// Every list of the shop holding one row, whose references all point at the
// one row of the table they name (id 1); the shop's base currency is that row.
void oneRowInEveryList(const QSqlDatabase &db);
// Every table of the shop, its rows as texts.
QStringList shopRows(const QSqlDatabase &db);

} // namespace vendbasetest
