#pragma once

#include "core/shopdb/ShopTables.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <initializer_list>
#include <vector>

namespace bench {

// Appends rows to one table of the shop database through one prepared INSERT
// built from the table's definition: the statement names the chosen columns
// (each must be a column of the definition) and binds one value per column, so
// generated data goes in exactly as the program's own writes do.
class TableWriter
{
public:
    // Throws platform::Failure for a column the definition lacks or when the
    // statement cannot be prepared.
    TableWriter(const QSqlDatabase &db, const core::db::TableDef &def,
                std::initializer_list<const char *> columns);

    // One row, the values in the order of the columns; throws platform::Failure
    // when the row cannot be written.
    void add(std::initializer_list<QVariant> values);

    const core::db::TableDef &table() const { return m_def; }
    // Indexes into the definition's columns of the columns written.
    const std::vector<int> &columnIndexes() const { return m_columns; }
    qint64 rows() const { return m_rows; }

private:
    const core::db::TableDef &m_def;
    std::vector<int> m_columns;
    QSqlQuery m_insert;
    qint64 m_rows = 0;
};

} // namespace bench
