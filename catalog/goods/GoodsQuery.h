#pragma once

// The goods of one section as the goods picker and the goods page list them:
// the statement, its grid columns and the colours of a goods row.

#include "core/sql/SqlGridModel.h"

#include <QList>
#include <QString>

namespace catalog {

// The goods placed in the section bound to :TOPIC, with the names of the
// price, sale-price and supplier-price currencies and of the supplier. Key
// column `id`. Listed in goodsInSectionOrder().
QString goodsInSectionSql();

// The order of a section's goods (`pos`, the place in the section, then the
// goods id) with the placements' statement that lists them from the
// section's index, for the grids over goodsInSectionSql() and
// deskGoodsInSectionSql().
core::db::GridOrder goodsInSectionOrder();

// The grid columns of that statement, in order: ID (hidden), Артикул,
// Наименование, Цена, Валюта, Распродажа|Цена and |Валюта, Поставщик|Цена,
// |Валюта and |Имя (hidden), Статус, Кол-во, Ед.Изм. (hidden), XML, "*".
QList<core::db::GridColumn> goodsColumns();

// How a window words the goods status: the grids' captions, and the two
// windows that keep a wording of their own, as their users know it.
enum class GoodsStatusWording {
    Grid,       // "На складе", "Отсутствует", "Ожидается", "Под заказ"
    GiftList,   // the gift list spells 1 "Отсутсвует"
    BulkChoice, // the bulk modification offers 0 as "Есть на складе"
};

// The captions of `status` 0..3.
QHash<qint64, QString> goodsStatusCaptions(GoodsStatusWording wording = GoodsStatusWording::Grid);

// The font colour of a goods status (`status` 1 dark red, 2 olive, 3 green):
// the one set of status colours of every list that shows a goods' or a
// value's status; none for the other statuses.
core::db::CellColour goodsStatusColour(int status);

// The style of every cell of a goods row, the rules applied in this order so a
// later one wins where they meet: font colour by `status` (1 dark red, 2 olive,
// 3 green), background by `kind` (1 and 2 pale tints), an inactive goods greyed
// (over the status colour), `how` 0 in italics.
core::db::CellStyle goodsRowStyle(int status, int kind, bool active, qint64 how);

// goodsRowStyle() read from a model over goodsInSectionSql(), for
// SqlGridModel::setCellStyler.
core::db::CellStyle goodsRowStyleOf(const core::db::SqlGridModel &model, int row);

} // namespace catalog
