#pragma once

// The values of a characteristic (`info_value`) and what the characteristics
// manager does with them: adding with the namesake question, moving values to
// another characteristic by cut and paste, sorting, finding the values no goods
// holds and merging values that differ only in letter case. Every action that
// writes is one transaction: a failure leaves the shop as it was and reaches
// the window as platform::Failure.
//
// Goods hold values in `store_info` (goods, characteristic, value), which takes
// each triple once. Where a goods' row is re-pointed to another value (paste
// onto a namesake, merge) and the goods already holds that value, the
// re-pointed row is dropped: the goods holds the value once and nothing else of
// it changes.

#include "catalog/characteristics/ValueRows.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace catalog {

struct InfoValue
{
    qint64 id = 0;
    QString name;
    qint64 pos = 0;
};

// The characteristic's values in list order (`pos`).
QList<InfoValue> loadInfoValues(const QSqlDatabase &db, qint64 infoId);
// The same list as the windows' grids show it: every column of `info_value`,
// for the characteristic bound as its one parameter, key `id`.
QString infoValueListSql();

// True when the characteristic has another value (not `exceptId`) of the same
// name, letters compared without case over all of Unicode ("Красный",
// "КРАСНЫЙ").
bool hasInfoNamesake(const QSqlDatabase &db, qint64 infoId, const QString &name, qint64 exceptId);

// Completes a value begun with beginNewValue(ValueTable::Info): it joins the
// characteristic with the name (cut to 255 characters) and the next position
// of "info_value_pos".
void finishNewInfoValue(const QSqlDatabase &db, qint64 valueId, qint64 infoId, const QString &name);

// Renames a value (no namesake check, as editing has none).
void renameInfoValue(const QSqlDatabase &db, qint64 valueId, const QString &name);

// The values cut for moving to another characteristic. Kept until the next
// paste or until the manager is shown again.
struct ValueCutBuffer
{
    QList<qint64> ids; // in selection order
    qint64 sourceInfoId = -1;

    int count() const { return int(ids.size()); }
    bool isEmpty() const { return ids.isEmpty(); }
    void clear()
    {
        ids.clear();
        sourceInfoId = -1;
    }
    // Paste is offered for a characteristic other than the source.
    bool canPasteInto(qint64 infoId) const { return !ids.isEmpty() && infoId > 0 && infoId != sourceInfoId; }
};

struct PasteOutcome
{
    int moved = 0;   // values now under the target characteristic
    int merged = 0;  // values merged into a namesake there (exact spelling)
    int missing = 0; // cut values deleted meanwhile, skipped
};

// Pastes the cut values into `targetInfoId`, in buffer order: a value whose
// exact name (letter case counts) the target already has merges into that
// value (the one with the lowest position; this includes values moved by this
// paste), any other value moves over keeping its id and position. The goods
// that held a pasted value then hold the target value under the target
// characteristic. The buffer is emptied on success. Refused (nothing written)
// when canPasteInto() is false.
PasteOutcome pasteInfoValues(const QSqlDatabase &db, ValueCutBuffer &buffer, qint64 targetInfoId);

// Sorts the characteristic's values by name in the catalogue's one order
// (catalog/ValueOrder.h: numbers first by value, then texts in Russian order
// ignoring case; numbers stay first when descending) by trading the positions
// the values hold. Nothing else is created or changed. Returns the rows written.
int sortInfoValues(const QSqlDatabase &db, qint64 infoId, bool descending);

// The characteristic's values that no goods holds, in list order.
QList<qint64> unusedInfoValues(const QSqlDatabase &db, qint64 infoId);

// Merges the characteristic's values whose names are equal without letter
// case: the value with the lowest position of each group stays, the goods
// holding the others are re-pointed to it, the others are deleted. Returns the
// number of values deleted.
int mergeDuplicateInfoValues(const QSqlDatabase &db, qint64 infoId);

// "Операция выполнена. Устранено дубликатов: N"
QString mergeReport(int removed);

// The question asked when an added value has a namesake.
QString namesakeQuestion();

} // namespace catalog
