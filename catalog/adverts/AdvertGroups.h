#pragma once

// The advert groups (`advert` tree, goods in `adv_store`): what the group
// manager adds to the shared tree editor, its goods list and the copy of
// dragged goods; the placements of groups on a goods page (`store_adv`) as
// the goods card lists them; and the placement dialog's choice of keys from
// the shop's "PlacesAdvert.txt" and "DirAdvert.txt".

#include "catalog/characteristics/TreePanels.h"
#include "core/sql/SqlGridModel.h"
#include "core/shopdb/AdvertAssignment.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace catalog {

inline constexpr char16_t kNewAdvertCaption[] = u"Новая группа ";
QString deleteAdvertQuestion();      // "Удалить группу?"
QString deleteAdvertGoodsQuestion(); // "Действительно удалить из группы выбранные товары?"

// The goods of the group bound first, in the group's order; key `id`.
QString advertGoodsSql();
// Артикул, Наименование, Цена, Кол-во, Статус, "*", XML (hidden).
QList<core::db::GridColumn> advertGoodsColumns();

// Adds the picked goods the group lacks (one statement; see PickedPairs.h).
int addGoodsToAdvert(const QSqlDatabase &db, qint64 advertId, const QList<qint64> &goodsIds);
int removeGoodsFromAdvert(const QSqlDatabase &db, qint64 advertId, const QList<qint64> &goodsIds);

// Goods dragged with Ctrl from one group's list.
struct AdvertGoodsDrag
{
    qint64 sourceId = 0;
    QList<qint64> goodsIds;
};
// A drop is taken only by a group (not a folder) other than the source.
bool acceptsGoodsDrop(const AdvertGoodsDrag &drag, qint64 targetId, bool targetIsFolder);

// The placements of groups on one goods page, in its order: id (the group),
// name, new_name, place_code, pos, how (goods in the group). Key `id`.
QString goodsAdvertsSql();
// Adds the goods' placement of a group at the next "store_adv_pos"; false
// (nothing written) when the goods has that group already.
bool addGoodsAdvert(const QSqlDatabase &db, qint64 goodsId, const core::AdvertAssignment &placement);
// Rewrites a placement's settings; false when the goods no longer has it.
bool editGoodsAdvert(const QSqlDatabase &db, qint64 goodsId, const core::AdvertAssignment &placement);
int removeGoodsAdverts(const QSqlDatabase &db, qint64 goodsId, const QList<qint64> &advertIds);
// The stored settings of the goods' placement of a group (advertId 0 when none).
core::AdvertAssignment readGoodsAdvert(const QSqlDatabase &db, qint64 goodsId, qint64 advertId);

// The placement dialog's lists.
inline constexpr char16_t kPlacesAdvertFile[] = u"PlacesAdvert.txt";
inline constexpr char16_t kDirAdvertFile[] = u"DirAdvert.txt";
// The entry shown selected when the dialog opens: the one with the key, or
// the first when the key is empty; -1 when no entry has the key (or the list
// is empty).
int openingIndex(const QList<CodedEntry> &entries, const QString &key);
// The key handed back on OK: the selected entry's, the first entry's when none
// is selected, and the caller's key unchanged when the list is empty (a
// missing list must not block placing a group).
QString keyAtOk(const QList<CodedEntry> &entries, int selectedIndex, const QString &callerKey);
// The block title after a group was chosen: an empty title takes the group's
// name, a typed one stays.
QString titleAfterPick(const QString &title, const QString &groupName);
QString chooseGroupWarning(); // "Необходимо выбрать рекламную группу!"

} // namespace catalog
