#pragma once

// Families of goods: goods that are alternatives of one another carry the
// same number in `store.family`, the id of one of them. A goods of no family
// carries its own id; a number below 1 reads as the goods' own id.
// Each move is written at once, in one transaction.

#include "core/base/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace catalog {

struct FamilyMember
{
    qint64 id = 0;
    QString code;
    QString name;
    core::Money price;
    bool active = false;
    int status = 0;
    int kind = 0;
    qint64 how = 0;
};

// The other members of family `familyId` (not `goodsId`), cheapest first.
QList<FamilyMember> familyMembers(const QSqlDatabase &db, qint64 familyId, qint64 goodsId);

// The member grid's statement (`id`, `code`, `name`, `price`, `active`,
// `status`, `kind`, `how`); bound: family number, goods id.
QString familyMembersSql();

// Brings the picked goods into family `familyId`, each with its whole family,
// and the goods on the card too.
void addToFamily(const QSqlDatabase &db, qint64 goodsId, qint64 familyId, const QList<qint64> &picked);

// Takes the goods out of family `familyId`: each becomes a family of its own.
// When one of them was the goods whose id numbers the family, the remaining
// members and the goods on the card are renumbered with the card goods' id.
// Returns the family number of the card's goods afterwards.
qint64 removeFromFamily(const QSqlDatabase &db, qint64 goodsId, qint64 familyId, const QList<qint64> &removed);

// "Действительно удалить выбранные товары из семейства?"
QString removeFromFamilyQuestion();

} // namespace catalog
