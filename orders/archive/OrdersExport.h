#pragma once

// The orders file for other programs: the placed orders a list shows, in its
// order, with their lines and customer fields, as KX5 orders XML in
// Windows-1251. The file starts with its root element (no declaration), as the
// programs that read it expect.

#include "platform/Progress.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>

namespace orders::archive {

// The statement that lists the orders (as the order grid runs it, its filter
// and order included), its bound values and its column of order ids.
struct ListedOrders
{
    QString sql;
    QVariantList values;
    QString idField = QStringLiteral("id");
};

// The document's bytes. Three statements in all (orders, lines, customer
// fields), merged by order id; `progress` is told (done, total) per order; the export runs to its end.
// Throws platform::Failure on an SQL error.
QByteArray exportOrdersKx5(const QSqlDatabase &db, const ListedOrders &listed, const QString &generator,
                           const QDateTime &moment, const platform::Progress &progress = {});

// The name the save dialog proposes: "Orders_" and the date as "yyyy-MM-dd".
QString exportFileName(const QDate &today);

} // namespace orders::archive
