#pragma once

// The shape of a local table as data: its columns with their kinds, its key and
// the counter that numbers its positions. Schema SQL, the record/XML mapping,
// grids and imports read these instead of guessing from stored values.

#include <QLatin1String>
#include <QStringView>

#include <span>

namespace core::db {

// The kind of a column, as the shop's data is typed (not as SQLite stores it).
enum class ColumnKind : unsigned char {
    SmallInt,
    Integer,
    AutoInc,  // assigned on insert, rising, never reused
    Text,     // at most `size` characters
    Memo,     // text of any length
    Boolean,  // 0/1
    Decimal2, // fixed point, two decimals (money, percentages, tariff units)
    Decimal4, // fixed point, four decimals (rates, multipliers)
    Date,     // "yyyy-MM-dd"
    DateTime, // "yyyy-MM-dd hh:mm:ss"
    Blob,     // text-bearing binary column
};

struct ColumnDef
{
    QLatin1String name;
    ColumnKind kind;
    int size = 0;          // characters of a Text column
    bool required = false; // a row without a value is refused

    constexpr bool isDecimal() const { return kind == ColumnKind::Decimal2 || kind == ColumnKind::Decimal4; }
    constexpr int decimals() const { return kind == ColumnKind::Decimal2 ? 2 : kind == ColumnKind::Decimal4 ? 4 : 0; }
    constexpr bool isIntegral() const
    {
        return kind == ColumnKind::SmallInt || kind == ColumnKind::Integer || kind == ColumnKind::AutoInc;
    }
};

// A secondary index that reads of the table need (beside the key), created
// with the table and added to existing shops when they are opened.
struct IndexDef
{
    QLatin1String name;
    std::span<const QLatin1String> columns;
    // The collation its text columns are ordered by (NOCASE_RU, for look-ups
    // and orders that ignore letter case); empty: as stored. SQLite uses such
    // an index only for a comparison or ORDER BY in the same collation, and a
    // connection that lacks the collation cannot change the indexed columns.
    QLatin1String collation = {};
};

struct TableDef
{
    QLatin1String name;
    std::span<const ColumnDef> columns;
    std::span<const QLatin1String> primaryKey; // empty: the table has no key and takes identical rows
    QLatin1String positionCounter;             // counter that numbers `pos` of new rows; empty when none
    std::span<const IndexDef> indexes = {};

    const ColumnDef *column(QStringView columnName) const;
    int columnIndex(QStringView columnName) const; // -1 when absent
    const ColumnDef *autoIncrementColumn() const;  // nullptr when none
    bool hasKey() const { return !primaryKey.empty(); }
};

} // namespace core::db
