#pragma once

// The goods of one section as the order desk's goods picker lists them from
// its mirror of the storefront's catalogue: no currency names (the mirror
// keeps no currencies), the supplier's name, and the desk's own columns.

#include "core/sql/SqlGridModel.h"

#include <QList>
#include <QString>

namespace catalog {

// The goods placed in the section bound to :TOPIC, with the supplier's name
// as `prov_name` (goods without a supplier included). Key column `id`; listed
// in goodsInSectionOrder(); the colours of goodsRowStyleOf() apply.
QString deskGoodsInSectionSql();

// Its grid columns, in order: Артикул, Наименование, Статус ("Есть на
// складе", ...), Цена, Распродажа, Кол-во, Ед.изм. (hidden), Поставщик|Цена,
// Поставщик|Имя, "*" (shown on the site) and XML (hidden).
QList<core::db::GridColumn> deskGoodsColumns();

// The address the picker's preview shows for a goods item: nothing to show,
// "about:blank", for one not shown on the site; else its page
// ("goods.php?id=") or its description ("descr.php?id=") by id under the
// shop's address, normalised as the connection saves it, with one "/" between
// them; "about:blank" again when the address is no web address.
QString deskPreviewAddress(const QString &shopAddress, qint64 goodsId, bool shownOnSite, bool goodsPage);
// The address of nothing to show.
QString deskBlankPage();

} // namespace catalog
