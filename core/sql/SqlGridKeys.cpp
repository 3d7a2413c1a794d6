// The keys of the shared grid's model: every key read at opening for a
// statement with an order of its own; counted, then read by window for one
// given with a GridOrder.

#include "core/sql/SqlGridModel.h"

#include "core/sql/GridStatement.h"
#include "core/sql/RawStatement.h"
#include "core/sql/SchemaSql.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace core::db {
namespace {

// Windows of keys read one by one at most; the next one reads every key (a
// walk over a long list is cheaper in one statement than window by window).
constexpr int kMaxKeyWindows = 32;

} // namespace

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
            terms.append({field, false, m_order.descending});
    }
    if (!terms.isEmpty())
        terms.append({m_keyColumnName.isEmpty() ? m_keyField : m_keyColumnName, false,
                      m_sortField.isEmpty() && m_order.descending});
    return terms;
}

QString SqlGridModel::orderBySql(bool reversed) const
{
    QStringList parts;
    const QList<OrderTerm> terms = orderTerms();
    for (qsizetype i = 0; i < terms.size(); ++i)
        parts.append(termSql(terms, i) + (terms.at(i).descending != reversed ? u" DESC"_s : QString()));
    return parts.isEmpty() ? QString() : u" ORDER BY "_s + parts.join(u", "_s);
}

RawStatement SqlGridModel::listingStatement(const QString &what, const QString &tail,
                                            const QVariantList &extra) const
{
    // The keys statement serves while the rows listed are the statement's
    // own, in the declared order; a filter or a sort by a column needs the
    // statement's other columns. A statement with an order of its own is
    // listed as the grid lists it.
    const bool keysSql =
        byWindow() && m_filters.isEmpty() && m_sortField.isEmpty() && !m_order.keysSql.isEmpty();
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
    m_keyBlocks.fill(false, (m_rowCount + kGridBlockRows - 1) / kGridBlockRows);
    m_allKeys = m_rowCount == 0;
}

QVariantList SqlGridModel::anchorOf(qint64 key) const
{
    const QList<OrderTerm> terms = orderTerms();
    QStringList fields;
    for (const OrderTerm &term : terms)
        fields.append(quoteIdentifier(term.field));
    RawStatement statement = listingStatement(
        fields.join(u", "_s), u" WHERE %1 = ?"_s.arg(quoteIdentifier(m_keyColumnName)), {key});
    QVariantList anchor;
    if (statement.next()) {
        for (int c = 0; c < terms.size(); ++c)
            anchor.append(columnValue(statement.get(), c));
    }
    return anchor;
}

QString SqlGridModel::termSql(const QList<OrderTerm> &terms, qsizetype i) const
{
    const OrderTerm &term = terms.at(i);
    // The key breaking the declared order's ties ("pos = ? AND id > ? ORDER
    // BY pos, id"): SQLite, knowing nothing of how few rows share a position,
    // would walk the key's own index for that range or that order, every key
    // beyond the anchor's, where the order's index finds the few rows equal on
    // its terms and sorts them; "+" keeps it off the key's index. (A column
    // the user sorts by may have no index: there the key's range is the
    // better walk.)
    const bool tieBreak = m_sortField.isEmpty() && i > 0 && i + 1 == terms.size();
    return (tieBreak ? u"+"_s : QString()) + quoteIdentifier(term.field) +
           (term.collate ? u" COLLATE NOCASE_RU"_s : QString());
}

QList<SqlGridModel::BeyondPart> SqlGridModel::beyondParts(const QVariantList &anchor, bool after) const
{
    // The rows beyond the anchor are those equal on its first i terms and
    // beyond on the next, for each i: nearest the anchor those equal on every
    // term but the key. Each part is a range of an index of the order (one
    // condition joined by OR makes SQLite walk the listing instead). NULL
    // sorts before every value: before the anchor, after the lesser values.
    const QList<OrderTerm> terms = orderTerms();
    QList<BeyondPart> parts;
    for (qsizetype i = terms.size() - 1; i >= 0; --i) {
        QString equal;
        QVariantList equalValues;
        for (qsizetype e = 0; e < i; ++e) {
            const QString field = termSql(terms, e);
            if (anchor.at(e).isNull()) {
                equal += field + u" IS NULL AND "_s;
            } else {
                equal += field + u" = ? AND "_s;
                equalValues.append(anchor.at(e));
            }
        }
        const QString field = termSql(terms, i);
        const QVariant &value = anchor.at(i);
        const bool greater = after != terms.at(i).descending;
        if (value.isNull()) {
            if (greater)
                parts.append({equal + field + u" IS NOT NULL"_s, equalValues});
        } else if (greater) {
            parts.append({equal + field + u" > ?"_s, QVariantList(equalValues) << value});
        } else {
            parts.append({equal + field + u" < ?"_s, QVariantList(equalValues) << value});
            parts.append({equal + field + u" IS NULL"_s, equalValues});
        }
    }
    return parts;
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
    // Part by part, in the order the rows are read, until enough were read.
    for (const BeyondPart &part : beyondParts(anchor, !backward)) {
        if (read >= count)
            break;
        readFrom(part.condition, part.values);
    }
}

void SqlGridModel::markKeysRead(int firstRow, int endRow) const
{
    for (int block = firstRow / kGridBlockRows; block * kGridBlockRows < endRow; ++block)
        m_keyBlocks[block] = true;
}

bool SqlGridModel::keyBlockRead(int block) const
{
    return m_allKeys || (block >= 0 && block < m_keyBlocks.size() && m_keyBlocks.at(block));
}

void SqlGridModel::readKeyBlock(int block) const
{
    const int blocks = int(m_keyBlocks.size());
    const int first = block * kGridBlockRows;
    const int end = qMin(first + kGridBlockRows, m_rowCount);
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
        const int first = int(block) * kGridBlockRows;
        const int end = qMin(first + kGridBlockRows, m_rowCount);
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
    const int row = countBefore(anchor);
    if (row >= m_rowCount)
        return -1; // listed after the count: not a row of the grid until it reloads
    const int first = qMax(0, (row / kGridBlockRows - 1) * kGridBlockRows);
    const int end = qMin(m_rowCount, (row / kGridBlockRows + 2) * kGridBlockRows);
    m_keys[row] = key;
    readKeysInto(row - 1, row - first, true, anchor);
    readKeysInto(row + 1, end - row - 1, false, anchor);
    markKeysRead(first, end);
    return row;
}

int SqlGridModel::countBefore(const QVariantList &anchor) const
{
    qint64 before = 0;
    for (const BeyondPart &part : beyondParts(anchor, false)) {
        RawStatement count = listingStatement(u"count(*)"_s, u" WHERE "_s + part.condition, part.values);
        before += count.next() ? sqlite3_column_int64(count.get(), 0) : 0;
    }
    return before >= m_rowCount ? m_rowCount : int(before);
}

qint64 SqlGridModel::key(int row) const
{
    if (row >= 0 && row < m_rowCount && !keyBlockRead(row / kGridBlockRows))
        readKeyBlock(row / kGridBlockRows);
    return m_keys.at(row);
}

const QList<qint64> &SqlGridModel::keys() const
{
    if (!m_allKeys)
        readAllKeys();
    return m_keys;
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

} // namespace core::db
