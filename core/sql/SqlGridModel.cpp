/*
 * Serves one SQLite statement as a read-only Qt table whose cells are read lazily. setQuery stores
 * the statement, its bound values, the key field and an optional order, then reload empties every
 * cache inside a model reset, finds the key column, and either counts the rows or reads every key.
 * data() goes through value() and row(), which read a block of kGridBlockRows rows by binding that
 * block's keys into an IN list over the same statement and cache it in m_blocks. Sorting and
 * filtering change state and reload an active model. Footer sums are read by one TOTAL statement
 * on first request after each reload.
 */
#include "core/sql/SqlGridModel.h"

#include "core/base/Money.h"
#include "core/sql/GridStatement.h"
#include "core/sql/RawStatement.h"
#include "core/sql/SchemaSql.h"
#include "platform/Failure.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace core::db {
namespace {

// Blocks kept at most; beyond that the cache starts afresh (a grid shows a few
// blocks at a time, so only a long scroll pays for reading again).
constexpr int kMaxGridBlocks = 512;

// Trims the text and drops any number of trailing semicolons, so "SELECT 1 ; ;" becomes "SELECT
// 1". The statement is later nested inside "SELECT * FROM (...)", where a terminator would break
// it.
QString withoutTrailingSemicolon(QString sql)
{
    sql = sql.trimmed();
    while (sql.endsWith(u';'))
        sql = sql.chopped(1).trimmed();
    return sql;
}

} // namespace

QString GridColumn::subTitle() const
{
    // Only the first bar splits the title: "A|B|C" gives sub "B|C" and group "A". A title without
    // a bar is all sub and has no group.
    const qsizetype bar = title.indexOf(u'|');
    return bar < 0 ? title : title.mid(bar + 1);
}

QString GridColumn::groupTitle() const
{
    const qsizetype bar = title.indexOf(u'|');
    return bar < 0 ? QString() : title.left(bar);
}

SqlGridModel::SqlGridModel(QObject *parent) : QAbstractTableModel(parent) {}

SqlGridModel::~SqlGridModel() = default;

