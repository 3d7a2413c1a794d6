/*
 * Reads shop rows for the catalogue exports. Column helpers turn SQLite values into the exchange
 * files' texts, and loadPictureRecords reads every `icons` row into a hash keyed by code. The
 * section helpers build a JSON array of section ids and bind it to parameter 1. GoodsScan wraps
 * one forward-only statement whose rows are ordered by a leading goods id, so callers must ask for
 * goods in ascending id order.
 */
#include "exchange/kx5/ExportRows.h"

#include "core/base/Money.h"

using namespace Qt::StringLiterals;

namespace exchange {

QString integerColumn(sqlite3_stmt *row, int column)
{
    if (sqlite3_column_type(row, column) == SQLITE_NULL)
        return {};
    return QString::number(sqlite3_column_int64(row, column));
}

QString moneyColumn(sqlite3_stmt *row, int column, int scale)
{
    if (sqlite3_column_type(row, column) == SQLITE_NULL)
        return {};
    return core::Money::fromStorage(sqlite3_column_double(row, column), scale).toXmlText();
}

QString booleanColumn(sqlite3_stmt *row, int column)
{
    // A NULL column reads as 0 here and becomes "False"; any non-zero value, negative included,
    // becomes "True".
    return sqlite3_column_int64(row, column) != 0 ? u"True"_s : u"False"_s;
}

qint64 idColumn(sqlite3_stmt *row, int column)
{
    return sqlite3_column_int64(row, column);
}

QHash<QString, PictureRecord> loadPictureRecords(const QSqlDatabase &db)
{
    QHash<QString, PictureRecord> records;
    core::db::RawStatement query(
        core::db::sqliteHandle(db),
        u"SELECT code, base_url, border_url, base_x, base_y, base_w, base_h, icon_x, "
        u"icon_y, icon_w, icon_h, pos_center, color_trans, color_back, border_width "
        u"FROM icons"_s);
    while (query.next()) {
        sqlite3_stmt *row = query.get();
        // Columns 1 and 2 are base_url and border_url. The settings list starts empty and receives
        // columns 3 to 14, twelve values in the SELECT's order.
        PictureRecord record{core::db::columnText(row, 1), core::db::columnText(row, 2), {}};
        record.settings.reserve(12);
        for (int column = 3; column <= 14; ++column)
            record.settings.append(column == 11 ? booleanColumn(row, column) : integerColumn(row, column));
        // insert replaces an existing key, so for a code repeated in `icons` the last row read
        // wins.
        records.insert(core::db::columnText(row, 0), std::move(record));
    }
    return records;
}

QString goodsOfSectionsSql()
{
    // json_each expands the array bound to ?1 into one row per id, so one statement serves any
    // number of sections, and a goods in several of them counts once.
    return u"IN (SELECT store_id FROM topic_store WHERE topic_id IN (SELECT value FROM json_each(?1)))"_s;
}

QByteArray sectionIdsJson(const QList<qint64> &ids)
{
    // Example: ids 3, 7, 12 give [3,7,12]; an empty list gives [], which selects no goods.
    QByteArray json = "[";
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i)
            json += ',';
        json += QByteArray::number(ids.at(i));
    }
    return json + ']';
}

GoodsScan::GoodsScan(sqlite3 *handle, const QString &sql, const QByteArray &json) : m_statement(handle, sql)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `json` need not outlive the constructor.
    if (sqlite3_bind_text(m_statement.get(), 1, json.constData(), int(json.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        m_statement.fail();
    // Loads the first row, so m_key holds the lowest id before the first rows call.
    advance();
}

void GoodsScan::advance()
{
    m_hasRow = m_statement.next();
    if (m_hasRow)
        m_key = sqlite3_column_int64(m_statement.get(), 0);
}

void GoodsScan::rows(qint64 goodsId, const std::function<void(sqlite3_stmt *)> &row)
{
    // Example: with rows keyed 2, 2, 5, a call for 3 skips both rows of 2, stops at 5 and hands
    // over nothing, and a later call for 5 still finds its row. Any id lower than one already
    // passed finds nothing.
    while (m_hasRow && m_key < goodsId)
        advance();
    while (m_hasRow && m_key == goodsId) {
        row(m_statement.get());
        advance();
    }
}

qint64 countGoodsOfSections(sqlite3 *handle, const QByteArray &json)
{
    core::db::RawStatement query(handle, u"SELECT COUNT(*) FROM store WHERE id "_s + goodsOfSectionsSql());
    if (sqlite3_bind_text(query.get(), 1, json.constData(), int(json.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        query.fail();
    // With no row returned, the count is 0.
    return query.next() ? sqlite3_column_int64(query.get(), 0) : 0;
}

} // namespace exchange
