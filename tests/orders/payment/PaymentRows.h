#pragma once

// Rows of payment methods and the delivery variants they exclude, for the
// payment windows' tests.

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace paymentrows {

// Empties the payment methods the new shop brings.
bool clearMethods(const QSqlDatabase &db);
// Method 1 "Карта", an item with "<b>код</b>" as its payment code.
bool addCardMethod(const QSqlDatabase &db);
// "folder/rate/precision" of method `id`.
QString newMethodFields(const QSqlDatabase &db, qint64 id);
// "folder/informative/VAT/payment code/precision" of method `id`.
QString methodSettings(const QSqlDatabase &db, qint64 id);

// Delivery variants: folder 1 with variant 2 and folder 3, which holds
// variant 4; an empty folder 5; a variant 6 with a sub-variant 7.
bool addDeliveryTree(const QSqlDatabase &db);
// Method `paymentId` excludes variant `deliveryId`.
bool exclude(const QSqlDatabase &db, qint64 paymentId, qint64 deliveryId);
// The variants method `paymentId` excludes, by id.
QVariantList excluded(const QSqlDatabase &db, qint64 paymentId);

} // namespace paymentrows
