/*
 * Edits a goods' `store` row through the card's text form. newGoodsForm and insertNewGoods seed a
 * new goods from the shop's [Goods] settings, and loadGoodsForm turns an existing row into the
 * texts the card shows. checkGoodsForm validates the codes first and then the money boxes through
 * parseMoneyBoxes. saveGoodsForm repeats that check inside a transaction before it writes the row
 * and, for a new goods, places it in a section. A new goods goes through insertNewGoods, then
 * either saveGoodsForm with a placement or discardNewGoods; rememberNewGoodsValues runs after a
 * successful save.
 */
#include "catalog/goods/GoodsRecord.h"

#include "catalog/goods/ArticleCodes.h"
#include "core/base/ProgramIni.h"
#include "core/shopdb/Counters.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// The settings-file section that every [Goods] key is read from and written to.
const QString kGoods = u"Goods"_s;
// The character limits that save applies with left(): 20 for the unit, 255 for the code, name and
// SEO texts, and 70 for `seo_psu`. `descr` is not cut.
constexpr int kMeasWidth = 20;
constexpr int kTextWidth = 255;
constexpr int kPsuWidth = 70;

core::Money storedMoney(const QVariant &value)
{
    return value.isNull() ? core::Money() : core::Money::fromStorage(value.toDouble(), 2);
}

QString badValueMessage(const QString &label)
{
    // The box's label is inserted between quotes in the message.
    return u"Неправильное значение в поле \"%1\""_s.arg(label);
}

} // namespace

QString moneyText(core::Money value)
{
    // Always two decimals, the format every money box of the card is shown and compared in.
    return value.toLocaleText(2);
}

std::optional<core::Money> parseCardMoney(const QString &text)
{
    // The box is read as "0" followed by its text: empty is 0 and a sign
    // cannot stand after the leading zero.
    if (text.contains(u'-') || text.contains(u'+'))
        return std::nullopt;
    // For example, "" becomes "0" and reads as zero, and "12,5" becomes "012,5" and reads as 12.5.
    return core::Money::parseLocale(QString(u'0' + text));
}

int wholeNumberOrOne(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are ignored, so " 5 " gives 5. An empty or non-numeric text gives 1,
    // while "0" is valid and stays 0.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 1;
}

GoodsForm newGoodsForm(const QString &shopDir)
{
    GoodsForm form;
    // Meas has no fallback, so with no setting the unit box starts empty.
    form.meas = core::ReadShopIni(shopDir, kGoods, u"Meas"_s);
    form.how = core::ReadShopIni(shopDir, kGoods, u"How"_s, u"100"_s);
    form.partProc = core::ReadShopIni(shopDir, kGoods, u"PartProc"_s, moneyText({}));
    form.minOrder = core::ReadShopIni(shopDir, kGoods, u"MinOrder"_s, u"1"_s);
    form.tax = core::ReadShopIni(shopDir, kGoods, u"Tax"_s, moneyText({}));
    form.stepOrder = core::ReadShopIni(shopDir, kGoods, u"StepOrder"_s, u"1"_s);
    // The chained assignment gives all three price boxes the same zero text that the
    // partner-percent and tax fallbacks use.
    form.price = form.provPrice = form.discPrice = moneyText({});
    form.seoTitle = form.seoLink = form.seoAlt = u"{NAME}"_s;
    form.seoDescr = u"{DESCR}"_s;
    return form;
}

