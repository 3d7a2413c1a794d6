#include "core/sql/SqlGridModel.h"

#include "core/sql/RawStatement.h"
#include "core/sql/SchemaSql.h"
#include "platform/Failure.h"

#include <sqlite3.h>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace core::db {
namespace {

// Rows are read in blocks of this many: a screenful or two of a grid.
constexpr int kBlockRows = 64;
// Blocks kept at most; beyond that the cache starts afresh (a grid shows a few
// blocks at a time, so only a long scroll pays for reading again).
constexpr int kMaxBlocks = 512;
// Windows of keys read one by one at most; the next one reads every key (a
// walk over a long list is cheaper in one statement than window by window).
constexpr int kMaxKeyWindows = 32;

QVariant columnValue(sqlite3_stmt *stmt, int column)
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
    const qsizetype bar = title.indexOf(u'|');
    return bar < 0 ? title : title.mid(bar + 1);
}

QString GridColumn::groupTitle() const
{
    const qsizetype bar = title.indexOf(u'|');
    return bar < 0 ? QString() : title.left(bar);
}

QString formatMoneyRu(double value)
{
    // The stored value is already rounded to cents; rounding the product takes
    // 29.979999999999997 to 2998 cents.
    const qint64 cents = std::llround(value * 100.0);
    const quint64 magnitude = cents < 0 ? quint64(-(cents + 1)) + 1 : quint64(cents);
    const QString whole = QString::number(magnitude / 100);
    QString text;
    text.reserve(whole.size() + whole.size() / 3 + 4);
    if (cents < 0)
        text.append(u'-');
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            text.append(u' ');
        text.append(whole.at(i));
    }
    const int fraction = int(magnitude % 100);
    text.append(u',');
    text.append(QChar(u'0' + fraction / 10));
    text.append(QChar(u'0' + fraction % 10));
    return text;
}

SqlGridModel::SqlGridModel(QObject *parent) : QAbstractTableModel(parent) {}

SqlGridModel::~SqlGridModel() = default;

