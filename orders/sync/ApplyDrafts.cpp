/*
 * Builds the document that sends draft orders to the storefront, reads the reply into per-element
 * results kept next to the parsed document, turns results into user messages and writes accepted
 * orders into the local archive. sendDrafts runs the steps in this order. It reads each draft's
 * edited order with sentDrafts before sending, because applyResult later removes drafts. It then
 * sends applyDocument's bytes through the hook, parses the reply once and applies and tells each
 * result. applyResult needs the same ApplyReply whose results it gets, because it finds the
 * result's element again in that reply's document by index.
 */
#include "orders/sync/ApplyDrafts.h"

#include "core/shopdb/ShopTables.h"
#include "core/sql/RecordXml.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "orders/archive/ArchiveActions.h"
#include "orders/sync/CompareOrders.h"
#include "platform/Failure.h"
#include "platform/Xml.h"

#include <QHash>
#include <QSqlRecord>

using namespace Qt::StringLiterals;
using Kind = core::db::ColumnKind;

namespace orders::sync {
namespace {

// Looks up a draft table's definition in the shop schema, so applyDocument throws before running
// any query when a definition is absent.
const core::db::TableDef &draftTable(const char *name)
{
    const core::db::TableDef *table = core::db::findShopTable(QString::fromLatin1(name));
    if (!table)
        throw platform::Failure(u"Нет таблицы "_s + QString::fromLatin1(name));
    return *table;
}

} // namespace

// Orders appear in the sequence of draftIds, not the query's row order: rows are first gathered
// into a hash by id, then walked in draftIds order, and an id with no draft row is skipped with no
// ORDER element.
QByteArray applyDocument(const QSqlDatabase &db, const QList<qint64> &draftIds, const QString &versionText)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("KORVEXSHOP");
    platform::Xml::setAttribute(root, "Version", versionText);
    // The whole id list travels as one bound value that json_each expands, so any number of drafts
    // fits one statement parameter.
    const QString ids = archive::idListValue(draftIds);
    const core::db::TableDef &orders = draftTable("draft_order");
    const core::db::TableDef &basket = draftTable("draft_basket");
    const core::db::TableDef &fields = draftTable("draft_client_field");

    // Draft id to that ORDER's STORE and CLIENT children, filled while the ORDER elements are
    // built and used by the line and field queries to append under the right order.
    QHash<qint64, pugi::xml_node> stores;
    QHash<qint64, pugi::xml_node> clients;
    QHash<qint64, QSqlRecord> rows;
    {
        QSqlQuery query = core::db::runSql(db, u"SELECT * FROM draft_order WHERE id IN (SELECT value FROM json_each(?))"_s,
                                           {ids});
        while (query.next())
            rows.insert(query.value(u"id"_s).toLongLong(), query.record());
    }
    for (const qint64 id : draftIds) {
        const auto row = rows.constFind(id);
        if (row == rows.cend())
            continue;
        pugi::xml_node order = root.append_child("ORDER");
        core::FieldsToXmlAttributes(*row, orders, order);
        stores.insert(id, order.append_child("STORE"));
        clients.insert(id, order.append_child("CLIENT"));
    }
    // The four computed sums are added to draft_basket's own columns as two-decimal values. For
    // example, price 10.00, new_price 8.50 and how 3 give itogo 25.50, disc_suma 1.50, itogo_disc
    // 4.50, and part_itogo is part_value times how.
    const auto lineKinds = core::columnKindsOf({&basket}, {{QLatin1String("itogo"), Kind::Decimal2},
                                                           {QLatin1String("disc_suma"), Kind::Decimal2},
                                                           {QLatin1String("itogo_disc"), Kind::Decimal2},
                                                           {QLatin1String("part_itogo"), Kind::Decimal2}});
    {
        // Sorting by order_id then id puts each order's GOODS in line id order; a line whose
        // order_id has no ORDER built is dropped by the lookup below.
        QSqlQuery query = core::db::runSql(
            db, u"SELECT draft_basket.*, new_price*how AS itogo, (price-new_price) AS disc_suma, "
                "(price*how-new_price*how) AS itogo_disc, part_value*how AS part_itogo FROM draft_basket "
                "WHERE order_id IN (SELECT value FROM json_each(?)) ORDER BY order_id, id"_s,
            {ids});
        while (query.next()) {
            const auto store = stores.constFind(query.value(u"order_id"_s).toLongLong());
            if (store != stores.cend())
                core::FieldsToXmlAttributes(query.record(), lineKinds, pugi::xml_node(*store).append_child("GOODS"));
        }
    }
    {
        // Fields are appended in absindex order within each order; as with lines, fields of orders
        // without an ORDER element are skipped.
        QSqlQuery query = core::db::runSql(db, u"SELECT * FROM draft_client_field WHERE order_id IN "
                                               "(SELECT value FROM json_each(?)) ORDER BY order_id, absindex"_s,
                                           {ids});
        while (query.next()) {
            const auto client = clients.constFind(query.value(u"order_id"_s).toLongLong());
            if (client != clients.cend())
                core::FieldsToXmlAttributes(query.record(), fields, pugi::xml_node(*client).append_child("FIELD"));
        }
    }
    return platform::Xml::toBytes(document, platform::Xml::Encoding::Windows1251);
}

