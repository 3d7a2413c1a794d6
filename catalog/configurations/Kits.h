#pragma once

// The components of a kit (`store_comp`) as the goods card's kit page edits
// them: adding picked goods without letting a kit contain itself, removing,
// changing quantities and the kit's total.

#include "core/base/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace catalog {

// The kit itself and every kit that holds it among its components at any
// depth: none of them may become its component, or the kit would contain
// itself. One recursive query that ends on cycles already stored (an import
// can still write one).
QList<qint64> kitsContaining(const QSqlDatabase &db, qint64 kitId);

struct KitAddResult
{
    int added = 0;
    QStringList refusedNames; // the names of the refused goods, in pick order
};

// Adds the picked goods that are not yet components, each with `quantity`, at
// new "store_comp_pos" positions in pick order; components already there keep
// their quantity. The kit itself and goods that contain it at any depth are
// refused and named; the rest of the pick is added. One transaction.
KitAddResult addKitComponents(const QSqlDatabase &db, qint64 kitId, const QList<qint64> &pickedIds, int quantity);

// The warning for refused goods: "Товар "X" не может входить в собственный
// комплект", or for several "Товары "X", "Y" не могут входить в собственный
// комплект". Empty for none.
QString kitRefusalWarning(const QStringList &names);

// Removes the kit's components of those goods (one statement).
int removeKitComponents(const QSqlDatabase &db, qint64 kitId, const QList<qint64> &componentIds);

// Adds `delta` (+1 or -1) to a component's quantity; a quantity never goes
// below 1 here. Returns the quantity stored afterwards (0: no such component).
int changeComponentQuantity(const QSqlDatabase &db, qint64 kitId, qint64 componentId, int delta);

// The sum of price x quantity of the components, each price as stored in its
// own currency (no conversion), to two decimals.
core::Money kitTotal(const QSqlDatabase &db, qint64 kitId);

// The kit page's statement, BASEID bound first; key column `id`.
QString kitComponentsSql();

} // namespace catalog
