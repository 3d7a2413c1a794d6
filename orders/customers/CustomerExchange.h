#pragma once

// The customer catalogue's exchange with the storefront: the three requests,
// the reply of a query read and checked whole, and the local copy replaced
// from it in one transaction.
//
// Passwords: a reply carries each customer's password. It never reaches the
// shop database (the `pass` column stays empty) nor the request log (the
// requests are marked secretAnswer, so the log shows only the reply's kind);
// the reader hands the passwords to the window, which keeps them in memory
// for the run.

#include "platform/Progress.h"

#include <QByteArray>
#include <QHash>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

namespace core::channel {
struct Request;
}

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace orders::sync {
struct OrdersPolicy;
}

namespace orders::customers {

core::channel::Request searchCustomersRequest(const sync::OrdersPolicy &policy, const QString &criteria);
core::channel::Request allCustomersRequest(const sync::OrdersPolicy &policy);
core::channel::Request saveCustomersRequest(const sync::OrdersPolicy &policy, const QString &changeRecords);

// A query's reply, read before anything local changes.
struct CustomerReply
{
    CustomerReply();
    ~CustomerReply();
    CustomerReply(CustomerReply &&) noexcept;
    CustomerReply &operator=(CustomerReply &&) noexcept;

    std::unique_ptr<pugi::xml_document> document;
    qint64 total = 0;    // customers that match on the storefront
    qint64 transfer = 0; // customers the reply holds
    // The passwords by customer id, taken out of the document.
    QHash<qint64, QString> passwords;

    pugi::xml_node clients() const;
    pugi::xml_node fields() const;
    // More customers match than the reply holds.
    bool incomplete() const { return total != transfer; }
};

// Reads the reply's bytes (XML in the code page its declaration names).
// Throws platform::Failure when they are no XML document or lack the
// "CLIENTS" or "CLIENTFIELD" section. Every "pass" attribute (in any letter
// case) is taken out of the customers into `passwords`. "total" and
// "transfer" that are missing or no whole numbers count as the customers the
// reply holds.
CustomerReply readCustomerReply(const QByteArray &bytes);

// Empties `client` and `client_field_value` and loads the reply's two
// sections into them, all in one transaction: a failure (a duplicate key)
// leaves the previous rows. `progress` runs over each section in turn
// (done, total of that section).
void replaceCustomers(QSqlDatabase db, const CustomerReply &reply, const platform::Progress &progress = {});

} // namespace orders::customers
