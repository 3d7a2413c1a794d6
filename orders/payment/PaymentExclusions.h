#pragma once

// The delivery variants a payment method cannot be combined with
// (`payment_delivery`, one row per pair): the whole delivery tree read for one
// method, and the pairs set and cleared.

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace orders {

// One node of the delivery tree as the exclusion window shows it.
struct ExclusionNode
{
    qint64 id = 0;
    int level = 0; // stored tlevel
    QString name;
    bool folder = true;
    bool excluded = false; // a pair of the method and this row exists
};

// Every `delivery` row in `absindex` order with whether the method has a pair
// with it: one statement, the method bound to it. Throws platform::Failure.
QList<ExclusionNode> exclusionTree(const QSqlDatabase &db, qint64 paymentId);

// Stores (excluded) or removes the pairs of the method with the rows `ids`,
// in one transaction. Folders are passed over: only delivery variants get
// pairs, and rows that no longer exist neither. Returns the ids whose pair was
// added or removed (a pair already there, or already missing, is not among
// them). Throws platform::Failure; nothing is changed then.
QList<qint64> setExclusions(const QSqlDatabase &db, qint64 paymentId, const QList<qint64> &ids, bool excluded);

} // namespace orders
