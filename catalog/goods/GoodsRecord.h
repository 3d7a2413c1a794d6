#pragma once

// The goods' own `store` row as the goods card edits it: the defaults a new
// goods starts with (the shop's [Goods] settings), loading a row into the
// texts the card shows, checking what was typed, and the save.
//
// Everything here takes the goods id; nothing keeps a cursor on the goods
// table.

#include "core/base/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace catalog {

// The card's main data and SEO boxes as the user sees and types them. Money
// and whole numbers stay texts: checking them is part of the save.
struct GoodsForm
{
    QString name;
    QString descr;
    QString code;
    QString meas;
    QString price;
    qint64 priceCurrId = 0;
    QString provPrice;
    qint64 ppriceCurrId = 0;
    qint64 providerId = 0;
    bool sale = false; // "Распродажа по цене"
    QString discPrice;
    qint64 dpriceCurrId = 0;
    QString how;
    QString partProc;
    QString minOrder;
    QString tax;
    QString stepOrder;
    int status = 0;
    bool active = true;
    bool inXml = true;
    int kind = 0;
    QString seoTitle;
    QString seoDescr;
    QString seoKeywords;
    QString seoLink;
    QString seoAlt;
    QString seoPsu;
    qint64 family = 0; // the family number (the goods' own id when it has none)
    qint64 confId = 0;
};

// What the card's lists offer; a column is written only when its list has
// rows (an empty currency list leaves the currency columns as they are).
struct GoodsChoices
{
    bool hasCurrencies = true;
    bool hasProviders = true;
};

// Money as the card shows it: two decimals, the Russian separator ("0,00").
QString moneyText(core::Money value);

// A money box as the save reads it: empty is 0; a sign is refused, as are
// texts that are not a number; nullopt when refused.
std::optional<core::Money> parseCardMoney(const QString &text);

// A whole-number box: the number, or 1 for a text that is not one.
int wholeNumberOrOne(const QString &text);

// The boxes of a new goods: [Goods] Meas, How ("100"), PartProc ("0,00"),
// MinOrder ("1"), Tax ("0,00"), StepOrder ("1") from the shop's "Shop.ini",
// "{NAME}" and "{DESCR}" in the SEO boxes, money boxes "0,00".
GoodsForm newGoodsForm(const QString &shopDir);

// Inserts the `store` row of a goods being added, with the display defaults
// of [Goods] (ApendixType 0, XPos 0, YPos 0, W 500, H 400), and returns its
// id. The id comes from the table's AUTOINCREMENT, so it is never given again,
// even after the row is discarded.
qint64 insertNewGoods(const QSqlDatabase &db, const QString &shopDir);

// Deletes the row of an add that was not saved. It was placed in no section.
void discardNewGoods(const QSqlDatabase &db, qint64 goodsId);

// The row's boxes; nullopt when the goods does not exist. A family number
// below 1 reads as the goods' own id.
std::optional<GoodsForm> loadGoodsForm(const QSqlDatabase &db, qint64 goodsId);

// The messages a save of the form shows, in order, each refusing it: the
// code message, the pseudo-code message, and, only when neither came, the
// first money box that does not parse ("Неправильное значение в поле "Цена"").
QStringList checkGoodsForm(const QSqlDatabase &db, qint64 goodsId, const GoodsForm &form);

// Where a saved new goods goes.
struct NewGoodsPlacement
{
    qint64 topicId = 0;
};

// Saves the form into the goods' row: empty when saved, otherwise the
// messages of checkGoodsForm (nothing written). The row and, for a new goods,
// its placement at the next "topic_store_pos" are one transaction. Database
// failures throw platform::Failure and write nothing.
QStringList saveGoodsForm(const QSqlDatabase &db, qint64 goodsId, const GoodsForm &form,
                          const GoodsChoices &choices, const std::optional<NewGoodsPlacement> &placement = {});

// After a new goods was saved: its partner percent and tax (two decimals, 0
// when not a number), unit, quantity, minimum and step (as typed) become the
// shop's [Goods] values the next new goods starts with. Separate from the
// save, so a settings file that cannot be written never undoes a stored goods.
void rememberNewGoodsValues(const QString &shopDir, const GoodsForm &form);

// The sale price after p percent off the price: price x (100 - p) / 100 on
// four-decimal money, halves to even; nullopt when there is no sale (p not
// above 0, or above 100).
std::optional<core::Money> salePriceAfterPercent(core::Money price, core::Money percent);

} // namespace catalog
