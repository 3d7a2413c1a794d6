#pragma once

// What the goods page shows besides the grid: the storefront addresses of the
// section and of the goods, the status-bar texts, and the goods the selection
// keys (Ctrl+1..4, Ctrl+0) pick.

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace catalog {

// The section's and the goods' storefront pages under the shop's address, by
// the site's one rule (core::htmltext::shopPageAddress).
QString sectionAddress(const QString &shopAddress, qint64 topicId, const QString &seoPsu);
QString goodsAddress(const QString &shopAddress, qint64 goodsId, const QString &seoPsu);

// "Всего товаров: %d; в разделе: %d" (status panel 0).
QString goodsCountsText(qint64 allGoods, qint64 inSection);
// "Выбрано товаров: %d" (panel 3).
QString selectedGoodsText(qint64 selected);
// "ID раздела: %d, ID товара: %d" (panel 4).
QString sectionAndGoodsIdsText(qint64 topicId, qint64 goodsId);
// "Товаров в буфере: N" (panel 2).
QString goodsBufferText(int count);
// "Товар \"name\" уже есть в этом разделе!" (a paste that meets a goods already there).
QString alreadyInSectionText(const QString &goodsName);
// Panel 0 while a paste runs, and during a drag with Ctrl (copy) or Ctrl+Alt (move).
QString pasteProgressText();
QString dragHintText(bool move);
// The question before removing goods from the section.
QString removeGoodsQuestion();

// The section's `seo_psu` (empty for none or an unknown section).
QString sectionSeoPsu(const QSqlDatabase &db, qint64 topicId);

// The quick-information lists of one goods, each bound to its id: the
// characteristics with their values, the parameters and the discounts, each
// in the order of its tree (`absindex`). A characteristic may hold several
// values of a goods: its rows are keyed by `value_id`, the others by `absindex`.
QString goodsInfoListSql();
QString goodsParamListSql();
QString goodsDiscountListSql();

// The number of rows of the whole goods table (panel 0's first count).
qint64 allGoodsCount(const QSqlDatabase &db);

// The goods a selection key picks in a section.
enum class GoodsMark {
    InStock,   // Ctrl+1: status 0
    Absent,    // Ctrl+2: status 1
    Expected,  // Ctrl+3: status 2
    OnOrder,   // Ctrl+4: status 3
    NoQuantity // Ctrl+0: how 0
};

// The ids of the section's goods that the key picks, in the section's order,
// from one statement. Throws platform::Failure on a database error.
QList<qint64> markedGoods(const QSqlDatabase &db, qint64 topicId, GoodsMark mark);

} // namespace catalog