ApplyReply::ApplyReply() = default;
ApplyReply::~ApplyReply() = default;
ApplyReply::ApplyReply(ApplyReply &&) noexcept = default;
ApplyReply &ApplyReply::operator=(ApplyReply &&) noexcept = default;

// The parsed document is moved into the reply, not dropped, because applyResult loads the order
// rows from it later. Only element children are numbered, so text or comment nodes between
// elements do not shift an index. An id attribute that is not plain digits leaves draftId or
// orderId empty.
ApplyReply readApplyReply(const QByteArray &bytes)
{
    ApplyReply reply;
    reply.document = std::make_unique<pugi::xml_document>(platform::Xml::parse(bytes));
    int index = 0;
    for (pugi::xml_node element = reply.document->document_element().first_child(); element;
         element = element.next_sibling()) {
        if (element.type() != pugi::node_element)
            continue;
        ApplyResult result;
        result.index = index++;
        result.result = platform::Xml::attributeText(element, "result");
        result.draftId = wholeId(element.attribute("id").value());
        result.orderId = wholeId(element.attribute("order_id").value());
        result.orderCode = platform::Xml::attributeText(element, "order_code");
        result.orderDateTime = platform::Xml::attributeText(element, "order_date_time");
        result.goodsName = platform::Xml::attributeText(element, "goods_name");
        result.goodsHow = platform::Xml::attributeText(element, "goods_how");
        // For accepted results, rows with non-numeric keys are stripped from the element here, so
        // the later load sees only rows with whole-number ids.
        if (result.result == u"AddOK"_s || result.result == u"EditOK"_s)
            keepWholeIdRows(element);
        reply.results.append(result);
    }
    return reply;
}

// The tail with code and date is added to error messages only; a result not listed, or
// ErrorManagerExists when the policy does not enable it, falls through to no message.
std::optional<ApplyMessage> applyResultMessage(const ApplyResult &r, const OrdersPolicy &policy)
{
    const QString tail = u"\nКод заказа: \"%1\", от %2."_s.arg(r.orderCode, r.orderDateTime);
    if (r.result == u"AddOK"_s)
        return ApplyMessage{u"Добавлен новый заказ, присвоен код \"%1\"."_s.arg(r.orderCode), false};
    if (r.result == u"EditOK"_s)
        return ApplyMessage{u"Заказ с кодом \"%1\" был успешно изменен."_s.arg(r.orderCode), false};
    if (r.result == u"ErrorPartner"_s)
        return ApplyMessage{u"Ошибка формирования заказа! Заданного партнера не существует!"_s + tail, true};
    if (r.result == u"ErrorManager"_s)
        return ApplyMessage{u"Ошибка формирования заказа! Заданного менеджера не существует!"_s + tail, true};
    if (r.result == u"ErrorManagerExists"_s && policy.applyTellsManagerExists)
        return ApplyMessage{u"Ошибка формирования заказа! Заказ уже принят другим менеджером!"_s + tail, true};
    if (r.result == u"ErrorClient"_s)
        return ApplyMessage{u"Ошибка формирования заказа! Заданного покупателя не существует!"_s + tail, true};
    if (r.result == u"ErrorGoodsAbsent"_s)
        return ApplyMessage{u"Ошибка формирования заказа! Товар \"%1\" отсутствует!"_s.arg(r.goodsName) + tail, true};
    if (r.result == u"ErrorGoodsHow"_s)
        return ApplyMessage{u"Ошибка формирования заказа! Товар \"%1\" может быть добавлен только при количестве не "
                            "более: %2!"_s.arg(r.goodsName, r.goodsHow) +
                                tail,
                            true};
    return std::nullopt;
}

