#include "core/sql/RecordXml.h"

#include "core/base/Money.h"
#include "core/sql/RawStatement.h"
#include "core/sql/SchemaSql.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringEncoder>
#include <QTime>
#include <QVariant>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;

namespace core {
namespace {

using db::ColumnDef;
using db::ColumnKind;
using db::TableDef;

// The code unit at `i` of a text of either form: a column's QString, or the
// UTF-8 bytes of a document (whose non-ASCII bytes are never digits or marks).
char32_t unitAt(QStringView text, qsizetype i)
{
    return text[i].unicode();
}

char32_t unitAt(std::string_view text, qsizetype i)
{
    return static_cast<unsigned char>(text[size_t(i)]);
}

qsizetype lengthOf(QStringView text)
{
    return text.size();
}

qsizetype lengthOf(std::string_view text)
{
    return qsizetype(text.size());
}

// The number written at [pos, pos + count) of the text, or -1 when any of those
// characters is no ASCII digit (or the text is too short).
template <typename Text> int fixedDigits(Text text, qsizetype pos, int count)
{
    if (pos + count > lengthOf(text))
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char32_t c = unitAt(text, pos + i);
        if (c < U'0' || c > U'9')
            return -1;
        value = value * 10 + int(c - U'0');
    }
    return value;
}

struct DateTimeParts
{
    QDate date;
    QTime time; // midnight when the text had no time
};

// "yyyy-MM-dd" with an optional time "hh:mm:ss" after a blank. Reading a column
// also accepts the ISO "T" between date and time and a fraction of a second,
// which is what Qt's SQLite driver writes for a bound QDateTime.
template <typename Text> std::optional<DateTimeParts> parseDateTime(Text text, bool lenient)
{
    const qsizetype size = lengthOf(text);
    if (size < 10 || unitAt(text, 4) != U'-' || unitAt(text, 7) != U'-')
        return std::nullopt;
    const int year = fixedDigits(text, 0, 4), month = fixedDigits(text, 5, 2), day = fixedDigits(text, 8, 2);
    if (year < 0 || month < 0 || day < 0 || !QDate::isValid(year, month, day))
        return std::nullopt;
    const QDate date(year, month, day);
    if (size == 10)
        return DateTimeParts{date, QTime(0, 0)};
    const char32_t sep = unitAt(text, 10);
    if (!(sep == U' ' || (lenient && sep == U'T')) || size < 19 || unitAt(text, 13) != U':' ||
        unitAt(text, 16) != U':')
        return std::nullopt;
    const int hour = fixedDigits(text, 11, 2), minute = fixedDigits(text, 14, 2),
              second = fixedDigits(text, 17, 2);
    if (hour < 0 || minute < 0 || second < 0 || !QTime::isValid(hour, minute, second))
        return std::nullopt;
    if (size > 19) {
        // Fractions of a second (".zzz") are dropped, as the text form has none.
        if (!lenient || unitAt(text, 19) != U'.' || size == 20)
            return std::nullopt;
        for (qsizetype i = 20; i < size; ++i) {
            if (unitAt(text, i) < U'0' || unitAt(text, i) > U'9')
                return std::nullopt;
        }
    }
    return DateTimeParts{date, QTime(hour, minute, second)};
}

QString dateText(QDate date)
{
    return date.toString(Qt::ISODate);
}

QString dateTimeText(const DateTimeParts &parts)
{
    return parts.date.toString(Qt::ISODate) + u' ' + parts.time.toString(Qt::ISODate);
}

std::optional<DateTimeParts> readDateTime(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().isValid() ? std::optional(DateTimeParts{value.toDate(), QTime(0, 0)})
                                        : std::nullopt;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return std::nullopt;
        const QTime t = dt.time();
        return DateTimeParts{dt.date(), QTime(t.hour(), t.minute(), t.second())};
    }
    default:
        return parseDateTime(QStringView(value.toString()), true);
    }
}

