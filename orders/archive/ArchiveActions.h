#pragma once

// The local changes the order file makes: statuses and payment marked for the
// next send, deletion marks, resets, removing drafts, and the storefront links
// of an order. Each action is one statement per table in one transaction, over
// the ids the user selected, whatever their number.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QUrl>

namespace orders::archive {

// The text and the flag the notification dialog entered, stored with each change.
struct SendNote
{
    QString text;
    bool email = true;
};

// Sets `status` (1 to 4) of the listed placed orders whose confirmed status is
// below 3; the others keep theirs. Returns the number changed.
int setOrderStatus(QSqlDatabase db, const QList<qint64> &ids, int status, const SendNote &note);
// Sets the payment status (1 not paid, 2 paid) of every listed placed order.
int setOrderPayment(QSqlDatabase db, const QList<qint64> &ids, int payment, const SendNote &note);
// Marks the listed placed orders for deletion (status 5), whatever their
// confirmed status: the next send removes them on the storefront and here.
int markOrdersDeleted(QSqlDatabase db, const QList<qint64> &ids);
// Gives the listed orders (or every placed order) their confirmed status and
// payment back; the note and the flag stay.
int resetOrderStatus(QSqlDatabase db, const QList<qint64> &ids);
int resetAllOrderStatus(QSqlDatabase db);
// Removes the drafts with their lines and customer fields.
void deleteDrafts(QSqlDatabase db, const QList<qint64> &ids);
// Empties the draft tables, or the placed-order tables, in one transaction.
void clearAllDrafts(QSqlDatabase db);
void clearPlacedOrders(QSqlDatabase db);
bool hasDrafts(const QSqlDatabase &db);
bool hasPlacedOrders(const QSqlDatabase &db);
// The note and flag of a placed order's last status change (the notification dialog shows them).
SendNote orderSendNote(const QSqlDatabase &db, qint64 id);
// The order's second key, for its storefront pages.
QString orderSid(const QSqlDatabase &db, qint64 id);
// The internal note of a placed order, after the storefront saved it.
void storeInsideNote(QSqlDatabase db, qint64 id, const QString &note);

// The storefront's invoice page of an order, and its page that makes a copy
// of the order in a new basket. The values are percent-encoded. An empty URL
// when the shop address is not an http or https address: nothing else is
// handed to the desktop.
QUrl invoiceUrl(const QString &shopAddress, qint64 id, const QString &sid);
QUrl storefrontCopyUrl(const QString &shopAddress, qint64 id, const QString &sid);

// The ids as one bound value: a JSON array read by "IN (SELECT value FROM
// json_each(?))", so a selection of any size is one statement.
QString idListValue(const QList<qint64> &ids);

} // namespace orders::archive
