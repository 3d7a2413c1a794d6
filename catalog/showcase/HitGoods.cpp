/*
 * Handles the best-sellers refresh. Settings come from Shop.ini [HitGoods] and become request
 * values for the storefront, the XML reply becomes a list of goods ids, and those ids replace
 * `store_hits`. The `how` setting is an index into hitGoodsLimits; it gives both the request's
 * `how` value and, through hitGoodsLimit, the cap on ids taken from the reply. Unreadable settings
 * fall back one key at a time. A reply with one bad id is rejected as a whole. The replacement is
 * a single transaction.
 */
#include "catalog/showcase/HitGoods.h"

#include "core/base/ProgramIni.h"
#include "core/base/SharedRoutines.h"
#include "core/shopdb/Counters.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"
#include "platform/Xml.h"

#include <QSet>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

const QString kSection = u"HitGoods"_s;
// The system's short date form, which is the Russian one whatever the machine says.
const QString kIniDateFormat = u"dd.MM.yyyy"_s;

// Surrounding spaces are ignored. With range 0..3 and fallback 2, " 3 " gives 3, while "5" and "x"
// both give 2.
int numberIn(const QString &text, int lowest, int highest, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value >= lowest && value <= highest ? value : fallback;
}

} // namespace

QStringList hitGoodsLimits()
{
    return {u"10"_s, u"20"_s, u"50"_s, u"100"_s};
}

HitGoodsSettings readHitGoodsSettings(const QString &shopDir, const QDate &today)
{
    HitGoodsSettings settings;
    settings.type = numberIn(core::ReadShopIni(shopDir, kSection, u"Type"_s, u"0"_s), 0, 1, 0);
    settings.how = numberIn(core::ReadShopIni(shopDir, kSection, u"How"_s, u"2"_s), 0, 3, 2);
    // Any value other than exactly "False", including a missing key, counts as true.
    settings.fromDate = core::ReadShopIni(shopDir, kSection, u"FromDate"_s, u"True"_s) != u"False"_s;
    const QDate stored =
        QDate::fromString(core::ReadShopIni(shopDir, kSection, u"Date"_s).trimmed(), kIniDateFormat);
    // An empty or unreadable Date becomes `today` one month back.
    settings.date = stored.isValid() ? stored : today.addMonths(-1);
    return settings;
}

void writeHitGoodsSettings(const QString &shopDir, const HitGoodsSettings &settings)
{
    core::WriteShopIni(shopDir, kSection, QString::number(settings.type), u"Type"_s);
    // The date is written in the same dd.MM.yyyy form that readHitGoodsSettings parses.
    core::WriteShopIni(shopDir, kSection, settings.date.toString(kIniDateFormat), u"Date"_s);
    core::WriteShopIni(shopDir, kSection, settings.fromDate ? u"True"_s : u"False"_s, u"FromDate"_s);
    core::WriteShopIni(shopDir, kSection, QString::number(settings.how), u"How"_s);
}

QString hitGoodsRequestValues(const HitGoodsSettings &settings)
{
    const QStringList limits = hitGoodsLimits();
    // A `how` outside 0..3 falls back to index 2, so `how` 5 sends "50" and `how` 0 sends "10".
    const QString how = limits.value(settings.how, limits.at(2));
    // The request's date uses yyyy.MM.dd, unlike the ini's dd.MM.yyyy.
    return u"date="_s + core::UrlEncode(settings.date.toString(u"yyyy.MM.dd"_s)) + u"&type="_s +
           core::UrlEncode(QString::number(settings.type)) + u"&from_date="_s +
           core::UrlEncode(settings.fromDate ? u"True"_s : u"False"_s) + u"&how="_s + core::UrlEncode(how);
}

int hitGoodsLimit(const HitGoodsSettings &settings)
{
    const QStringList limits = hitGoodsLimits();
    return limits.value(settings.how, limits.at(2)).toInt();
}

HitGoodsReply readHitGoodsReply(const QByteArray &answer, int limit)
{
    HitGoodsReply reply;
    pugi::xml_document document;
    try {
        // A parse failure becomes the reply's error instead of propagating.
        document = platform::Xml::parse(answer);
    } catch (const platform::Failure &failure) {
        reply.error = u"Ответ сервера не является XML-документом: "_s + failure.message();
        return reply;
    }
    // A missing root or a missing GOODS gives a null node. Its first_child is also null, so the
    // loop never runs and the reply is an empty list with no error.
    const pugi::xml_node goods = document.document_element().child("GOODS");
    QSet<qint64> seen;
    // Reading stops once `limit` distinct ids are collected; a limit of 0 or less collects none.
    for (pugi::xml_node item = goods.first_child(); item && reply.ids.size() < limit; item = item.next_sibling()) {
        // Text and comment nodes between goods are skipped, not treated as errors.
        if (item.type() != pugi::node_element)
            continue;
        const QString text = platform::Xml::attributeText(item, "id").trimmed();
        bool ok = false;
        const qint64 id = text.toLongLong(&ok);
        if (!ok) {
            // One bad id discards every id collected so far, so a partial list is never returned.
            reply.ids.clear();
            reply.error = u"Ответ сервера содержит товар без числового \"id\": \""_s + text + u"\""_s;
            return reply;
        }
        // Repeated ids are kept once and do not count toward the limit.
        if (!seen.contains(id)) {
            seen.insert(id);
            reply.ids.append(id);
        }
    }
    return reply;
}

void replaceHitGoods(const QSqlDatabase &db, const QList<qint64> &goodsIds)
{
    core::db::Transaction transaction(db);
    // The old list is deleted inside the transaction, so a failed insert below leaves it intact.
    core::db::runSql(db, u"DELETE FROM store_hits"_s);
    const QString sql = u"INSERT INTO store_hits (store_id, pos) VALUES (?, ?)"_s;
    QSqlQuery insert = core::db::prepare(db, sql);
    QSet<qint64> held;
    for (qint64 id : goodsIds) {
        // Duplicates in the input are stored once, at their first position.
        if (held.contains(id))
            continue;
        held.insert(id);
        insert.bindValue(0, id);
        // Each position comes from the `store_hits_pos` counter in list order, so `pos` rises with
        // the storefront's order.
        insert.bindValue(1, core::db::nextCounter(db, u"store_hits_pos"_s));
        core::db::execPrepared(insert);
    }
    transaction.commit();
}

} // namespace catalog