// The attribute text of a non-null value; nothing when it cannot be read as its kind.
std::optional<QString> valueText(const QVariant &value, std::optional<ColumnKind> kind)
{
    switch (kind.value_or(ColumnKind::Text)) {
    case ColumnKind::Boolean: {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        if (ok)
            return n != 0 ? u"1"_s : u"0"_s;
        const QString text = value.toString();
        if (text.compare(u"true"_s, Qt::CaseInsensitive) == 0)
            return u"1"_s;
        if (text.compare(u"false"_s, Qt::CaseInsensitive) == 0)
            return u"0"_s;
        return std::nullopt;
    }
    case ColumnKind::Decimal2:
    case ColumnKind::Decimal4: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        try {
            return Money::fromStorage(d, kind == ColumnKind::Decimal2 ? 2 : 4).toXmlText();
        } catch (const platform::Failure &) {
            return std::nullopt; // NaN, infinity or out of the money range
        }
    }
    case ColumnKind::Date: {
        const auto parts = readDateTime(value);
        return parts ? std::optional(dateText(parts->date)) : std::nullopt;
    }
    case ColumnKind::DateTime: {
        const auto parts = readDateTime(value);
        return parts ? std::optional(dateTimeText(*parts)) : std::nullopt;
    }
    default:
        return value.toString();
    }
}

QString nullText(std::optional<ColumnKind> kind)
{
    switch (kind.value_or(ColumnKind::Text)) {
    case ColumnKind::Boolean:
    case ColumnKind::Decimal2:
    case ColumnKind::Decimal4:
        return u"0"_s;
    case ColumnKind::Date:
        return u"1899-12-30"_s;
    case ColumnKind::DateTime:
        return u"1899-12-30 00:00:00"_s;
    default:
        return QString();
    }
}

// The ASCII letters of a name in lower case (column names are ASCII).
void lowerAscii(std::string &name)
{
    for (char &c : name) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
}

// UTF-8 of a text in a buffer reused for every text of a row (pugixml copies
// names and values into its document), terminated for pugixml's name arguments.
class Utf8Buffer
{
public:
    std::string_view operator()(QStringView text)
    {
        m_bytes.resize(size_t(m_encoder.requiredSpace(text.size())) + 1);
        char *end = m_encoder.appendToBuffer(m_bytes.data(), text);
        *end = '\0';
        return {m_bytes.data(), size_t(end - m_bytes.data())};
    }

private:
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    std::string m_bytes;
};

template <typename KindOf> void writeAttributes(const QSqlRecord &row, KindOf kindOf, pugi::xml_node element)
{
    // A fresh element (the usual case) takes its attributes without looking for
    // namesakes, which keeps a row linear in its number of columns.
    const bool fresh = !element.first_attribute();
    Utf8Buffer utf8;
    const int count = row.count();
    for (int i = 0; i < count; ++i) {
        const QSqlField field = row.field(i);
        const QString name = field.name();
        const std::optional<ColumnKind> kind = kindOf(i, name);
        const QVariant value = field.value();
        const QString text = value.isNull() ? nullText(kind) : valueText(value, kind).value_or(QString());

        const char *nameUtf8 = utf8(name).data();
        pugi::xml_attribute attr = fresh ? pugi::xml_attribute() : element.attribute(nameUtf8);
        if (!attr)
            attr = element.append_attribute(nameUtf8);
        const std::string_view textUtf8 = utf8(text);
        attr.set_value(textUtf8.data(), textUtf8.size());
    }
}

// ---- loading ----

// Decimal digits with an optional sign, within [min, max] (a 32-bit range at most).
template <typename Text> std::optional<qlonglong> parseInteger(Text text, qlonglong min, qlonglong max)
{
    const qsizetype size = lengthOf(text);
    if (size == 0)
        return std::nullopt;
    const bool negative = unitAt(text, 0) == U'-';
    qsizetype i = (negative || unitAt(text, 0) == U'+') ? 1 : 0;
    if (i == size)
        return std::nullopt;
    qlonglong n = 0;
    for (; i < size; ++i) {
        const char32_t c = unitAt(text, i);
        if (c < U'0' || c > U'9')
            return std::nullopt;
        // Past 2^40 the number is out of every column's range; stop before it overflows.
        n = std::min(n * 10 + qlonglong(c - U'0'), qlonglong(1) << 40);
    }
    if (negative)
        n = -n;
    if (n < min || n > max)
        return std::nullopt;
    return n;
}

