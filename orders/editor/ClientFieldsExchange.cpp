/*
 * Builds the GET_CLIENT_FIELDS request for a draft and a customer, turns the storefront's XML
 * reply into field rows, and writes those rows into the draft. readClientFieldsReply does all the
 * parsing and throws before any database work. storeClientFields then deletes the draft's rows,
 * sets its customer id and inserts the new rows inside one transaction that is committed only
 * after the last insert.
 */
#include "orders/editor/ClientFieldsExchange.h"

#include "core/base/SharedRoutines.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"
#include "platform/Xml.h"

#include <QSet>
#include <QSqlQuery>

#include <pugixml.hpp>

using namespace Qt::StringLiterals;

namespace orders::editor {
namespace {

// The text is trimmed first: " 12 " gives 12, while "12.5" or an empty text give no value.
std::optional<qint64> wholeNumberOf(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Case-insensitive after trimming: "1", "TRUE" and " true " count; "yes" or "0" do not.
bool flagOf(const QString &text)
{
    const QString t = text.trimmed().toLower();
    return t == u"1"_s || t == u"true"_s;
}

} // namespace

QString clientFieldsValues(qint64 draftId, qint64 clientId)
{
    // Example: draft 15 and customer 7 give "order_id=15&client_id=7".
    return u"order_id="_s + core::UrlEncode(QString::number(draftId)) + u"&client_id="_s +
           core::UrlEncode(QString::number(clientId));
}

core::channel::Request clientFieldsRequest(const sync::OrdersPolicy &policy, qint64 draftId, qint64 clientId)
{
    core::channel::Request request;
    request.scriptPath = policy.scriptPath;
    request.fields.command = u"GET_CLIENT_FIELDS"_s;
    request.fields.values = clientFieldsValues(draftId, clientId);
    return request;
}

QList<ClientFieldRow> readClientFieldsReply(const QByteArray &answer)
{
    const pugi::xml_document document = platform::Xml::parse(answer);
    // "FIELDS" is looked for only as a direct child of the root element, whatever the root is
    // called.
    const pugi::xml_node fields = document.document_element().child("FIELDS");
    if (!fields)
        throw platform::Failure(u"В ответе сервера нет раздела FIELDS со значениями полей покупателя."_s);
    QList<ClientFieldRow> rows;
    QSet<qint64> seen;
    for (pugi::xml_node element = fields.first_child(); element; element = element.next_sibling()) {
        // Text and comment nodes between the rows are skipped.
        if (element.type() != pugi::node_element)
            continue;
        ClientFieldRow row;
        std::optional<qint64> fieldId;
        // Attribute names are lowercased, so "FIELD_ID" and "field_id" both match; unknown
        // attributes are ignored, and an attribute given twice keeps its last value. A `tlevel` or
        // `absindex` that is no whole number becomes 0.
        for (const pugi::xml_attribute attribute : element.attributes()) {
            const QString name = QString::fromUtf8(attribute.name()).toLower();
            const QString value = QString::fromUtf8(attribute.value());
            if (name == u"field_id"_s)
                fieldId = wholeNumberOf(value);
            else if (name == u"name"_s)
                row.name = value;
            else if (name == u"tab_name"_s)
                row.tabName = value;
            else if (name == u"tlevel"_s)
                row.tlevel = int(wholeNumberOf(value).value_or(0));
            else if (name == u"absindex"_s)
                row.absindex = int(wholeNumberOf(value).value_or(0));
            else if (name == u"isfolder"_s)
                row.isfolder = flagOf(value);
            else if (name == u"value_text"_s)
                row.valueText = value;
        }
        // A row whose `field_id` is missing or no whole number is dropped. When `field_id` 7 comes
        // twice, the second row is dropped.
        if (!fieldId || seen.contains(*fieldId))
            continue;
        seen.insert(*fieldId);
        row.fieldId = *fieldId;
        rows.append(row);
    }
    return rows;
}

void storeClientFields(const QSqlDatabase &db, qint64 draftId, qint64 clientId,
                       const QList<ClientFieldRow> &rows, const platform::Progress &progress)
{
    core::db::Transaction transaction(db);
    // Every row of the draft goes, the fixed ones with negative ids too, before the reply's rows
    // are inserted.
    core::db::runSql(db, u"DELETE FROM draft_client_field WHERE order_id = ?"_s, {draftId});
    core::db::runSql(db, u"UPDATE draft_order SET client_id = ? WHERE id = ?"_s, {clientId, draftId});
    // Prepared once and re-bound per row; the bind order follows the column list.
    QSqlQuery insert = core::db::prepare(db, u"INSERT INTO draft_client_field (order_id, field_id, name, tab_name, "
                                             u"tlevel, absindex, isfolder, value_text) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s);
    const qint64 total = rows.size();
    // Reports 0 of total before the first insert and once after each insert; with no rows, only
    // (0, 0) is reported.
    platform::report(progress, 0, total);
    qint64 done = 0;
    for (const ClientFieldRow &row : rows) {
        insert.addBindValue(draftId);
        insert.addBindValue(row.fieldId);
        insert.addBindValue(row.name);
        insert.addBindValue(row.tabName);
        insert.addBindValue(row.tlevel);
        insert.addBindValue(row.absindex);
        // Stored as 0 or 1.
        insert.addBindValue(int(row.isfolder));
        insert.addBindValue(row.valueText);
        core::db::execPrepared(insert);
        platform::report(progress, ++done, total);
    }
    transaction.commit();
}

} // namespace orders::editor
