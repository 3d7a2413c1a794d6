#pragma once

// The local side of the customer catalogue: the lists it shows, the marks a
// customer carries until the next save (0 unchanged, 1 parameters edited
// here, 2 to be deleted), the bulk parameters, and the change records the
// save sends. Each change is one statement or one transaction, whatever the
// number of customers.

#include "core/base/Money.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace orders::customers {

// The customer list: every column of `client`, newest registration first (the
// id breaking ties, so the list and the change records keep one order). The
// mark is listed as "do_mark": "*" for 1, "x" for 2, blank otherwise.
QString customerListSql();
// The registration values of one customer (bound: the customer's id), keyed by "id".
QString customerFieldsSql();

// A (id, name) choice of a dialog's list.
struct Choice
{
    qint64 id = 0;
    QString name;
};
// The discount categories in their order.
QList<Choice> discountCategories(const QSqlDatabase &db);
// The registration fields that are not headings, in their order.
QList<Choice> registrationFields(const QSqlDatabase &db);

// What the parameter dialog writes into each selected customer; a value
// without content is left as it is.
struct BulkParameters
{
    std::optional<core::Money> proc;
    std::optional<core::Money> suma;
    std::optional<core::Money> ordersSuma;
    bool setCategory = false;
    qint64 categoryId = 0;
    QString categoryName;
    std::optional<int> rulesAllow;
    std::optional<QDate> lastDate;
    std::optional<QDate> regDate;
};

// Marks the customers edited (also those marked for deletion) and writes the
// parameters given, in one statement.
void applyBulkParameters(const QSqlDatabase &db, const QList<qint64> &ids, const BulkParameters &parameters);
// Marks the customers for deletion at the next save.
void markForRemoval(const QSqlDatabase &db, const QList<qint64> &ids);
// After a successful save: edited customers become unchanged, those marked
// for deletion are removed (their registration values stay until the next
// query). One transaction.
void confirmSavedChanges(const QSqlDatabase &db);

// The records of "SAVE_CLIENT_PARAM": one per customer with a mark above 0,
// in the list's order, "id|do|proc|suma|category_id|orders_suma|rules_allow|
// reg_date|last_date;" each. The storefront reads them in the Russian forms
// whatever the machine's locale: "5,5" and "5" for the amounts, "dd.MM.yyyy"
// for the dates; an empty column is an empty text. Empty when nothing is marked.
QString changeRecords(const QSqlDatabase &db);

// A customer's stored amount in the form the dialogs prefill and the records
// send ("5,5"; empty for none).
QString storedAmountText(const QVariant &value);

} // namespace orders::customers
