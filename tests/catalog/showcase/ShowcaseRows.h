#pragma once

// Rows of the showcase lists (new goods, best-sellers, gifts) for the
// showcase windows' tests.

#include <QList>
#include <QSqlDatabase>
#include <QVariantList>

namespace showcaserows {

// The goods and the showcase lists emptied, then goods 3, 5 and 7 coded
// "A<id>", named "g", at price 10.
bool threeGoods(const QSqlDatabase &db);

// The best-sellers, in this order.
bool addHits(const QSqlDatabase &db, const QList<qint64> &goods);
// The best-sellers' goods in order.
QVariantList hits(const QSqlDatabase &db);

// The new goods, in this order.
bool addNewGoods(const QSqlDatabase &db, const QList<qint64> &goods);
// The new goods in order.
QVariantList newGoods(const QSqlDatabase &db);

// Gifts 3 and 5 for any sum, gift 7 for sums from 500 to 600.
bool addThreeGifts(const QSqlDatabase &db);
// The sum gift `goodsId` starts from.
double giftStart(const QSqlDatabase &db, qint64 goodsId);
// The sum gift `goodsId` ends at.
double giftEnd(const QSqlDatabase &db, qint64 goodsId);
// The gifts' goods by id.
QVariantList gifts(const QSqlDatabase &db);

} // namespace showcaserows
