#pragma once

// The date window of the order refresh: which placed orders the archive keeps
// in step with the storefront. Its settings live in section [ArchiveOrders]
// of an INI file the program names (Vendbase: the shop's Shop.ini; the order
// desk: its own INI file); dates there are "dd.MM.yyyy" whatever the machine's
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

// Read from the INI file. A flag is set only by the text "True"; a missing or
// unreadable date is today less three months (from) or today (to). An empty
// file name (no shop open) reads as all defaults.
DateWindowSettings readDateWindow(const QString &iniFile, const QDate &today);
// Written back: dates as "dd.MM.yyyy", flags "True"/"False". Throws
// platform::Failure when the file cannot be written or no file is named.
void writeDateWindow(const QString &iniFile, const DateWindowSettings &settings);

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