// A reset rather than a column insert, because the whole declaration changes and the column count
// with it.
void SqlGridModel::setColumns(QList<GridColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

int SqlGridModel::columnOf(const QString &field) const
{
    // Compares fields case-insensitively, matching how value() and filters look fields up; the
    // first match wins.
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void SqlGridModel::setQuery(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                            const QString &keyField)
{
    setQuery(db, sql, values, keyField, {});
}

void SqlGridModel::setQuery(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                            const QString &keyField, GridOrder order)
{
    // Everything is stored before reload runs. If reload throws, the model stays inactive and
    // empty but keeps this statement.
    m_db = db;
    m_sql = withoutTrailingSemicolon(sql);
    m_values = values;
    m_keyField = keyField;
    m_order = std::move(order);
    // keysSql is nested in a subquery just like the statement, so it loses its trailing semicolons
    // too.
    m_order.keysSql = withoutTrailingSemicolon(m_order.keysSql);
    reload();
}

void SqlGridModel::clear()
{
    beginResetModel();
    m_active = false;
    m_rowCount = 0;
    m_keys.clear();
    // Unlike reload, clear also drops the connection and the stored statement, but it keeps the
    // filters, the sort and the columns.
    m_allKeys = true; // no statement, no rows
    m_keyBlocks.clear();
    m_rowOfKey.clear();
    m_blocks.clear();
    m_resultColumns.clear();
    m_sql.clear();
    m_values.clear();
    m_order = {};
    m_db = QSqlDatabase(); // a cleared grid holds no connection
    // Nor the sums of the rows it listed: a footer would show them beside a count of 0.
    m_sums.clear();
    m_sumsRead = false;
    endResetModel();
}

void SqlGridModel::reload()
{
    beginResetModel();
    m_active = false;
    m_rowCount = 0;
    m_keys.clear();
    m_allKeys = false;
    m_keyBlocks.clear();
    m_keyWindows = 0;
    m_rowOfKey.clear();
    m_blocks.clear();
    m_resultColumns.clear();
    m_blocksRead = 0;
    // Sums are marked unread so the next columnSum runs its TOTAL statement against the new rows.
    m_sumsRead = false;
    try {
        if (m_sql.isEmpty()) {
            m_allKeys = true; // no statement, no rows
        } else {
            // findKeyColumn prepares the statement, so a syntax error or a missing key field
            // throws here, before any counting.
            findKeyColumn();
            // A connection without the Unicode collation sorts texts as stored.
            m_sortCollation = m_sortField.isEmpty() ||
                              RawStatement::tryPrepare(sqliteHandle(m_db), u"SELECT '' COLLATE NOCASE_RU"_s).isValid();
            // Window mode applies only when a GridOrder with fields was given; otherwise every key
            // is read now.
            if (byWindow())
                countRows();
            else
                runKeys();
        }
        m_active = true;
    } catch (...) {
        // The reset is ended before rethrowing so begin and end stay paired. m_active stays false,
        // so the model reads as empty.
        m_rowCount = 0;
        m_keys.clear();
        m_keyBlocks.clear();
        endResetModel();
        throw;
    }
    endResetModel();
}

// A prepared statement already reports its column names, so nothing is stepped. The statement's
// own spelling of the key name is kept for quoting in later SQL.
void SqlGridModel::findKeyColumn()
{
    // The statement as given names the key column (and reports its own errors).
    RawStatement statement(sqliteHandle(m_db), m_sql);
    m_keyColumnName.clear();
    const int count = sqlite3_column_count(statement.get());
    for (int c = 0; c < count && m_keyColumnName.isEmpty(); ++c) {
        const QString name = QString::fromUtf16(static_cast<const char16_t *>(sqlite3_column_name16(statement.get(), c)));
        if (name.compare(m_keyField, Qt::CaseInsensitive) == 0)
            m_keyColumnName = name;
    }
    if (m_keyColumnName.isEmpty())
        throw platform::Failure(u"В запросе нет поля %1:\n%2"_s.arg(m_keyField, m_sql));
}

QString SqlGridModel::filteredSql() const
{
    if (m_filters.isEmpty())
        return m_sql;
    // Filters apply to the wrapped statement's result columns. The "?" marks follow the
    // statement's own parameters, in m_filters order, matching listedValues, which appends one
    // pattern per filter after m_values.
    QString sql = u"SELECT * FROM (%1\n)"_s.arg(m_sql);
    for (qsizetype i = 0; i < m_filters.size(); ++i) {
        sql += i == 0 ? u" WHERE "_s : u" AND "_s;
        sql += quoteIdentifier(m_filters.at(i).first) + u" LIKE ? ESCAPE '\\'"_s;
    }
    return sql;
}

QString SqlGridModel::listedSql() const
{
    const QString order = orderBySql(false);
    // With an order but no filters, the statement is still wrapped so the ORDER BY sorts the
    // subquery's rows. With filters, filteredSql has already wrapped it. With neither, the
    // statement runs as given.
    if (!order.isEmpty() && m_filters.isEmpty())
        return u"SELECT * FROM (%1\n)"_s.arg(m_sql) + order;
    return filteredSql() + order;
}

QVariantList SqlGridModel::listedValues() const
{
    QVariantList values = m_values;
    for (const auto &[field, text] : m_filters) {
        QString pattern = text;
        // Backslashes are escaped first so the escapes added for % and _ are not doubled. For
        // example, 50%_ becomes %50\%\_%, which matches that text literally anywhere under ESCAPE
        // '\'.
        pattern.replace(u'\\', u"\\\\"_s).replace(u'%', u"\\%"_s).replace(u'_', u"\\_"_s);
        values.append(QVariant(u'%' + pattern + u'%'));
    }
    return values;
}

void SqlGridModel::setSort(const QString &field, Qt::SortOrder order)
{
    m_sortField = field;
    m_sortOrder = order;
    // Set back to true so the reload tests the connection's collation again. An inactive model
    // only stores the sort for its next setQuery.
    m_sortCollation = true;
    if (m_active)
        reload();
}

void SqlGridModel::setFilter(const QString &field, const QString &text)
{
    // Filters match by field case-insensitively. Re-setting a filter keeps the spelling first
    // given.
    auto it = std::find_if(m_filters.begin(), m_filters.end(),
                           [&](const auto &filter) { return filter.first.compare(field, Qt::CaseInsensitive) == 0; });
    if (text.isEmpty()) {
        if (it == m_filters.end())
            return;
        m_filters.erase(it);
    } else if (it != m_filters.end()) {
        // Returns early when nothing changed, so no reload or re-read happens.
        if (it->second == text)
            return;
        it->second = text;
    } else {
        m_filters.append({field, text});
    }
    if (m_active)
        reload();
}

QString SqlGridModel::filterText(const QString &field) const
{
    for (const auto &[name, text] : m_filters) {
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return text;
    }
    return {};
}

void SqlGridModel::clearFilters()
{
    if (m_filters.isEmpty())
        return;
    m_filters.clear();
    if (m_active)
        reload();
}

double SqlGridModel::columnSum(const QString &field) const
{
    if (!m_sumsRead)
        readSums();
    // Keys are lower-cased, as readSums stores them. A field without a Sum footer answers 0.
    return m_sums.value(field.toLower(), 0.0);
}

void SqlGridModel::readSums() const
{
    // Marked as read before any early return, so a grid without sum columns or without a statement
    // answers 0 without re-checking on each call.
    m_sumsRead = true;
    m_sums.clear();
    QStringList fields;
    for (const GridColumn &column : m_columns) {
        if (column.footer == GridColumn::Footer::Sum)
            fields.append(column.field);
    }
    if (fields.isEmpty() || !m_active || m_sql.isEmpty())
        return;
    QStringList totals;
    for (const QString &field : fields)
        totals.append(u"TOTAL(%1)"_s.arg(quoteIdentifier(field)));
    // Uses the filtered statement without the order, since the order cannot change a sum. TOTAL
    // yields 0.0 over no rows rather than NULL. Result column i belongs to fields[i].
    RawStatement statement(sqliteHandle(m_db), u"SELECT %1 FROM (%2\n)"_s.arg(totals.join(u", "_s), filteredSql()));
    statement.bindValues(listedValues());
    if (statement.next()) {
        for (qsizetype i = 0; i < fields.size(); ++i)
            m_sums.insert(fields.at(i).toLower(), sqlite3_column_double(statement.get(), int(i)));
    }
}

void SqlGridModel::readBlock(int block) const
{
    const int first = block * kGridBlockRows;
    // The last block is cut at m_rowCount, so it may hold fewer than kGridBlockRows rows.
    const int last = qMin(first + kGridBlockRows, m_rowCount);
    // In window mode a block's keys may not be known yet, and they must be bound below.
    if (!keyBlockRead(block))
        readKeyBlock(block);
    // The same statement narrowed to the block's keys; SQLite pushes the key
    // test into the statement, so a block costs a few index look-ups. The
    // block's rows are placed by key, so their order does not matter: ordering
    // them by key makes SQLite drop the statement's own ORDER BY. Kept, that
    // ORDER BY draws the planner to the index that gives the order (the
    // section's positions), and every block then walks the whole section up
    // to the last of its keys, however few rows it reads.
    QString marks;
    // One placeholder per row of the block; three rows give "?,?,?".
    for (int r = first; r < last; ++r)
        marks.append(r == first ? u"?"_s : u",?"_s);
    const QString key = quoteIdentifier(m_keyColumnName);
    const QString sql = u"SELECT * FROM (%1\n) WHERE %2 IN (%3) ORDER BY %2"_s.arg(m_sql, key, marks);
    RawStatement statement(sqliteHandle(m_db), sql);
    statement.bindValues(m_values);
    // The statement's own parameters come first in the wrapped text, so the keys are numbered from
    // m_values.size() + 1.
    int parameter = int(m_values.size()) + 1;
    for (int r = first; r < last; ++r) {
        if (!statement.bindInteger(parameter++, m_keys.at(r)))
            statement.fail();
    }

    const int count = sqlite3_column_count(statement.get());
    // Built once per reload from the first block read: each lower-cased result name maps to its
    // index. With duplicate names, the last one wins.
    if (m_resultColumns.isEmpty()) {
        for (int c = 0; c < count; ++c) {
            const QString name =
                QString::fromUtf16(static_cast<const char16_t *>(sqlite3_column_name16(statement.get(), c)));
            m_resultColumns.insert(name.toLower(), c);
        }
    }
    const int keyColumn = m_resultColumns.value(m_keyField.toLower(), -1);
    QHash<qint64, QVariantList> byKey;
    byKey.reserve(last - first);
    while (statement.next()) {
        QVariantList values;
        values.reserve(count);
        for (int c = 0; c < count; ++c)
            values.append(columnValue(statement.get(), c));
        // The key is read from the column named by m_keyField, which findKeyColumn proved the
        // statement has.
        byKey.insert(sqlite3_column_int64(statement.get(), keyColumn), std::move(values));
    }
    QList<QVariantList> rows;
    rows.reserve(last - first);
    // Rows go into the model's order taken from m_keys. A key with no row gets an empty list,
    // which value() answers as null.
    for (int r = first; r < last; ++r)
        rows.append(byKey.value(m_keys.at(r))); // a row deleted meanwhile reads empty
    // Once the cache holds 512 blocks, it is emptied entirely before the new block goes in, so it
    // holds between 1 and 512 blocks.
    if (m_blocks.size() >= kMaxGridBlocks)
        m_blocks.clear();
    m_blocks.insert(block, std::move(rows));
    ++m_blocksRead;
}

// The caller must pass a row in range, as value() checks. The returned reference lives in
// m_blocks, so it holds only until another block is read, because that read may clear or rehash
// the cache.
const QVariantList &SqlGridModel::row(int row) const
{
    const int block = row / kGridBlockRows;
    auto it = m_blocks.constFind(block);
    if (it == m_blocks.cend()) {
        readBlock(block);
        it = m_blocks.constFind(block);
    }
    return it->at(row % kGridBlockRows);
}

QVariant SqlGridModel::value(int rowNumber, const QString &field) const
{
    // Answers null for a row out of range, a field the statement lacks, or a row deleted since its
    // key was read.
    if (rowNumber < 0 || rowNumber >= m_rowCount)
        return {};
    const QVariantList &values = row(rowNumber);
    const int column = m_resultColumns.value(field.toLower(), -1);
    return column >= 0 && column < values.size() ? values.at(column) : QVariant();
}

void SqlGridModel::setCellStyler(CellStyler styler)
{
    m_styler = std::move(styler);
    // Repaints every cell so the new styles show. With no rows the corner indexes would be
    // invalid, so nothing is emitted.
    if (m_rowCount > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void SqlGridModel::setPictureRole(PictureRole pictures)
{
    m_pictureRole = std::move(pictures);
}

void SqlGridModel::setStyleRoles(StyleRoles roles)
{
    m_styleRoles = std::move(roles);
    if (m_rowCount > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int SqlGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int SqlGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString SqlGridModel::displayText(const GridColumn &column, const QVariant &value) const
{
    // A null value shows as empty text for every kind.
    if (value.isNull())
        return {};
    switch (column.kind) {
    case GridColumn::Kind::Money:
        return Money::storedGroupedText(value.toDouble());
    case GridColumn::Kind::Lookup: {
        // Only numeric values are looked up. A text value, or a key without a caption, shows as
        // stored.
        bool isNumber = false;
        const qint64 key = value.toLongLong(&isNumber);
        const auto caption = isNumber ? column.lookup.constFind(key) : column.lookup.cend();
        return caption != column.lookup.cend() ? *caption : value.toString();
    }
    case GridColumn::Kind::CheckBox:
    case GridColumn::Kind::Picture:
        return {};
    case GridColumn::Kind::DateTime: {
        const QString text = value.toString();
        // Only text with dashes at positions 4 and 7 is reordered into day, month and year.
        // Sixteen characters or more add the hh:mm taken from positions 11 to 15.
        if (text.size() < 10 || text.at(4) != u'-' || text.at(7) != u'-')
            return text;
        QString shown = text.mid(8, 2) + u'.' + text.mid(5, 2) + u'.' + text.left(4);
        if (text.size() >= 16)
            shown += u' ' + text.mid(11, 5);
        return shown;
    }
    case GridColumn::Kind::Text:
        break;
    }
    return value.toString();
}

QVariant SqlGridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The key is answered for any column, before the column is looked up.
    if (role == KeyRole)
        return key(index.row());
    const GridColumn &column = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return displayText(column, value(index.row(), column.field));
    case Qt::EditRole:
        return value(index.row(), column.field);
    case Qt::CheckStateRole:
        if (column.kind != GridColumn::Kind::CheckBox)
            return {};
        return value(index.row(), column.field).toLongLong() != 0 ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole:
        if (column.kind != GridColumn::Kind::Picture || !m_pictureRole)
            return {};
        return m_pictureRole(column, value(index.row(), column.field));
    case Qt::ToolTipRole:
        if (column.kind != GridColumn::Kind::Picture || column.lookup.isEmpty())
            return {};
        // A picture column's tooltip is its caption, produced by treating the column as a Lookup
        // column with the same map.
        return displayText({.kind = GridColumn::Kind::Lookup, .lookup = column.lookup}, value(index.row(), column.field));
    case Qt::TextAlignmentRole:
        if (column.kind == GridColumn::Kind::Money)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::FontRole:
        // Both callbacks are needed. The styler runs once for each of the three roles a view asks
        // for, so it should be cheap.
        if (!m_styler || !m_styleRoles)
            return {};
        return m_styleRoles(m_styler(*this, index.row(), index.column()), role);
    default:
        return {};
    }
}

QVariant SqlGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections out of range fall to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn &column = m_columns.at(section);
    switch (role) {
    case Qt::DisplayRole:
        return column.subTitle();
    case Qt::ToolTipRole:
        return column.hint.isEmpty() ? QVariant() : QVariant(column.hint);
    case GroupTitleRole:
        return column.groupTitle();
    case WidthRole:
        return column.width;
    case FieldRole:
        return column.field;
    default:
        return {};
    }
}

Qt::ItemFlags SqlGridModel::flags(const QModelIndex &index) const
{
    // No ItemIsEditable flag is given, which keeps check boxes and cells read-only.
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Rows may be dragged: a grid starts drags only when its view allows them
    // (the advert, value and delivery grids), and a view without drags ignores
    // the flag.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

} // namespace core::db
