#pragma once

// The storefront's showcase lists: the new goods (`store_new`), the
// best-sellers (`store_hits`) and the gifts (`store_gift`), each keyed by the
// goods id so a goods stands at most once in a list. New goods and
// best-sellers are ordered by `pos` (from the list's position counter); gifts
// by their range of order sums, then the goods id.

#include "core/base/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace catalog {

enum class ShowcaseList { NewGoods, HitsGoods, GiftGoods };

struct ShowcaseListDef
{
    ShowcaseList list;
    QString window;       // "TFNewGoods"
    QString caption;      // "Новинки"
    QString table;        // "store_new"
    bool ordered = false; // a `pos` column and its counter (new goods, best-sellers)
};

const ShowcaseListDef &showcaseList(ShowcaseList list);

// The grid's statement: the list's goods that still exist, in the list's
// order. Key column `id` (the goods id).
QString showcaseListSql(ShowcaseList list);

// Adds the goods the list does not hold yet, in the order given (ordered
// lists number them from the list's counter, gifts get the range 0..0); ids
// already there keep their rows and positions. One transaction. Returns how
// many rows were added.
int addShowcaseGoods(const QSqlDatabase &db, ShowcaseList list, const QList<qint64> &goodsIds);

// Removes the goods from the list, in one transaction.
void removeShowcaseGoods(const QSqlDatabase &db, ShowcaseList list, const QList<qint64> &goodsIds);

// A gift's range as typed in the Russian form; a text that is no amount counts
// as 0. Stored at two decimals. No order between the sums is enforced.
core::Money giftSumOf(const QString &text);
void saveGiftRange(const QSqlDatabase &db, qint64 goodsId, core::Money startSum, core::Money endSum);

} // namespace catalog
