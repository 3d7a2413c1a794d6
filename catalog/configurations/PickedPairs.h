#pragma once

// The lists that pair an owner with picked items in its own order: the goods
// of an advert group (`adv_store`), the sections and goods of a configuration
// slot (`conf_topic`, `conf_store`) and the components of a kit
// (`store_comp`). A pick of thousands of goods is one INSERT ... SELECT that
// skips the pairs already there, and a removal one DELETE, each in a
// transaction with the position counter.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace catalog {

// A pair table: fixed names from this code, never from input.
struct PairTable
{
    QString table;       // "adv_store"
    QString ownerColumn; // "adv_id"
    QString itemColumn;  // "store_id"
    QString counter;     // "adv_store_pos"
    QString extraColumn; // "how" for kits: a value every new pair gets; empty for none
};

PairTable advertGoodsPairs(); // adv_store
PairTable slotSectionPairs(); // conf_topic
PairTable slotGoodsPairs();   // conf_store
PairTable kitComponentPairs(); // store_comp (with "how")

// Adds the items (in the order given; repeated ids once) that the owner does
// not hold yet, at new positions of the counter taken in that order. The ids
// are taken as given (a picker's, of the open shop). Returns how many were added.
int addPairs(const QSqlDatabase &db, const PairTable &pairs, qint64 ownerId, const QList<qint64> &itemIds,
             const QVariant &extra = {});

// Removes the owner's pairs of those items. Returns how many were removed.
int removePairs(const QSqlDatabase &db, const PairTable &pairs, qint64 ownerId, const QList<qint64> &itemIds);

// The ids as the JSON array the statements read through json_each: one bound
// value however long the pick is.
QString idArray(const QList<qint64> &ids);

} // namespace catalog
