/*
 * Finds a table's columns by a linear scan in declared order; with duplicate names or several
 * AutoInc columns the first one wins, and a missing one gives -1 or nullptr.
 */
#include "core/sql/TableDef.h"

namespace core::db {

const ColumnDef *TableDef::column(QStringView columnName) const
{
    const int i = columnIndex(columnName);
    return i < 0 ? nullptr : &columns[size_t(i)];
}

int TableDef::columnIndex(QStringView columnName) const
{
    for (size_t i = 0; i < columns.size(); ++i) {
        // The comparison is exact and case-sensitive.
        if (columns[i].name == columnName)
            return int(i);
    }
    return -1;
}

const ColumnDef *TableDef::autoIncrementColumn() const
{
    for (const ColumnDef &c : columns) {
        if (c.kind == ColumnKind::AutoInc)
            return &c;
    }
    return nullptr;
}

} // namespace core::db
