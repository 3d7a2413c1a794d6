#pragma once

// The date window of the order refresh: which placed orders the archive keeps
// in step with the storefront. Its settings live in the shop's Shop.ini,
// section [ArchiveOrders]; dates there are "dd.MM.yyyy" whatever the machine's
// locale, as the rest of the shop's files.

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace orders::sync {

struct DateWindowSettings
{
    QDate from;            // "GetOrderFrom"
    QDate to;              // "GetOrderTo"
    bool autoFrom = true;  // "GetOrderAutoFrom": three months back from the moment of the request
    bool autoTo = true;    // "GetOrderAutoTo": up to the moment of the request
    bool autoClear = true; // "GetOrderAutoClear": orders outside the window are removed before a refresh
};

// Read from the shop folder's Shop.ini. A flag is set only by the text
// "True"; a missing or unreadable date is today less three months (from) or
// today (to).
DateWindowSettings readDateWindow(const QString &shopDir, const QDate &today);
// Written back: dates as "dd.MM.yyyy", flags "True"/"False". Throws
// platform::Failure when the file cannot be written.
void writeDateWindow(const QString &shopDir, const DateWindowSettings &settings);

struct DateWindow
{
    QDateTime start;
    QDateTime end;
};
// The window of a refresh made at `now`: from the from-date at 00:00:00 (or
// three calendar months before now, the day clamped to the month's length,
// the time kept) to the to-date at 23:59:59 (or now).
DateWindow dateWindowAt(const DateWindowSettings &settings, const QDateTime &now);

// Removes the placed orders dated outside the window, with their lines and
// customer fields: one statement per table, one transaction. Returns the
// number of orders removed. Throws platform::Failure on an SQL error.
int removeOrdersOutside(QSqlDatabase db, const DateWindow &window);

} // namespace orders::sync