// The value to bind for the attribute text, or an invalid QVariant when the text
// cannot be converted to the column's kind.
QVariant columnValue(const ColumnDef &column, QStringView text)
{
    constexpr qlonglong kIntMin = std::numeric_limits<std::int32_t>::min();
    constexpr qlonglong kIntMax = std::numeric_limits<std::int32_t>::max();
    switch (column.kind) {
    case ColumnKind::SmallInt:
        if (const auto n = parseInteger(text, -32768, 32767))
            return *n;
        return {};
    case ColumnKind::Integer:
    case ColumnKind::AutoInc:
        if (const auto n = parseInteger(text, kIntMin, kIntMax))
            return *n;
        return {};
    case ColumnKind::Boolean:
        if (text == u"1" || text.compare(u"true", Qt::CaseInsensitive) == 0)
            return 1;
        if (text == u"0" || text.compare(u"false", Qt::CaseInsensitive) == 0)
            return 0;
        return {};
    case ColumnKind::Decimal2:
    case ColumnKind::Decimal4:
        if (const auto money = Money::parseXml(text))
            return money->toStorage(column.decimals());
        return {};
    case ColumnKind::Date:
        if (const auto parts = parseDateTime(text, false))
            return dateText(parts->date);
        return {};
    case ColumnKind::DateTime:
        if (const auto parts = parseDateTime(text, false))
            return dateTimeText(*parts);
        return {};
    case ColumnKind::Text:
    case ColumnKind::Memo:
    case ColumnKind::Blob:
        return text.toString();
    }
    return {};
}

// One value of a row as it is bound: texts (dates too, which are stored as
// their text) as the document's own UTF-8 bytes, which the document keeps
// until the step; integers, Booleans and money as numbers.
enum class Bound : unsigned char { Text, Integer, Real, Converted };
struct RowValue
{
    Bound bound = Bound::Text;
    std::string_view text;
    qint64 integer = 0;
    double real = 0;
    std::string composed; // a date-time given as a date
    QVariant converted;   // a value with other than ASCII in it, read as before through QString
};

bool isAscii(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

bool equalsAsciiNoCase(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != lower[i])
            return false;
    }
    return true;
}

std::optional<Money> moneyOf(std::string_view ascii)
{
    char16_t wide[64];
    if (ascii.size() > std::size(wide))
        return Money::parseXml(QString::fromLatin1(ascii.data(), qsizetype(ascii.size())));
    for (size_t i = 0; i < ascii.size(); ++i)
        wide[i] = char16_t(static_cast<unsigned char>(ascii[i]));
    return Money::parseXml(QStringView(wide, qsizetype(ascii.size())));
}

// Reads the attribute's text as the column's value, by the rules of
// columnValue; false (and `value` untouched) when it cannot be converted.
bool readValue(const ColumnDef &column, std::string_view text, RowValue &value)
{
    constexpr qlonglong kIntMin = std::numeric_limits<std::int32_t>::min();
    constexpr qlonglong kIntMax = std::numeric_limits<std::int32_t>::max();
    const auto integer = [&value](std::optional<qlonglong> n) {
        if (!n)
            return false;
        value.bound = Bound::Integer;
        value.integer = *n;
        return true;
    };
    if (column.kind == ColumnKind::Text || column.kind == ColumnKind::Memo) {
        value.bound = Bound::Text;
        value.text = text;
        return true;
    }
    if (column.kind != ColumnKind::Blob && isAscii(text)) {
        switch (column.kind) {
        case ColumnKind::SmallInt:
            return integer(parseInteger(text, -32768, 32767));
        case ColumnKind::Integer:
        case ColumnKind::AutoInc:
            return integer(parseInteger(text, kIntMin, kIntMax));
        case ColumnKind::Boolean:
            if (text == "1" || equalsAsciiNoCase(text, "true"))
                return integer(1);
            if (text == "0" || equalsAsciiNoCase(text, "false"))
                return integer(0);
            return false;
        case ColumnKind::Decimal2:
        case ColumnKind::Decimal4: {
            const std::optional<Money> money = moneyOf(text);
            if (!money)
                return false;
            value.bound = Bound::Real;
            value.real = money->toStorage(column.decimals());
            return true;
        }
        case ColumnKind::Date:
        case ColumnKind::DateTime:
            // A valid text is its own stored form, the date's part of it in a
            // date column, and a date in a date-time column gains midnight.
            if (!parseDateTime(text, false))
                return false;
            value.bound = Bound::Text;
            if (column.kind == ColumnKind::Date) {
                value.text = text.substr(0, 10);
            } else if (text.size() == 10) {
                value.composed.assign(text);
                value.composed += " 00:00:00";
                value.text = value.composed;
            } else {
                value.text = text;
            }
            return true;
        default:
            break;
        }
    }
    QVariant converted = columnValue(column, QString::fromUtf8(text.data(), qsizetype(text.size())));
    if (!converted.isValid())
        return false;
    value.bound = Bound::Converted;
    value.converted = std::move(converted);
    return true;
}

