#pragma once

// The status and payment changes the manager made locally, as the storefront
// takes them, and the archive after the storefront accepted them.

#include <QSqlDatabase>
#include <QString>

namespace orders::sync {

// True when some placed order's status or payment differs from its confirmed
// value (an empty value counts as 0).
bool hasPendingChanges(const QSqlDatabase &db);

// The four lists in one pass over the placed orders in id order:
// "statuses:payments:notes:notifications", each entry "id=value;". Notes
// (URL-encoded) and notification flags go only with a status change.
QString statusChangeLists(const QSqlDatabase &db);

// After the storefront accepted the lists, in one transaction: orders marked
// for deletion go with their lines and fields; every other order takes its
// status and payment as confirmed, the notification flag set, the note empty.
void confirmStatusChanges(QSqlDatabase db);

} // namespace orders::sync