// COALESCE turns a NULL order_id, a new draft, into 0, the value applyResult reads as no edited
// order; drafts missing from the table are absent from the map.
SentDrafts sentDrafts(const QSqlDatabase &db, const QList<qint64> &draftIds)
{
    SentDrafts sent;
    QSqlQuery query = core::db::runSql(
        db, u"SELECT id, COALESCE(order_id, 0) FROM draft_order WHERE id IN (SELECT value FROM json_each(?))"_s,
        {archive::idListValue(draftIds)});
    while (query.next())
        sent.insert(query.value(0).toLongLong(), query.value(1).toLongLong());
    return sent;
}

namespace {

// Lines and customer fields are deleted before the order row itself, all matched by the one draft
// id.
void removeSentDraft(QSqlDatabase &db, qint64 draftId)
{
    const QVariantList list{archive::idListValue({draftId})};
    core::db::runSql(db, u"DELETE FROM draft_basket WHERE order_id IN (SELECT value FROM json_each(?))"_s, list);
    core::db::runSql(db, u"DELETE FROM draft_client_field WHERE order_id IN (SELECT value FROM json_each(?))"_s, list);
    core::db::runSql(db, u"DELETE FROM draft_order WHERE id IN (SELECT value FROM json_each(?))"_s, list);
}

} // namespace

void applyResult(QSqlDatabase db, const ApplyReply &reply, const ApplyResult &result, const SentDrafts &sent)
{
    const bool added = result.result == u"AddOK"_s;
    if (!added && result.result != u"EditOK"_s)
        return;
    // Only a draft of this request, and an edit only of the order that draft
    // edits: a reply naming anything else must not remove local work.
    if (!result.draftId || !sent.contains(*result.draftId))
        return;
    // A new draft maps to 0, so an EditOK for it fails the check below. Example: draft 7 edits
    // order 120; EditOK with id 7 and order_id 120 proceeds, while order_id 121 returns without
    // change.
    const qint64 edited = sent.value(*result.draftId);
    if (!added && (edited <= 0 || result.orderId != edited))
        return;
    // Finds the result's element again by counting element nodes up to result.index; if the reply
    // has fewer elements the loop ends on a null node, and only the draft is removed.
    pugi::xml_node element = reply.document->document_element().first_child();
    for (int i = 0; element; element = element.next_sibling()) {
        if (element.type() == pugi::node_element && i++ == result.index)
            break;
    }
    // On any exception the draft is still removed, in a second transaction after the first was
    // left uncommitted, and the original exception is rethrown to the caller.
    try {
        core::db::Transaction transaction(db);
        if (element) {
            // An edit first drops the placed order it replaced; then every order id the reply
            // sends back is removed so loading its rows cannot collide with existing ones.
            if (!added)
                removePlacedOrders(db, {edited});
            // An order the storefront sends under an id already here replaces it.
            QList<qint64> ids;
            for (pugi::xml_node row = element.child("ORDER").first_child(); row; row = row.next_sibling()) {
                if (const auto id = wholeId(row.attribute("id").value()))
                    ids.append(*id);
            }
            removePlacedOrders(db, ids);
            loadOrderSections(db, element);
        }
        removeSentDraft(db, *result.draftId);
        transaction.commit();
    } catch (...) {
        // The storefront holds the order now: the draft goes all the same.
        core::db::Transaction transaction(db);
        removeSentDraft(db, *result.draftId);
        transaction.commit();
        throw;
    }
}

// Drafts are read before the request because applyResult deletes them as results are written. A
// non-empty error code returns false before the reply is read. A platform::Failure from one result
// is told and the loop goes on, with that result's own message told after it; other exceptions
// leave the loop.
bool sendDrafts(QSqlDatabase db, const OrdersPolicy &policy, const QList<qint64> &draftIds,
                const QString &versionText, const DraftSendHooks &hooks)
{
    const SentDrafts sent = sentDrafts(db, draftIds);
    const core::channel::Reply reply = hooks.send(applyOrdersRequest(policy, applyDocument(db, draftIds, versionText)));
    if (!reply.errorCode.isEmpty())
        return false;
    const ApplyReply results = readApplyReply(reply.answerBytes);
    for (const ApplyResult &result : results.results) {
        try {
            applyResult(db, results, result, sent);
        } catch (const platform::Failure &failure) {
            hooks.tell({.text = failure.message(), .error = true});
        }
        if (const auto message = applyResultMessage(result, policy))
            hooks.tell(*message);
    }
    return true;
}

} // namespace orders::sync