// One prepared INSERT per distinct set of filled columns: replies repeat the same
// few attribute sets over thousands of rows.
// The inserts run on the connection's SQLite handle: a reply of a hundred
// thousand rows spends most of its time binding values, which Qt's driver
// does at several times the cost.
class InsertCache
{
public:
    InsertCache(const QSqlDatabase &db, const TableDef &def) : m_handle(db::sqliteHandle(db)), m_def(def) {}

    db::RawStatement &statementFor(const std::vector<bool> &filled)
    {
        auto it = m_statements.find(filled);
        if (it != m_statements.end())
            return it->second;
        QString columns;
        QString marks;
        for (size_t i = 0; i < filled.size(); ++i) {
            if (!filled[i])
                continue;
            if (!columns.isEmpty()) {
                columns += u',';
                marks += u',';
            }
            columns += db::quoteIdentifier(QString(m_def.columns[i].name));
            marks += u'?';
        }
        QString sql = u"INSERT INTO "_s + db::quoteIdentifier(QString(m_def.name));
        if (columns.isEmpty())
            sql += u" DEFAULT VALUES"_s;
        else
            sql += u" ("_s + columns + u") VALUES ("_s + marks + u')';
        return m_statements.emplace(filled, db::RawStatement(m_handle, sql)).first->second;
    }

private:
    sqlite3 *m_handle;
    const TableDef &m_def;
    std::unordered_map<std::vector<bool>, db::RawStatement> m_statements;
};

} // namespace

ColumnKindResolver columnKindsOf(std::initializer_list<const TableDef *> tables,
                                 std::initializer_list<std::pair<QLatin1String, ColumnKind>> aliases)
{
    std::vector<const TableDef *> defs(tables);
    std::vector<std::pair<QLatin1String, ColumnKind>> renamed(aliases);
    return [defs = std::move(defs),
            renamed = std::move(renamed)](QStringView name) -> std::optional<ColumnKind> {
        for (const auto &[alias, kind] : renamed) {
            if (alias == name)
                return kind;
        }
        for (const TableDef *def : defs) {
            if (const ColumnDef *column = def->column(name))
                return column->kind;
        }
        return std::nullopt;
    };
}

QString xmlValueText(const QVariant &value, std::optional<ColumnKind> kind)
{
    return value.isNull() ? nullText(kind) : valueText(value, kind).value_or(QString());
}

void FieldsToXmlAttributes(const QSqlRecord &row, const TableDef &def, pugi::xml_node element)
{
    writeAttributes(
        row,
        [&def](int i, const QString &name) -> std::optional<ColumnKind> {
            // "SELECT *" gives the columns in definition order: no search then.
            if (size_t(i) < def.columns.size() && def.columns[size_t(i)].name == name)
                return def.columns[size_t(i)].kind;
            if (const ColumnDef *column = def.column(name))
                return column->kind;
            return std::nullopt;
        },
        element);
}

void FieldsToXmlAttributes(const QSqlRecord &row, const ColumnKindResolver &kindOf, pugi::xml_node element)
{
    writeAttributes(
        row, [&kindOf](int, const QString &name) { return kindOf ? kindOf(name) : std::nullopt; }, element);
}

