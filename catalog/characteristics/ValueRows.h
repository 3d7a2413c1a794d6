#pragma once

// What the value lists of characteristics (`info_value`) and parameters
// (`param_value`) share: a row made before its editor opens so the icon maker
// has its id, the icon of a value, deleting rows and giving a list a new order
// by trading the positions it already holds.

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace catalog {

// The two value tables; the name is also the prefix of the icon's code and file.
enum class ValueTable { Info, Param };
QString valueTableName(ValueTable table);

// The icon of a value: the picture record's code ("info_value" + id) and the
// file "Files/info_value<id>.jpg" of the shop folder.
QString valueIconCode(ValueTable table, qint64 valueId);
QString valueIconFile(const QString &shopDir, ValueTable table, qint64 valueId);

// Removes a value's icon file (a file that cannot be removed is left) and its
// picture record.
void removeValueIcon(const QSqlDatabase &db, const QString &shopDir, ValueTable table, qint64 valueId);

// The first step of adding a value: an empty row, so the icon can be made for
// its id while the editor is open. Returns the new id.
qint64 beginNewValue(const QSqlDatabase &db, ValueTable table);

// A cancelled (or refused) new value: its row, its icon record and its icon
// file go. The id is never handed out again (AUTOINCREMENT), so neither is the
// icon file's name.
void discardNewValue(const QSqlDatabase &db, const QString &shopDir, ValueTable table, qint64 valueId);

// Deletes the value rows in one transaction. Goods' rows that point at them
// stay for the shop's cleanup.
void deleteValues(const QSqlDatabase &db, ValueTable table, const QList<qint64> &valueIds);

// "Действительно удалить выбранные значения?"
QString deleteValuesQuestion();

// One row of a list as it is shown: ordered by `pos`.
struct ListedRow
{
    qint64 id = 0;
    qint64 pos = 0;
};

// Gives the rows (in their shown order) the order `order` (indexes into `rows`,
// a permutation): the k-th row of the new order takes the k-th position of the
// old one, so the set of positions stays the same. Only changed rows are
// written, in one transaction. Returns how many were written.
int writePermutedPositions(const QSqlDatabase &db, ValueTable table, const QList<ListedRow> &rows,
                           const QList<qsizetype> &order);

} // namespace catalog