void SqlGridModel::setColumns(QList<GridColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

int SqlGridModel::columnOf(const QString &field) const
{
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
    m_db = db;
    m_sql = withoutTrailingSemicolon(sql);
    m_values = values;
    m_keyField = keyField;
    m_order = std::move(order);
    m_order.keysSql = withoutTrailingSemicolon(m_order.keysSql);
    reload();
}

void SqlGridModel::clear()
{
    beginResetModel();
    m_active = false;
    m_rowCount = 0;
    m_keys.clear();
    m_allKeys = false;
    m_keyBlocks.clear();
    m_rowOfKey.clear();
    m_blocks.clear();
    m_resultColumns.clear();
    m_sql.clear();
    m_values.clear();
    m_order = {};
    m_db = QSqlDatabase(); // a cleared grid holds no connection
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
    m_sumsRead = false;
    try {
        if (m_sql.isEmpty()) {
            m_allKeys = true; // no statement, no rows
        } else {
            findKeyColumn();
            // A connection without the Unicode collation sorts texts as stored.
            m_sortCollation = m_sortField.isEmpty() ||
                              RawStatement::tryPrepare(sqliteHandle(m_db), u"SELECT '' COLLATE NOCASE_RU"_s).isValid();
            if (byWindow())
                countRows();
            else
                runKeys();
        }
        m_active = true;
    } catch (...) {
        m_rowCount = 0;
        m_keys.clear();
        m_keyBlocks.clear();
        endResetModel();
        throw;
    }
    endResetModel();
}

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

void SqlGridModel::runKeys()
{
    // The keys are read through the statement narrowed to its key column: SQLite
    // then leaves out the outer joins that only feed other columns (a
    // currency's or supplier's name per row), which on a large section is most
    // of the cost, while the statement's own ORDER BY still gives the order.
    RawStatement keys = listingStatement(quoteIdentifier(m_keyColumnName), {}, {});
    while (keys.next())
        m_keys.append(sqlite3_column_int64(keys.get(), 0));
    m_rowCount = int(m_keys.size());
    m_allKeys = true;
}

QList<SqlGridModel::OrderTerm> SqlGridModel::orderTerms() const
{
    QList<OrderTerm> terms;
    if (!m_sortField.isEmpty()) {
        const int column = columnOf(m_sortField);
        const bool text = column < 0 || m_columns.at(column).kind == GridColumn::Kind::Text;
        terms.append({m_sortField, text && m_sortCollation, m_sortOrder == Qt::DescendingOrder});
    } else {
        for (const QString &field : m_order.fields)
            terms.append({field});
    }
    if (!terms.isEmpty())
        terms.append({m_keyColumnName.isEmpty() ? m_keyField : m_keyColumnName});
    return terms;
}

QString SqlGridModel::orderBySql(bool reversed) const
{
    QStringList parts;
    for (const OrderTerm &term : orderTerms()) {
        parts.append(quoteIdentifier(term.field) + (term.collate ? u" COLLATE NOCASE_RU"_s : QString()) +
                     (term.descending != reversed ? u" DESC"_s : QString()));
    }
    return parts.isEmpty() ? QString() : u" ORDER BY "_s + parts.join(u", "_s);
}

QString SqlGridModel::filteredSql() const
{
    if (m_filters.isEmpty())
        return m_sql;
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
    if (!order.isEmpty() && m_filters.isEmpty())
        return u"SELECT * FROM (%1\n)"_s.arg(m_sql) + order;
    return filteredSql() + order;
}

RawStatement SqlGridModel::listingStatement(const QString &what, const QString &tail,
                                            const QVariantList &extra) const
{
    // The keys statement serves while the rows listed are the statement's
    // own, in the declared order; a filter or a sort by a column needs the
    // statement's other columns. A statement with an order of its own is
    // listed as the grid lists it.
    const bool keysSql = byWindow() && m_filters.isEmpty() && m_sortField.isEmpty() && !m_order.keysSql.isEmpty();
    const QString listing = keysSql ? m_order.keysSql : byWindow() ? filteredSql() : listedSql();
    const QVariantList values = keysSql ? m_values : listedValues();
    // The line break keeps a trailing "--" comment from swallowing the ")".
    RawStatement statement(sqliteHandle(m_db), u"SELECT %1 FROM (%2\n)"_s.arg(what, listing) + tail);
    statement.bindValues(values);
    statement.bindValues(extra, int(values.size()) + 1);
    return statement;
}

void SqlGridModel::countRows()
{
    RawStatement count = listingStatement(u"count(*)"_s, {}, {});
    m_rowCount = count.next() ? int(sqlite3_column_int64(count.get(), 0)) : 0;
    m_keys.fill(0, m_rowCount);
    m_keyBlocks.fill(false, (m_rowCount + kBlockRows - 1) / kBlockRows);
    m_allKeys = m_rowCount == 0;
}

QVariantList SqlGridModel::anchorOf(qint64 key) const
{
    const QList<OrderTerm> terms = orderTerms();
    QStringList fields;
    for (const OrderTerm &term : terms)
        fields.append(quoteIdentifier(term.field));
    RawStatement statement = listingStatement(fields.join(u", "_s),
                                              u" WHERE %1 = ?"_s.arg(quoteIdentifier(m_keyColumnName)), {key});
    QVariantList anchor;
    if (statement.next()) {
        for (int c = 0; c < terms.size(); ++c)
            anchor.append(columnValue(statement.get(), c));
    }
    return anchor;
}

QString SqlGridModel::beyondSql(const QVariantList &anchor, bool after, QVariantList &values,
                                bool leadingNulls) const
{
    // Term by term: beyond on this term, or equal on it and beyond on the
    // next; the key, last, is never equal. NULL sorts before every value.
    const QList<OrderTerm> terms = orderTerms();
    QString sql;
    int open = 0;
    for (qsizetype i = 0; i < terms.size(); ++i) {
        const OrderTerm &term = terms.at(i);
        const QString field =
            quoteIdentifier(term.field) + (term.collate ? u" COLLATE NOCASE_RU"_s : QString());
        const QVariant &value = anchor.at(i);
        const bool greater = after != term.descending;
        QString beyond;
        if (value.isNull()) {
            if (greater)
                beyond = field + u" IS NOT NULL"_s;
        } else {
            beyond = greater                     ? field + u" > ?"_s
                     : i == 0 && !leadingNulls ? field + u" < ?"_s
                                               : u"(%1 < ? OR %1 IS NULL)"_s.arg(field);
            values.append(value);
        }
        const bool last = i + 1 == terms.size();
        if (last) {
            sql += beyond.isEmpty() ? u"0"_s : beyond;
            break;
        }
        if (!beyond.isEmpty())
            sql += u"("_s + beyond + u" OR "_s;
        else
            sql += u"("_s;
        if (value.isNull()) {
            sql += field + u" IS NULL AND "_s;
        } else {
            sql += field + u" = ? AND "_s;
            values.append(value);
        }
        ++open;
    }
    sql += QString(open, u')');
    return sql;
}

void SqlGridModel::readKeysInto(int row, int count, bool backward, const QVariantList &anchor) const
{
    // Rows gone since the count leave zero keys behind: such rows read empty,
    // as a row deleted meanwhile does.
    int read = 0;
    const auto readFrom = [&](const QString &condition, QVariantList values) {
        const QString where = condition.isEmpty() ? QString() : u" WHERE "_s + condition;
        values.append(count - read);
        RawStatement keys = listingStatement(quoteIdentifier(m_keyColumnName),
                                             where + orderBySql(backward) + u" LIMIT ?"_s, values);
        for (; read < count && keys.next(); ++read)
            m_keys[backward ? row - read : row + read] = sqlite3_column_int64(keys.get(), 0);
    };
    if (anchor.isEmpty())
        return readFrom({}, {});
    // Rows that sort before the anchor's first value include those without
    // one (NULL sorts first); asked for in one condition, they turn SQLite's
    // walk along the index into a sort of every row, so they come second.
    const OrderTerm leading = orderTerms().constFirst();
    const bool nullsBeyond = backward != leading.descending && !anchor.constFirst().isNull();
    QVariantList values;
    const QString beyond = beyondSql(anchor, !backward, values, !nullsBeyond);
    readFrom(beyond, values);
    if (nullsBeyond && read < count)
        readFrom(quoteIdentifier(leading.field) + u" IS NULL"_s, {});
}

void SqlGridModel::markKeysRead(int firstRow, int endRow) const
{
    for (int block = firstRow / kBlockRows; block * kBlockRows < endRow; ++block)
        m_keyBlocks[block] = true;
}

bool SqlGridModel::keyBlockRead(int block) const
{
    return m_allKeys || (block >= 0 && block < m_keyBlocks.size() && m_keyBlocks.at(block));
}

void SqlGridModel::readKeyBlock(int block) const
{
    const int blocks = int(m_keyBlocks.size());
    const int first = block * kBlockRows;
    const int end = qMin(first + kBlockRows, m_rowCount);
    // A block next to one read follows from that block's key at the edge; the
    // first and the last block from the ends of the list. Anywhere else,
    // or after many windows, every key is read at once.
    QVariantList anchor;
    if (m_keyWindows < kMaxKeyWindows) {
        if (keyBlockRead(block - 1) && !(anchor = anchorOf(m_keys.at(first - 1))).isEmpty())
            readKeysInto(first, end - first, false, anchor);
        else if (keyBlockRead(block + 1) && !(anchor = anchorOf(m_keys.at(end))).isEmpty())
            readKeysInto(end - 1, end - first, true, anchor);
        else if (block == 0)
            readKeysInto(first, end - first, false, {});
        else if (block == blocks - 1)
            readKeysInto(end - 1, end - first, true, {});
        else
            return readAllKeys();
        ++m_keyWindows;
        m_keyBlocks[block] = true;
        return;
    }
    readAllKeys();
}

void SqlGridModel::readAllKeys() const
{
    // The view knows m_rowCount rows: rows added since the count wait for the
    // next reload, rows gone read empty.
    m_keys.fill(0, m_rowCount);
    RawStatement keys = listingStatement(quoteIdentifier(m_keyColumnName), orderBySql(false), {});
    for (int row = 0; row < m_rowCount && keys.next(); ++row)
        m_keys[row] = sqlite3_column_int64(keys.get(), 0);
    m_allKeys = true;
    m_keyBlocks.clear();
}

int SqlGridModel::locateKey(qint64 key) const
{
    for (qsizetype block = 0; block < m_keyBlocks.size(); ++block) {
        if (!m_keyBlocks.at(block))
            continue;
        const int first = int(block) * kBlockRows;
        const int end = qMin(first + kBlockRows, m_rowCount);
        for (int row = first; row < end; ++row) {
            if (m_keys.at(row) == key)
                return row;
        }
    }
    // The rows before the key in the order, counted; then the keys of its
    // block and of the blocks either side, read from it both ways.
    ++m_keyWindows;
    const QVariantList anchor = anchorOf(key);
    if (anchor.isEmpty())
        return -1;
    QVariantList values;
    const QString before = beyondSql(anchor, false, values);
    RawStatement count = listingStatement(u"count(*)"_s, u" WHERE "_s + before, values);
    const int row = count.next() ? int(sqlite3_column_int64(count.get(), 0)) : m_rowCount;
    if (row >= m_rowCount)
        return -1; // listed after the count: not a row of the grid until it reloads
    const int first = qMax(0, (row / kBlockRows - 1) * kBlockRows);
    const int end = qMin(m_rowCount, (row / kBlockRows + 2) * kBlockRows);
    m_keys[row] = key;
    readKeysInto(row - 1, row - first, true, anchor);
    readKeysInto(row + 1, end - row - 1, false, anchor);
    markKeysRead(first, end);
    return row;
}

qint64 SqlGridModel::key(int row) const
{
    if (row >= 0 && row < m_rowCount && !keyBlockRead(row / kBlockRows))
        readKeyBlock(row / kBlockRows);
    return m_keys.at(row);
}

const QList<qint64> &SqlGridModel::keys() const
{
    if (!m_allKeys)
        readAllKeys();
    return m_keys;
}

QVariantList SqlGridModel::listedValues() const
{
    QVariantList values = m_values;
    for (const auto &[field, text] : m_filters) {
        QString pattern = text;
        pattern.replace(u'\\', u"\\\\"_s).replace(u'%', u"\\%"_s).replace(u'_', u"\\_"_s);
        values.append(QVariant(u'%' + pattern + u'%'));
    }
    return values;
}

void SqlGridModel::setSort(const QString &field, Qt::SortOrder order)
{
    m_sortField = field;
    m_sortOrder = order;
    m_sortCollation = true;
    if (m_active)
        reload();
}

void SqlGridModel::setFilter(const QString &field, const QString &text)
{
    auto it = std::find_if(m_filters.begin(), m_filters.end(),
                           [&](const auto &filter) { return filter.first.compare(field, Qt::CaseInsensitive) == 0; });
    if (text.isEmpty()) {
        if (it == m_filters.end())
            return;
        m_filters.erase(it);
    } else if (it != m_filters.end()) {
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
    return m_sums.value(field.toLower(), 0.0);
}

void SqlGridModel::readSums() const
{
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
    RawStatement statement(sqliteHandle(m_db), u"SELECT %1 FROM (%2\n)"_s.arg(totals.join(u", "_s), filteredSql()));
    statement.bindValues(listedValues());
    if (statement.next()) {
        for (qsizetype i = 0; i < fields.size(); ++i)
            m_sums.insert(fields.at(i).toLower(), sqlite3_column_double(statement.get(), int(i)));
    }
}

void SqlGridModel::readBlock(int block) const
{
    const int first = block * kBlockRows;
    const int last = qMin(first + kBlockRows, m_rowCount);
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
    for (int r = first; r < last; ++r)
        marks.append(r == first ? u"?"_s : u",?"_s);
    const QString key = quoteIdentifier(m_keyColumnName);
    const QString sql = u"SELECT * FROM (%1\n) WHERE %2 IN (%3) ORDER BY %2"_s.arg(m_sql, key, marks);
    RawStatement statement(sqliteHandle(m_db), sql);
    statement.bindValues(m_values);
    int parameter = int(m_values.size()) + 1;
    for (int r = first; r < last; ++r) {
        if (!statement.bindInteger(parameter++, m_keys.at(r)))
            statement.fail();
    }

    const int count = sqlite3_column_count(statement.get());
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
        byKey.insert(sqlite3_column_int64(statement.get(), keyColumn), std::move(values));
    }
    QList<QVariantList> rows;
    rows.reserve(last - first);
    for (int r = first; r < last; ++r)
        rows.append(byKey.value(m_keys.at(r))); // a row deleted meanwhile reads empty
    if (m_blocks.size() >= kMaxBlocks)
        m_blocks.clear();
    m_blocks.insert(block, std::move(rows));
    ++m_blocksRead;
}

const QVariantList &SqlGridModel::row(int row) const
{
    const int block = row / kBlockRows;
    auto it = m_blocks.constFind(block);
    if (it == m_blocks.cend()) {
        readBlock(block);
        it = m_blocks.constFind(block);
    }
    return it->at(row % kBlockRows);
}

int SqlGridModel::findKey(qint64 key) const
{
    if (!m_active)
        return -1;
    // A few keys are found by counting; many (a selection put back) are found
    // faster in every key read once.
    if (!m_allKeys && m_keyWindows < kMaxKeyWindows)
        return locateKey(key);
    if (!m_allKeys)
        readAllKeys();
    if (m_rowOfKey.isEmpty() && !m_keys.isEmpty()) {
        m_rowOfKey.reserve(m_keys.size());
        for (qsizetype r = 0; r < m_keys.size(); ++r)
            m_rowOfKey.insert(m_keys.at(r), int(r));
    }
    return m_rowOfKey.value(key, -1);
}

QVariant SqlGridModel::value(int rowNumber, const QString &field) const
{
    if (rowNumber < 0 || rowNumber >= m_rowCount)
        return {};
    const QVariantList &values = row(rowNumber);
    const int column = m_resultColumns.value(field.toLower(), -1);
    return column >= 0 && column < values.size() ? values.at(column) : QVariant();
}

void SqlGridModel::setCellStyler(CellStyler styler)
{
    m_styler = std::move(styler);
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
    if (value.isNull())
        return {};
    switch (column.kind) {
    case GridColumn::Kind::Money:
        return formatMoneyRu(value.toDouble());
    case GridColumn::Kind::Lookup: {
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
        return displayText({.kind = GridColumn::Kind::Lookup, .lookup = column.lookup}, value(index.row(), column.field));
    case Qt::TextAlignmentRole:
        if (column.kind == GridColumn::Kind::Money)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::FontRole:
        if (!m_styler || !m_styleRoles)
            return {};
        return m_styleRoles(m_styler(*this, index.row(), index.column()), role);
    default:
        return {};
    }
}

QVariant SqlGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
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
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Rows may be dragged: a grid starts drags only when its view allows them
    // (the advert, value and delivery grids), and a view without drags ignores
    // the flag.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

} // namespace core::db