qint64 insertNewGoods(const QSqlDatabase &db, const QString &shopDir)
{
    // A stored value that is not an integer falls back to the default, so W "abc" gives 500.
    auto setting = [&](const QString &key, const QString &fallback) {
        bool ok = false;
        const int value = core::ReadShopIni(shopDir, kGoods, key, fallback).toInt(&ok);
        return ok ? value : fallback.toInt();
    };
    QSqlQuery query = core::db::runSql(
        db, u"INSERT INTO store (apendix_type, xpos, ypos, w, h) VALUES (?, ?, ?, ?, ?)"_s,
        {setting(u"ApendixType"_s, u"0"_s), setting(u"XPos"_s, u"0"_s), setting(u"YPos"_s, u"0"_s),
         setting(u"W"_s, u"500"_s), setting(u"H"_s, u"400"_s)});
    // The id comes from the INSERT just run, before the family update that needs it.
    const qint64 id = query.lastInsertId().toLongLong();
    // The family of a goods that joined none is the goods itself.
    core::db::runSql(db, u"UPDATE store SET family = id WHERE id = ?"_s, {id});
    return id;
}

void discardNewGoods(const QSqlDatabase &db, qint64 goodsId)
{
    // Both deletes run in one transaction, committed only after both have run.
    core::db::Transaction transaction(db);
    core::db::runSql(db, u"DELETE FROM topic_store WHERE store_id = ?"_s, {goodsId});
    core::db::runSql(db, u"DELETE FROM store WHERE id = ?"_s, {goodsId});
    transaction.commit();
}

std::optional<GoodsForm> loadGoodsForm(const QSqlDatabase &db, qint64 goodsId)
{
    // The order of the selected columns is the order the reads below take them in; a new column
    // goes into both lists at the same place.
    QSqlQuery q = core::db::runSql(
        db,
        u"SELECT name, descr, code, meas, price, price_curr_id, prov_price, pprice_curr_id, provider_id, "
        u"disc_price, dprice_curr_id, how, part_proc, min_order, tax, step_order, status, active, in_xml, "
        u"kind, seo_title, seo_descr, seo_keywords, seo_link, seo_alt, seo_psu, family, conf_id "
        u"FROM store WHERE id = ?"_s,
        {goodsId});
    // No row means no goods with that id, reported as nullopt rather than an empty form.
    if (!q.next())
        return std::nullopt;
    GoodsForm f;
    // `c` steps through the columns, one read each, in SELECT order.
    int c = 0;
    f.name = q.value(c++).toString();
    f.descr = q.value(c++).toString();
    f.code = q.value(c++).toString();
    f.meas = q.value(c++).toString();
    f.price = moneyText(storedMoney(q.value(c++)));
    f.priceCurrId = q.value(c++).toLongLong();
    f.provPrice = moneyText(storedMoney(q.value(c++)));
    f.ppriceCurrId = q.value(c++).toLongLong();
    f.providerId = q.value(c++).toLongLong();
    const core::Money sale = storedMoney(q.value(c++));
    f.discPrice = moneyText(sale);
    // The sale box is ticked only when the stored sale price does not print as the zero text, so a
    // NULL `disc_price` leaves it unticked.
    f.sale = f.discPrice != moneyText({});
    f.dpriceCurrId = q.value(c++).toLongLong();
    // Whole-number columns become plain digits; a NULL column reads as "0".
    f.how = QString::number(q.value(c++).toLongLong());
    f.partProc = moneyText(storedMoney(q.value(c++)));
    f.minOrder = QString::number(q.value(c++).toLongLong());
    f.tax = moneyText(storedMoney(q.value(c++)));
    f.stepOrder = QString::number(q.value(c++).toLongLong());
    f.status = q.value(c++).toInt();
    f.active = q.value(c++).toBool();
    f.inXml = q.value(c++).toBool();
    f.kind = q.value(c++).toInt();
    f.seoTitle = q.value(c++).toString();
    f.seoDescr = q.value(c++).toString();
    f.seoKeywords = q.value(c++).toString();
    f.seoLink = q.value(c++).toString();
    f.seoAlt = q.value(c++).toString();
    f.seoPsu = q.value(c++).toString();
    const qint64 family = q.value(c++).toLongLong();
    // A family of 0 or NULL is shown as the goods' own id, the same value insertNewGoods stores.
    f.family = family >= 1 ? family : goodsId;
    f.confId = q.value(c++).toLongLong();
    return f;
}

