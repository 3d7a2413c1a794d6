#pragma once

// Small pieces the site content's tables share.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringView>

class QDate;
class QDateTime;

namespace content {

// The caption of a new node of the content trees; its id follows.
inline constexpr char16_t kNewNodeCaption[] = u"Новый раздел ";

// The text as the column keeps it: cut to the column's width.
QString cutToColumn(QStringView table, QStringView column, const QString &text);

// Deletes the rows of `table` whose `id` is one of `ids`, in one transaction
// and without a statement per row. The table is one of the shop's (never a
// name from input).
void deleteRowsById(const QSqlDatabase &db, QStringView table, const QList<qint64> &ids);

// A stored date ("yyyy-MM-dd") and date-time ("yyyy-MM-dd hh:mm:ss") as the
// database keeps them.
QString dateText(const QDate &date);
QString dateTimeText(const QDateTime &moment);

} // namespace content
