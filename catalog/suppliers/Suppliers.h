#pragma once

// The suppliers of goods (table `provider`, an ordered list by `pos`) with
// their contact data: reading, adding, changing and deleting rows.

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace catalog {

// Each text is cut to its column's width when stored (name, manager and
// phone 255 characters, e-mail 75).
struct ProviderFields
{
    QString name;
    QString manager;
    QString phone;
    QString email;
};

// The grid's statement "SELECT * FROM provider ORDER BY pos", key `id`.
QString providerListSql();

// Adds the supplier at the end of the list (its position from the counter
// "provider_pos"); returns its id.
qint64 addProvider(const QSqlDatabase &db, const ProviderFields &fields);
void writeProvider(const QSqlDatabase &db, qint64 id, const ProviderFields &fields);
std::optional<ProviderFields> readProvider(const QSqlDatabase &db, qint64 id);
// Deletes the rows in one transaction. Goods keep naming them.
void deleteProviders(const QSqlDatabase &db, const QList<qint64> &ids);

} // namespace catalog
