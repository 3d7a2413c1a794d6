/*
 * Supplies the data and presentation of a goods' parameter choice and of its value grid. It lists
 * every parameter with whether the goods has it, and gives the grid's statement and columns. Each
 * cell is styled from whether the row is personal and from its status. `paramValueCellStyleOf`
 * reads `store_id` and `status` from a model row and passes them to `paramValueCellStyle`.
 */
#include "catalog/parameters/ParamValueChoice.h"

#include "catalog/goods/GoodsQuery.h"
#include "core/sql/Sql.h"

#include <QColor>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using core::db::CellStyle;
using core::db::GridColumn;

namespace catalog {

// Parameters come in `absindex` order with their level and folder flag.
QList<ParamChoiceRow> loadParamChoiceRows(const QSqlDatabase &db, qint64 goodsId)
{
    // The assignment is joined with the goods id in the join's condition, so
    // every parameter comes back once, assigned or not.
    QSqlQuery query = core::db::runSql(
        db,
        u"SELECT param.id, param.name, param.tlevel, param.isfolder, param.phis_type, store_param.store_id "
        u"FROM param LEFT JOIN store_param ON store_param.param_id = param.id AND store_param.store_id = ? "
        u"ORDER BY param.absindex"_s,
        {goodsId});
    QList<ParamChoiceRow> rows;
    while (query.next()) {
        ParamChoiceRow row;
        row.id = query.value(0).toLongLong();
        row.name = query.value(1).toString();
        row.level = query.value(2).toInt();
        row.folder = query.value(3).toInt() != 0;
        row.physicalType = query.value(4).toInt();
        // A missing assignment gives NULL, which reads as 0 and so as false.
        row.assigned = query.value(5).toLongLong() > 0;
        rows.append(row);
    }
    return rows;
}

// The bound values are the goods id, then the parameter id. The grid reads `store_id` and `status`
// from this statement for styling.
QString paramValuesSql()
{
    return u"SELECT param_value.id, param_value.name, param_value.proc, param_value.suma, param_value.pos, "
           u"param_value.tax AS param_tax, store_add.price, store_add.status, store_add.code, "
           u"store_add.tax AS store_tax, store_add.how, store_add.store_id, store_add.price_curr_id "
           u"FROM param_value LEFT JOIN store_add "
           u"ON store_add.param_value_id = param_value.id AND store_add.store_id = ? "
           u"WHERE param_value.param_id = ? ORDER BY param_value.pos"_s;
}

// Captions of the personal status codes 0 to 4, shown by the lookup column.
QHash<qint64, QString> personalStatusCaptions()
{
    return {{0, u"На складе"_s},
            {1, u"Отсутствует"_s},
            {2, u"Ожидается"_s},
            {3, u"Под заказ"_s},
            {4, u"Исключен"_s}};
}

QList<GridColumn> paramValueColumns(bool baseParameter)
{
    using K = GridColumn::Kind;
    QList<GridColumn> columns = {
        {.field = u"name"_s, .title = u"Значения по умолчанию|Наименование"_s, .width = 180},
        {.field = u"proc"_s, .title = u"Значения по умолчанию|+процент"_s, .width = 80, .kind = K::Money},
        {.field = u"suma"_s, .title = u"Значения по умолчанию|+сумма"_s, .width = 70, .kind = K::Money},
        {.field = u"price"_s,
         .title = baseParameter ? u"Персональные значения|Цена"_s : u"Персональные значения|+сумма"_s,
         .width = 80,
         .kind = K::Money},
        {.field = u"status"_s, .title = u"Персональные значения|Статус"_s, .width = 110, .kind = K::Lookup},
        {.field = u"code"_s,
         .title = u"Персональные значения|Артикул"_s,
         .width = 90,
         .hidden = !baseParameter},
    };
    // Index 4 must stay the status column: inserting a column before it would put the lookup on
    // another field.
    columns[4].lookup = personalStatusCaptions();
    return columns;
}

CellStyle paramValueCellStyle(bool personal, int status, const QString &field)
{
    CellStyle style;
    // Rows without a personal row keep the default style.
    if (!personal)
        return style;
    style.background = QColor(240, 240, 240);
    // The defaults are struck out on a personal row, since its own values take their place.
    if (field == u"suma" || field == u"proc" || field == u"param_tax")
        style.strikeOut = true;
    switch (status) {
    case 0:
        style.foreground = QColor(Qt::black);
        break;
    case 1:
    case 2:
    case 3:
        style.foreground = goodsStatusColour(status);
        break;
    // An excluded variant is greyed, and every cell except its status is struck out; an unknown
    // status leaves the foreground unchanged.
    case 4:
        style.foreground = QColor(200, 200, 200);
        if (field != u"status")
            style.strikeOut = true;
        break;
    default:
        break;
    }
    return style;
}

CellStyle paramValueCellStyleOf(const core::db::SqlGridModel &model, int row, int column)
{
    // A store_id above 0 marks a personal row, matching loadParamChoiceRows' test for assignment.
    const bool personal = model.value(row, u"store_id"_s).toLongLong() > 0;
    return paramValueCellStyle(personal, model.value(row, u"status"_s).toInt(),
                               model.columns().at(column).field);
}

} // namespace catalog