namespace {

// The money values of one save, filled box by box by parseMoneyBoxes.
struct ParsedMoney
{
    core::Money price, provPrice, partProc, tax, discPrice;
};

// The money boxes in the order the save reads them; the first that does not
// parse names the message.
std::optional<ParsedMoney> parseMoneyBoxes(const GoodsForm &form, QString &message)
{
    ParsedMoney parsed;
    // Each entry pairs a box's text with the field it fills and the label a failure message names.
    // The loop below relies on this order.
    const struct
    {
        const QString *text;
        core::Money *target;
        QString label;
    } boxes[] = {
        {&form.price, &parsed.price, u"Цена"_s},
        {&form.provPrice, &parsed.provPrice, u"Цена поставщика"_s},
        {&form.partProc, &parsed.partProc, u"Партнерский процент"_s},
        {&form.tax, &parsed.tax, u"Такса"_s},
        {&form.discPrice, &parsed.discPrice, u"Распродажа по цене"_s},
    };
    for (const auto &box : boxes) {
        // When the sale is not ticked, discPrice keeps its default Money, and that is what the
        // save writes.
        if (box.target == &parsed.discPrice && !form.sale)
            continue; // an unticked sale is no sale, whatever the disabled box holds
        const std::optional<core::Money> value = parseCardMoney(*box.text);
        if (!value) {
            // Stops at the first bad box: price "12,5" passes, and provPrice "-3" then gives the
            // message for "Цена поставщика", leaving the later boxes unread.
            message = badValueMessage(box.label);
            return std::nullopt;
        }
        *box.target = *value;
    }
    return parsed;
}

} // namespace

QStringList checkGoodsForm(const QSqlDatabase &db, qint64 goodsId, const GoodsForm &form)
{
    QStringList messages;
    // Both code checks always run, so a save can show both code messages together.
    const GoodsCodeCheck codes = checkGoodsCodes(db, goodsId, form.code, form.seoPsu);
    if (codes.codeTaken)
        messages << codeTakenMessage(form.code);
    if (codes.pseudoCodeTaken)
        messages << pseudoCodeTakenMessage(form.seoPsu);
    // The money boxes are checked only when both codes are free, so the list holds the code
    // messages or at most one money message.
    if (messages.isEmpty()) {
        QString message;
        if (!parseMoneyBoxes(form, message))
            messages << message;
    }
    return messages;
}

