#pragma once

// What the parameter-value chooser shows: the parameter tree with the
// parameters assigned to one goods, and the values of one parameter beside the
// goods' personal values. Read-only.

#include "core/sql/SqlGridModel.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace catalog {

// One row of `param` in tree order, and whether the goods has it assigned.
struct ParamChoiceRow
{
    qint64 id = 0;
    QString name;
    int level = 0; // `tlevel`
    bool folder = false;
    int physicalType = 0; // `phis_type`: below 1 a base parameter, 1..10 a price modifier
    bool assigned = false;
};

// Every `param` row by `absindex`, each with whether `store_param` assigns it
// to the goods (one statement, the goods id bound). Throws platform::Failure.
QList<ParamChoiceRow> loadParamChoiceRows(const QSqlDatabase &db, qint64 goodsId);

// The values of a parameter in `pos` order, each with the goods' personal row
// (`store_add`) where it has one: value columns `id`, `name`, `proc`, `suma`,
// `param_tax`; personal columns `price`, `status`, `code`, `store_tax`, `how`,
// `store_id` (null without a personal row), `price_curr_id`. Parameters bound
// in order: the goods id, the parameter id. Key column `id`.
QString paramValuesSql();

// The grid's columns: Значения по умолчанию|Наименование, |+процент, |+сумма;
// Персональные значения|Цена (a base parameter) or |+сумма (a price
// modifier), |Статус, |Артикул (hidden for a price modifier).
QList<core::db::GridColumn> paramValueColumns(bool baseParameter);

// The captions of a personal `status` 0..4.
QHash<qint64, QString> personalStatusCaptions();

// The style of one cell of a value row: a value with a personal row gets a
// light grey background and its default amounts struck out (the personal
// price replaces them); the text colour follows the personal status, and an
// excluded value (4) is grey and struck out in every column but the status.
core::db::CellStyle paramValueCellStyle(bool personal, int status, const QString &field);
core::db::CellStyle paramValueCellStyleOf(const core::db::SqlGridModel &model, int row, int column);

} // namespace catalog
