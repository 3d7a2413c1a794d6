#pragma once

// Refilling the best-sellers list from the storefront's statistics: the
// request's settings (Shop.ini [HitGoods]), its values, reading the reply and
// replacing the list.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace catalog {

inline constexpr QStringView kHitGoodsCommand = u"GET_HIT_GOODS";
inline constexpr QStringView kHitGoodsScript = u"/admin/hit_goods.php";

// "Максимум товаров": "10", "20", "50", "100".
QStringList hitGoodsLimits();

struct HitGoodsSettings
{
    int type = 0;         // 0 bought goods, 1 viewed goods
    QDate date;           // "Начинать с даты"
    bool fromDate = true; // the box "Начинать с даты"
    int how = 2;          // the position in hitGoodsLimits(): 2 is "50"
};

// [HitGoods] of the shop's Shop.ini. A Type or How that is no number (or out
// of range) counts as 0 and 2. A Date that cannot be read as "dd.MM.yyyy"
// falls back to its default, `today` one month back, so a damaged line never
// blocks the request.
HitGoodsSettings readHitGoodsSettings(const QString &shopDir, const QDate &today);
void writeHitGoodsSettings(const QString &shopDir, const HitGoodsSettings &settings);

// "date=2024.04.15&type=0&from_date=True&how=50", each value URL-encoded.
QString hitGoodsRequestValues(const HitGoodsSettings &settings);

// The goods ids of a "GET_HIT_GOODS" reply, in the storefront's order without
// repeats, or the reason the reply cannot be used. The whole reply is checked
// before anything is written: a text that is no XML document, or a child of
// "GOODS" without a numeric "id", is an error. A document without "GOODS" is
// an empty list. Only the first `limit` goods are taken (the number asked for:
// more are no answer to the question, and a hostile list of a million ids
// would take long to store); the rest of the reply is not read.
struct HitGoodsReply
{
    QList<qint64> ids;
    QString error; // empty when the reply was read
    bool ok() const { return error.isEmpty(); }
};
HitGoodsReply readHitGoodsReply(const QByteArray &answer, int limit = 100);
// The number of goods the settings ask for ("how").
int hitGoodsLimit(const HitGoodsSettings &settings);

// Replaces the best-sellers with the goods, in order, numbered from the list's
// counter, in one transaction: a failure leaves the list as it was.
void replaceHitGoods(const QSqlDatabase &db, const QList<qint64> &goodsIds);

} // namespace catalog
