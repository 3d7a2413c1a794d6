#include "core/base/RecordXml.h"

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

#include <cstdint>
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

// The number written at [pos, pos + count) of the text, or -1 when any of those
// characters is no ASCII digit (or the text is too short).
int fixedDigits(QStringView text, qsizetype pos, int count)
{
    if (pos + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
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
std::optional<DateTimeParts> parseDateTime(QStringView text, bool lenient)
{
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    const int year = fixedDigits(text, 0, 4), month = fixedDigits(text, 5, 2), day = fixedDigits(text, 8, 2);
    if (year < 0 || month < 0 || day < 0 || !QDate::isValid(year, month, day))
        return std::nullopt;
    const QDate date(year, month, day);
    if (text.size() == 10)
        return DateTimeParts{date, QTime(0, 0)};
    const QChar sep = text[10];
    if (!(sep == u' ' || (lenient && sep == u'T')) || text.size() < 19 || text[13] != u':' ||
        text[16] != u':')
        return std::nullopt;
    const int hour = fixedDigits(text, 11, 2), minute = fixedDigits(text, 14, 2),
              second = fixedDigits(text, 17, 2);
    if (hour < 0 || minute < 0 || second < 0 || !QTime::isValid(hour, minute, second))
        return std::nullopt;
    if (text.size() > 19) {
        // Fractions of a second (".zzz") are dropped, as the text form has none.
        if (!lenient || text[19] != u'.' || text.size() == 20)
            return std::nullopt;
        for (QChar c : text.sliced(20)) {
            if (c < u'0' || c > u'9')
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
        return parseDateTime(value.toString(), true);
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

std::optional<qlonglong> parseInteger(QStringView text, qlonglong min, qlonglong max)
{
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = (text[0] == u'-' || text[0] == u'+') ? 1 : 0;
    if (i == text.size())
        return std::nullopt;
    for (qsizetype j = i; j < text.size(); ++j) {
        if (text[j] < u'0' || text[j] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok, 10);
    if (!ok || n < min || n > max)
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
                        std::function<void(int done, int total)> progress)
{
    int total = 0;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            ++total;
    }
    if (progress)
        progress(0, total);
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

    // A savepoint: our own transaction when the caller has none (thousands of
    // rows in one commit), nested in the caller's otherwise.
    db::Transaction transaction(db);
    InsertCache inserts(db, def);
    std::vector<bool> filled(def.columns.size());
    std::vector<QVariant> values(def.columns.size());
    // Texts go to SQLite as the document's own UTF-8 bytes, without a round
    // trip through QString; nullptr where the column takes a converted value.
    std::vector<const char *> texts(def.columns.size());
    int done = 0;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        ++done;
        if (progress)
            progress(done, total);

        std::fill(filled.begin(), filled.end(), false);
        for (pugi::xml_attribute attr = child.first_attribute(); attr; attr = attr.next_attribute()) {
            attributeName.assign(attr.name());
            lowerAscii(attributeName);
            const auto found = columnByName.find(attributeName);
            if (found == columnByName.end())
                continue;
            const size_t i = found->second;
            const ColumnKind kind = def.columns[i].kind;
            if (kind == ColumnKind::Text || kind == ColumnKind::Memo) {
                filled[i] = true;
                texts[i] = attr.value();
                continue;
            }
            QVariant value = columnValue(def.columns[i], QString::fromUtf8(attr.value()));
            if (!value.isValid())
                continue;
            // A repeated attribute: the later one wins, as when it was set twice.
            filled[i] = true;
            texts[i] = nullptr;
            values[i] = std::move(value);
        }

        db::RawStatement &insert = inserts.statementFor(filled);
        insert.reset();
        int bound = 0;
        for (size_t i = 0; i < filled.size(); ++i) {
            if (!filled[i])
                continue;
            if (texts[i]) {
                // The document outlives the step, so SQLite need not copy the bytes.
                if (sqlite3_bind_text(insert.get(), ++bound, texts[i], -1, SQLITE_STATIC) != SQLITE_OK)
                    insert.fail();
                continue;
            }
            // A null text is stored as NULL, as Qt's driver stores it.
            const QVariant &value = values[i];
            const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
            if (!(nullText ? insert.bindNull(++bound) : insert.bind(++bound, value)))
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
