#pragma once

// Linking one parameter, or one discount, to many goods at once, or taking the
// link away: rows of `store_param` (`store_id`, `param_id`) or `store_disc`
// (`store_id`, `disc_id`). Only link rows are written; the goods themselves
// stay untouched.
//
// The goods are walked as the dialog has always walked them: a goods that sits
// in two sections of the chosen branch comes twice (the second time it is
// already linked) and counts twice on the gauge. The goods go in batches of a
// few hundred, each one statement (an insert that passes over existing links,
// or a delete), all in one transaction: a failure leaves every link as it was,
// and 100,000 goods cost one disk sync instead of one each.

#include "catalog/characteristics/BulkAssignment.h"
#include "platform/Progress.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace catalog {

enum class AssignmentTable { Param, Discount };

struct AssignmentDef
{
    QString window;        // "TFSetParam"
    QString caption;       // "Выбор параметра"
    QString treeTable;     // "param"
    QString treeLabel;     // "Параметры"
    QString linkTable;     // "store_param"
    QString linkColumn;    // "param_id"
    QString missingScope;  // the warning when no scope is chosen
    QString assigned;      // the message after assigning
    QString resetQuestion; // asked before resetting
    QString resetDone;     // the message after resetting
};

const AssignmentDef &assignmentDef(AssignmentTable table);

// The goods of the scope in walking order: the selected ids in grid order;
// the goods of the section and of the sections after it in tree order that
// lie deeper (up to the first that does not), section by section, repeats
// kept; every goods of the shop.
QList<qint64> goodsOfScope(const QSqlDatabase &db, const BulkGoods &goods);

// Links `id` (a parameter or discount id, a folder's too) to each goods that
// lacks the link (link = true), or removes the link where there is one.
// `progress` is told the goods done after each batch; the change is one
// transaction and runs to its end.
void linkGoods(const QSqlDatabase &db, AssignmentTable table, qint64 id, const QList<qint64> &goods,
               bool link, const platform::Progress &progress = {});

} // namespace catalog
