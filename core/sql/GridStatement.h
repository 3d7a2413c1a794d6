#pragma once

// What the two files of the shared grid's model share (SqlGridModel.cpp: the
// statement, its rows and cells; SqlGridKeys.cpp: its keys): the size of a
// block and a result column's value as the model keeps it.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

namespace core::db {

// Rows (and keys) are read in blocks of this many: a screenful or two of a grid.
inline constexpr int kGridBlockRows = 64;

// A result column's value as the model keeps it: integers as qint64, reals as
// double, texts as QString, blobs as QByteArray, NULL as an invalid QVariant.
inline QVariant columnValue(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, column);
    case SQLITE_TEXT: {
        const void *text = sqlite3_column_text16(stmt, column);
        return QString(static_cast<const QChar *>(text), sqlite3_column_bytes16(stmt, column) / 2);
    }
    case SQLITE_BLOB: {
        const void *data = sqlite3_column_blob(stmt, column);
        return QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(stmt, column));
    }
    default:
        return {};
    }
}

} // namespace core::db
