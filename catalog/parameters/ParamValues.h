#pragma once

// The values of a parameter (`param_value`) and what the parameters manager
// does with them: adding (no namesake test), editing, copying into another or
// the same parameter with their icons, and sorting by name or by percentage
// and sum. Every action that writes is one transaction; failures reach the
// window as platform::Failure.

#include "catalog/characteristics/ValueRows.h"
#include "core/base/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace catalog {

// What the value editor edits.
struct ParamValueFields
{
    QString name;
    QString descr;
    core::Money proc; // "+процент"
    core::Money suma; // "+сумма", in the currency sumaCurrId (0: the base currency)
    core::Money tax;  // "+такса"
    qint64 sumaCurrId = 0;
};

struct ParamValue
{
    qint64 id = 0;
    qint64 pos = 0;
    ParamValueFields fields;
};

// The parameter's values in list order (`pos`).
QList<ParamValue> loadParamValues(const QSqlDatabase &db, qint64 paramId);

// The values list of the manager: the values with their currency's name as
// `curr_name`, for the parameter bound as its one parameter.
QString paramValueListSql();

// A value's fields; nullopt when the row is gone.
std::optional<ParamValueFields> readParamValue(const QSqlDatabase &db, qint64 valueId);
// Writes the editor's fields back (name cut to 255 characters; amounts stored
// at two decimals).
void writeParamValue(const QSqlDatabase &db, qint64 valueId, const ParamValueFields &fields);

// Completes a value begun with beginNewValue(ValueTable::Param): it joins the
// parameter with the fields and the next position of "param_value_pos".
void finishNewParamValue(const QSqlDatabase &db, qint64 valueId, qint64 paramId,
                         const ParamValueFields &fields);

// The copied values; kept until the next copy or until the manager is shown
// again (pasting keeps it).
struct ValueCopyBuffer
{
    QList<qint64> ids; // in selection order

    int count() const { return int(ids.size()); }
    bool isEmpty() const { return ids.isEmpty(); }
};

// Pastes copies of the buffer's values (skipping values deleted meanwhile)
// into the parameter, in buffer order, each with a new position after all
// others. A copied value's icon goes with it: the file is copied to the new
// value's name, and the icon record is made only when the file was copied (a
// record without its file would show a picture that is not there). Returns the
// new ids. On a failure no value is added and the files already copied are
// removed again.
QList<qint64> pasteParamValues(const QSqlDatabase &db, const QString &shopDir, const ValueCopyBuffer &buffer,
                               qint64 paramId);

enum class ParamSort { NameAscending, NameDescending, AmountsAscending, AmountsDescending };

// Sorts the parameter's values by trading the positions they hold: by name in
// the catalogue's one order (catalog/ValueOrder.h), or by percentage and then
// sum (both descending for the descending sort); equal keys keep their order.
// Returns the rows written.
int sortParamValues(const QSqlDatabase &db, qint64 paramId, ParamSort sort);

} // namespace catalog