void LoadXmlRowsToTable(pugi::xml_node element, QSqlDatabase &db, const TableDef &def,
                        const platform::Progress &progress)
{
    int total = 0;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            ++total;
    }
    platform::report(progress, 0, total);
    if (total == 0)
        return;

    // Column names are ASCII, so they compare byte for byte with the UTF-8 names
    // of the attributes, lower-cased, without converting them to QString.
    std::unordered_map<std::string, size_t> columnByName;
    for (size_t i = 0; i < def.columns.size(); ++i) {
        std::string name(def.columns[i].name.data(), size_t(def.columns[i].name.size()));
        lowerAscii(name);
        columnByName.emplace(std::move(name), i);
    }
    std::string attributeName;
    // The rows of a reply repeat the same attributes in the same order: the
    // n-th attribute's name is compared with the one seen at that place in
    // the row before, and only a new name is looked up.
    struct SeenName
    {
        std::string name;
        std::optional<size_t> column;
    };
    std::vector<SeenName> seen;

    // A savepoint: our own transaction when the caller has none (thousands of
    // rows in one commit), nested in the caller's otherwise.
    db::Transaction transaction(db);
    InsertCache inserts(db, def);
    const size_t columns = def.columns.size();
    std::vector<bool> filled(columns);
    std::vector<bool> lastFilled;
    db::RawStatement *lastInsert = nullptr;
    std::vector<RowValue> values(columns);
    // Progress once in a while: a long job shows it at most every 50 ms anyway.
    constexpr int kProgressStep = 64;
    int done = 0;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        ++done;
        if (progress && (done % kProgressStep == 0 || done == total))
            progress(done, total);

        std::fill(filled.begin(), filled.end(), false);
        size_t place = 0;
        for (pugi::xml_attribute attr = child.first_attribute(); attr; attr = attr.next_attribute(), ++place) {
            const char *name = attr.name();
            if (place == seen.size() || seen[place].name != name) {
                attributeName.assign(name);
                lowerAscii(attributeName);
                const auto found = columnByName.find(attributeName);
                SeenName now{name, found == columnByName.end() ? std::nullopt : std::optional(found->second)};
                if (place == seen.size())
                    seen.push_back(std::move(now));
                else
                    seen[place] = std::move(now);
            }
            if (!seen[place].column)
                continue;
            const size_t i = *seen[place].column;
            const std::string_view text = attr.value();
            // A repeated attribute: the later one wins, as when it was set twice;
            // one that cannot be converted leaves the earlier one standing.
            if (readValue(def.columns[i], text, values[i]))
                filled[i] = true;
        }

        if (!lastInsert || filled != lastFilled) {
            lastInsert = &inserts.statementFor(filled);
            lastFilled = filled;
        }
        db::RawStatement &insert = *lastInsert;
        insert.reset();
        int index = 0;
        for (size_t i = 0; i < columns; ++i) {
            if (!filled[i])
                continue;
            ++index;
            const RowValue &value = values[i];
            bool ok = true;
            switch (value.bound) {
            case Bound::Text:
                ok = sqlite3_bind_text(insert.get(), index, value.text.data(), int(value.text.size()),
                                       SQLITE_STATIC) == SQLITE_OK;
                break;
            case Bound::Integer:
                ok = insert.bindInteger(index, value.integer);
                break;
            case Bound::Real:
                ok = insert.bindReal(index, value.real);
                break;
            case Bound::Converted: {
                // A null text is stored as NULL, as Qt's driver stores it.
                const QVariant &converted = value.converted;
                const bool nullText =
                    converted.typeId() == QMetaType::QString && converted.toString().isNull();
                ok = nullText ? insert.bindNull(index) : insert.bind(index, converted);
                break;
            }
            }
            if (!ok)
                insert.fail();
        }
        try {
            insert.next();
        } catch (const platform::Failure &) {
            // The rows saved so far stay; the failing one was never written.
            transaction.commit();
            throw;
        }
    }
    transaction.commit();
}

} // namespace core
