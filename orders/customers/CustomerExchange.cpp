/*
 * Builds the three customer requests from one common base, reads a query reply into a
 * CustomerReply and copies that reply into the local tables. readCustomerReply checks that both
 * sections exist, strips the password attributes into an in-memory map and settles the counts.
 * Nothing local is touched until replaceCustomers is handed the fully read reply.
 */
#include "orders/customers/CustomerExchange.h"

#include "core/channel/RequestChannel.h"
#include "core/shopdb/ShopTables.h"
#include "core/sql/RecordXml.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "orders/sync/CompareOrders.h"
#include "orders/sync/OrdersRequests.h"
#include "platform/Failure.h"
#include "platform/Xml.h"

#include <QByteArrayView>

using namespace Qt::StringLiterals;

namespace orders::customers {
namespace {

// All requests share the script path, the data-file type and the hidden-values settings; only the
// command and the string data differ.
core::channel::Request customersRequest(const sync::OrdersPolicy &policy, const QString &command)
{
    core::channel::Request request;
    request.scriptPath = policy.customersScript;
    request.fields.command = command;
    request.fields.dataFileType = u"application/msword"_s;
    // The replies hold the customers' passwords: the log shows their kind only.
    request.secretAnswer = true;
    request.fields.showValues = false;
    return request;
}

const core::db::TableDef &customerTable(const char *name)
{
    const core::db::TableDef *table = core::db::findShopTable(QString::fromLatin1(name));
    if (!table)
        throw platform::Failure(u"Нет таблицы "_s + QString::fromLatin1(name));
    return *table;
}

} // namespace

core::channel::Request searchCustomersRequest(const sync::OrdersPolicy &policy, const QString &criteria)
{
    core::channel::Request request = customersRequest(policy, u"SEARCH_CLIENTS"_s);
    request.fields.stringData = criteria;
    return request;
}

core::channel::Request allCustomersRequest(const sync::OrdersPolicy &policy)
{
    return customersRequest(policy, u"GET_ALL_CLIENTS"_s);
}

core::channel::Request saveCustomersRequest(const sync::OrdersPolicy &policy, const QString &changeRecords)
{
    core::channel::Request request = customersRequest(policy, u"SAVE_CLIENT_PARAM"_s);
    request.fields.stringData = changeRecords;
    return request;
}

CustomerReply::CustomerReply() = default;
CustomerReply::~CustomerReply() = default;
CustomerReply::CustomerReply(CustomerReply &&) noexcept = default;
CustomerReply &CustomerReply::operator=(CustomerReply &&) noexcept = default;

pugi::xml_node CustomerReply::clients() const
{
    // A reply without a document, such as a default-constructed or moved-from one, gives empty
    // nodes, which pugixml tests as false.
    return document ? document->document_element().child("CLIENTS") : pugi::xml_node();
}

pugi::xml_node CustomerReply::fields() const
{
    return document ? document->document_element().child("CLIENTFIELD") : pugi::xml_node();
}

CustomerReply readCustomerReply(const QByteArray &bytes)
{
    CustomerReply reply;
    // The document lives on the heap behind a unique_ptr, so moving the reply leaves its nodes
    // valid.
    reply.document = std::make_unique<pugi::xml_document>(platform::Xml::parse(bytes));
    const pugi::xml_node clients = reply.clients();
    if (!clients || !reply.fields())
        throw platform::Failure(u"Ответ сервера не содержит списка покупателей (разделы CLIENTS и CLIENTFIELD)."_s);

    int held = 0;
    for (pugi::xml_node row = clients.first_child(); row; row = row.next_sibling()) {
        // Non-element children between rows are skipped and are not counted in held.
        if (row.type() != pugi::node_element)
            continue;
        ++held;
        // The record mapping matches names in any letter case, so every
        // spelling of "pass" goes; the last one is what the mapping would keep.
        for (pugi::xml_attribute attribute = row.first_attribute(); attribute;) {
            // The next attribute is fetched before a possible removal, since after removing the
            // current one the loop would have nothing to advance from.
            pugi::xml_attribute next = attribute.next_attribute();
            if (QByteArrayView(attribute.name()).compare("pass", Qt::CaseInsensitive) == 0) {
                // A row whose id is not a whole number still loses its password attribute, but no
                // password is recorded for it.
                if (const std::optional<qint64> id = sync::wholeId(row.attribute("id").value()))
                    reply.passwords.insert(*id, QString::fromUtf8(attribute.value()));
                row.remove_attribute(attribute);
            }
            attribute = next;
        }
    }
    const std::optional<qint64> total = sync::wholeId(clients.attribute("total").value());
    const std::optional<qint64> transfer = sync::wholeId(clients.attribute("transfer").value());
    // The fallbacks chain: 40 rows with total="120" and no transfer give transfer 40 and total
    // 120. If total is missing as well, it equals transfer and incomplete() is false.
    reply.transfer = transfer.value_or(held);
    reply.total = total.value_or(reply.transfer);
    return reply;
}

void replaceCustomers(QSqlDatabase db, const CustomerReply &reply, const platform::Progress &progress)
{
    core::db::Transaction transaction(db);
    // Both tables are emptied before loading, so afterwards they hold only the reply's rows.
    core::db::runSql(db, u"DELETE FROM client_field_value"_s);
    core::db::runSql(db, u"DELETE FROM client"_s);
    core::LoadXmlRowsToTable(reply.clients(), db, customerTable("client"), progress);
    core::LoadXmlRowsToTable(reply.fields(), db, customerTable("client_field_value"), progress);
    transaction.commit();
}

} // namespace orders::customers
