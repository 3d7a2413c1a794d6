#pragma once

#include "core/sql/TableDef.h"
#include "platform/Progress.h"

#include <QLatin1String>
#include <QStringView>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class QSqlDatabase;
class QSqlRecord;
class QString;
class QVariant;

namespace pugi {
class xml_node;
}

// The mapping between a table row and an XML element, both ways: one attribute
// per column, named by the column, never child elements. The column kinds come
// from the table definition, so nothing is guessed from what SQLite returns.
namespace core {

// The kind of a result column, looked up by the column's name; nothing for a
// column that belongs to no table (a computed one), which is written as text.
using ColumnKindResolver = std::function<std::optional<db::ColumnKind>(QStringView fieldName)>;

// A resolver for queries over several tables: the first table in the list that
// has a column of that name decides. `aliases` names result columns that are
// renamed in the query (such as "t.name AS topic_name") and wins over the tables.
ColumnKindResolver
columnKindsOf(std::initializer_list<const db::TableDef *> tables,
              std::initializer_list<std::pair<QLatin1String, db::ColumnKind>> aliases = {});

// Sets one attribute per field of the row on the element, in field order, named
// by the field; an attribute of that name already there gets the new text, the
// element's other attributes and children are left alone. Texts by kind:
//   Boolean        "1" / "0"                       null: "0"
//   Decimal2/4     "." separator, at most four decimals, no trailing zeros,
//                  no group separators ("1500", "12.5", "-0.0001")  null: "0"
//   Date           "yyyy-MM-dd"                    null: "1899-12-30"
//   DateTime       "yyyy-MM-dd hh:mm:ss"           null: "1899-12-30 00:00:00"
//   anything else  the value as text               null: ""
// A value that cannot be read as its kind (text in a money column, a date that
// is no date) gives the empty text, and the next field follows.
// Fields that are no column of `def` are written as text.
void FieldsToXmlAttributes(const QSqlRecord &row, const db::TableDef &def, pugi::xml_node element);

// The text that FieldsToXmlAttributes writes for one value of a column of that
// kind (nothing: a computed column, written as text), the rules above for null
// and unreadable values included. Code that sends or compares rows as the
// storefront sees them uses it directly.
QString xmlValueText(const QVariant &value, std::optional<db::ColumnKind> kind);
void FieldsToXmlAttributes(const QSqlRecord &row, const ColumnKindResolver &kindOf, pugi::xml_node element);

// Appends one row to the table per child element of `element`, in document
// order, putting each attribute's text into the column of the same name:
//   Decimal2/4     "." separator ("12.50"), stored rounded to the column's scale
//   Date/DateTime  "yyyy-MM-dd" or "yyyy-MM-dd hh:mm:ss" (a date keeps the date)
//   integers       decimal digits within the column's range
//   Boolean        "1", "0", "True", "False" (letter case ignored)
//   texts          unchanged
// Names match with letter case ignored ("ID" fills id), as the database
// matches column names.
// An attribute that names no column of `def`, or whose text cannot be converted
// (an empty text included, except for text columns), is skipped: the column keeps
// its default. The children's own children and text are not read.
// `progress` is told (0, total) first, then (n, total) before every 64th and the last row;
// the loading runs to its end whatever it answers.
// A row that cannot be saved (a duplicate key) ends the loading: platform::Failure
// is thrown, and the rows saved before it stay. When the caller has no
// transaction open, the rows are written in one of our own, committed at the end
// or at the failure (so the saved rows stay); a caller's transaction is left to
// the caller.
void LoadXmlRowsToTable(pugi::xml_node element, QSqlDatabase &db, const db::TableDef &def,
                        const platform::Progress &progress = {});

} // namespace core