QStringList saveGoodsForm(const QSqlDatabase &db, qint64 goodsId, const GoodsForm &form,
                          const GoodsChoices &choices, const std::optional<NewGoodsPlacement> &placement)
{
    // Checking and writing run inside the same transaction; an early return with messages leaves
    // without commit.
    core::db::Transaction transaction(db);
    QStringList messages = checkGoodsForm(db, goodsId, form);
    if (!messages.isEmpty())
        return messages;
    QString unused;
    // checkGoodsForm has just parsed the same boxes without a failure, so this parse yields a
    // value, and its message is ignored.
    const ParsedMoney money = *parseMoneyBoxes(form, unused);

    // Column names and values are two parallel lists of 24 entries that must stay in step: each
    // name's value sits at the same position below.
    QStringList sets = {u"code"_s, u"meas"_s, u"name"_s, u"active"_s, u"in_xml"_s, u"status"_s,
                        u"descr"_s, u"seo_title"_s, u"seo_descr"_s, u"seo_keywords"_s, u"seo_link"_s,
                        u"seo_alt"_s, u"seo_psu"_s, u"price"_s, u"prov_price"_s, u"part_proc"_s,
                        u"step_order"_s, u"min_order"_s, u"tax"_s, u"disc_price"_s, u"how"_s,
                        u"kind"_s, u"family"_s, u"conf_id"_s};
    // Texts are cut to their column widths, and whole-number boxes go through wholeNumberOrOne, so
    // a bad quantity is stored as 1.
    QVariantList values = {form.code.left(kTextWidth), form.meas.left(kMeasWidth), form.name.left(kTextWidth),
                           form.active ? 1 : 0, form.inXml ? 1 : 0, form.status, form.descr,
                           form.seoTitle.left(kTextWidth), form.seoDescr.left(kTextWidth),
                           form.seoKeywords.left(kTextWidth), form.seoLink.left(kTextWidth),
                           form.seoAlt.left(kTextWidth), form.seoPsu.left(kPsuWidth),
                           money.price.toStorage(2), money.provPrice.toStorage(2), money.partProc.toStorage(2),
                           wholeNumberOrOne(form.stepOrder), wholeNumberOrOne(form.minOrder),
                           money.tax.toStorage(2), money.discPrice.toStorage(2), wholeNumberOrOne(form.how),
                           form.kind, form.family >= 1 ? form.family : goodsId, form.confId};
    // The optional columns are appended to both lists together, keeping them paired.
    if (choices.hasProviders) {
        sets << u"provider_id"_s;
        values << form.providerId;
    }
    if (choices.hasCurrencies) {
        sets << u"price_curr_id"_s << u"pprice_curr_id"_s << u"dprice_curr_id"_s;
        values << form.priceCurrId << form.ppriceCurrId << form.dpriceCurrId;
    }
    // For columns ["code", "meas"] the join gives "UPDATE store SET code = ?, meas = ? WHERE id =
    // ?".
    QString sql = u"UPDATE store SET "_s + sets.join(u" = ?, "_s) + u" = ? WHERE id = ?"_s;
    // The goods id fills the WHERE placeholder, so it must come after every column value.
    values << goodsId;
    // No affected row means the goods' row is gone, and the throw leaves before commit.
    if (core::db::runSql(db, sql, values).numRowsAffected() != 1)
        throw platform::Failure(u"Товар удален: сохранить его данные нельзя."_s);
    if (placement) {
        // The counter is taken before the insert. Because of OR IGNORE, a placement that conflicts
        // with a constraint is skipped, and the counter value is not reused.
        const int pos = core::db::nextCounter(db, u"topic_store_pos"_s);
        core::db::runSql(db, u"INSERT OR IGNORE INTO topic_store (topic_id, store_id, pos) VALUES (?, ?, ?)"_s,
                         {placement->topicId, goodsId, pos});
    }
    transaction.commit();
    // Always empty at this point, which tells the caller the save succeeded.
    return messages;
}

void rememberNewGoodsValues(const QString &shopDir, const GoodsForm &form)
{
    // Partner percent and tax are stored normalised: "5" becomes two-decimal text, and a text that
    // does not parse becomes the zero text.
    const auto money = [](const QString &text) { return moneyText(parseCardMoney(text).value_or(core::Money())); };
    // The arguments are the shop folder, the section, the value and then the key.
    core::WriteShopIni(shopDir, kGoods, money(form.partProc), u"PartProc"_s);
    core::WriteShopIni(shopDir, kGoods, money(form.tax), u"Tax"_s);
    // Unit, quantity, minimum and step are stored as typed, unchecked.
    core::WriteShopIni(shopDir, kGoods, form.meas, u"Meas"_s);
    core::WriteShopIni(shopDir, kGoods, form.how, u"How"_s);
    core::WriteShopIni(shopDir, kGoods, form.minOrder, u"MinOrder"_s);
    core::WriteShopIni(shopDir, kGoods, form.stepOrder, u"StepOrder"_s);
}

std::optional<core::Money> salePriceAfterPercent(core::Money price, core::Money percent)
{
    const core::Money hundred = core::Money::fromUnits(100);
    // A percent of 0 or less, or above 100, means no sale; exactly 100 gives a zero price.
    if (percent <= core::Money() || percent > hundred)
        return std::nullopt;
    // For price 200 and 15 percent: 200 × (100 − 15) / 100 = 170.
    return price * (hundred - percent) / hundred;
}

} // namespace catalog
