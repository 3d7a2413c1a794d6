/*
 * Reads the shop's tables for the catalogue exports in a few ordered scans rather than a statement
 * per goods. Section ids travel as one JSON array bound to parameter 1 and unpacked by json_each
 * inside the goodsOfSectionsSql filter. GoodsOfSections runs its goods statement and one GoodsScan
 * per side table, all ordered by goods id, so that each next() and the per-goods calls after it
 * merge them like sorted lists. The calls for one goods must come after its next() and before the
 * following next(). The column helpers turn stored values into the exchange files' text forms.
 */
#include "exchange/ExportRows.h"

#include "core/base/Money.h"

using namespace Qt::StringLiterals;

namespace exchange {
namespace {

// Binds the JSON array of ids to parameter 1 of `statement` as text (a blob,
// as RawStatement::bind makes of bytes, is no JSON text to json_each).
void bindIds(core::db::RawStatement &statement, const QByteArray &json)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the JSON may be a temporary, such as
    // sectionIdsJson(slice) in forEachSectionInOrder, that is gone before the statement steps.
    if (sqlite3_bind_text(statement.get(), 1, json.constData(), int(json.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        statement.fail();
}

} // namespace

QString integerColumn(sqlite3_stmt *row, int column)
{
    // The NULL test comes first because sqlite3_column_int64 reads NULL as 0, which would write
    // "0" where the empty text is wanted.
    if (sqlite3_column_type(row, column) == SQLITE_NULL)
        return {};
    return QString::number(sqlite3_column_int64(row, column));
}

QString moneyColumn(sqlite3_stmt *row, int column, int scale)
{
    if (sqlite3_column_type(row, column) == SQLITE_NULL)
        return {};
    // readCurrencies passes a scale of 4 for multiplex.
    return core::Money::fromStorage(sqlite3_column_double(row, column), scale).toXmlText();
}

QString booleanColumn(sqlite3_stmt *row, int column)
{
    // NULL reads as 0 here, so a NULL Boolean becomes "False" without a test of its own.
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
        // Column 0, the code, becomes the hash key; columns 1 and 2 are the two URLs, and the
        // settings are filled below.
        PictureRecord record{core::db::columnText(row, 1), core::db::columnText(row, 2), {}};
        record.settings.reserve(12);
        // Columns 3 to 14 are the twelve settings in PictureRecord's order; column 11 is
        // pos_center, the only Boolean, and every other setting is digits, or empty when NULL.
        for (int column = 3; column <= 14; ++column)
            record.settings.append(column == 11 ? booleanColumn(row, column) : integerColumn(row, column));
        // QHash::insert replaces an existing key, so of two rows with the same code the later one
        // read is kept.
        records.insert(core::db::columnText(row, 0), std::move(record));
    }
    return records;
}

QString goodsOfSectionsSql()
{
    // The text follows a column and "WHERE", as in "WHERE id " + goodsOfSectionsSql(); a goods
    // placed in several of the sections still matches once, since IN only tests membership.
    return u"IN (SELECT store_id FROM topic_store WHERE topic_id IN (SELECT value FROM json_each(?1)))"_s;
}

QByteArray sectionIdsJson(const QList<qint64> &ids)
{
    // Example: {3, 17, 42} gives "[3,17,42]"; an empty list gives "[]", for which json_each yields
    // no rows, so no goods match.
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
    bindIds(m_statement, json);
    // Steps to the first row now, so that the first rows() call has a key to compare.
    advance();
}

void GoodsScan::advance()
{
    // Once the statement runs out, m_hasRow stays false and every later rows() call hands over
    // nothing.
    m_hasRow = m_statement.next();
    if (m_hasRow)
        m_key = sqlite3_column_int64(m_statement.get(), 0);
}

void GoodsScan::rows(qint64 goodsId, const std::function<void(sqlite3_stmt *)> &row)
{
    // Skipping relies on the calls coming in ascending goodsId. Example: with keys 3, 3, 5 ahead,
    // rows(5) skips both 3s, then hands over the 5.
    while (m_hasRow && m_key < goodsId)
        advance();
    // Stops at the first greater key, which stays current for the next call.
    while (m_hasRow && m_key == goodsId) {
        row(m_statement.get());
        advance();
    }
}

qint64 countGoodsOfSections(sqlite3 *handle, const QByteArray &json)
{
    core::db::RawStatement query(handle, u"SELECT COUNT(*) FROM store WHERE id "_s + goodsOfSectionsSql());
    bindIds(query, json);
    return query.next() ? sqlite3_column_int64(query.get(), 0) : 0;
}

void forEachCharacteristic(sqlite3 *handle, const QString &columns, const platform::Progress &progress,
                           const std::function<void(sqlite3_stmt *row, const ValueNames &values)> &each)
{
    // Every value of every characteristic is held at once, grouped by info_id and in pos order
    // within each, before the characteristics are read.
    QHash<qint64, ValueNames> values;
    core::db::RawStatement valueRows(handle,
                                     u"SELECT info_id, id, name FROM info_value ORDER BY info_id, pos"_s);
    while (valueRows.next())
        values[idColumn(valueRows.get(), 0)].append(
            {idColumn(valueRows.get(), 1), core::db::columnText(valueRows.get(), 2)});

    core::db::RawStatement count(handle, u"SELECT COUNT(*) FROM info"_s);
    const qint64 total = count.next() ? idColumn(count.get(), 0) : 0;
    core::db::RawStatement rows(handle, u"SELECT "_s + columns + u" FROM info ORDER BY absindex"_s);
    qint64 done = 0;
    while (rows.next()) {
        // Column 0 of `columns` must be the id; a characteristic without values gets an empty list
        // from value().
        each(rows.get(), values.value(idColumn(rows.get(), 0)));
        platform::report(progress, ++done, total);
    }
}

void forEachSectionInOrder(sqlite3 *handle, const QString &select, const QList<qint64> &ids,
                           const std::function<Attributes(sqlite3_stmt *row)> &attributes,
                           const std::function<void(qsizetype index, Attributes &&section)> &each,
                           const platform::Progress &progress)
{
    // The tree's order is not the table's: each slice of ids is read by one
    // statement and handed on in the tree's order, which keeps the statements
    // few and the rows held to one slice whatever the size of the tree.
    constexpr qsizetype kSlice = 500;
    // Prepared once for all slices; each slice resets it and binds its own ids.
    core::db::RawStatement query(handle, select + u" WHERE id IN (SELECT value FROM json_each(?1))"_s);
    QHash<qint64, Attributes> rows;
    for (qsizetype start = 0; start < ids.size(); start += kSlice) {
        const QList<qint64> slice = ids.mid(start, kSlice);
        query.reset();
        bindIds(query, sectionIdsJson(slice));
        // The previous slice's rows are dropped here, so the hash never holds more than one slice.
        rows.clear();
        while (query.next())
            rows.insert(idColumn(query.get(), 0), attributes(query.get()));
        for (qsizetype i = 0; i < slice.size(); ++i) {
            const auto found = rows.find(slice.at(i));
            if (found == rows.end())
                continue;
            // The index is the position in `ids`, not in the slice: with start 500 and i 3 it is
            // 503.
            each(start + i, std::move(*found));
            // Only found ids report, so a passed-over id is counted when the next found id reports
            // its position.
            platform::report(progress, start + i + 1, ids.size());
        }
    }
}

// Each GoodsScan binds `json` and steps to its first row in its constructor; m_goods is only
// prepared here and bound in the body.
GoodsOfSections::GoodsOfSections(sqlite3 *handle, const QByteArray &json, const QString &columns,
                                 bool withSets)
    : m_total(countGoodsOfSections(handle, json)),
      m_traits(handle,
               u"SELECT store_id, info_id, value_id FROM store_info WHERE store_id "_s +
                   goodsOfSectionsSql() + u" ORDER BY store_id, info_id, value_id"_s,
               json),
      m_places(handle,
               u"SELECT store_id, topic_id, pos FROM topic_store WHERE store_id "_s + goodsOfSectionsSql() +
                   u" ORDER BY store_id, topic_id"_s,
               json),
      m_descriptions(handle,
                     u"SELECT id, xml_data FROM store_apendix WHERE id "_s + goodsOfSectionsSql() +
                         u" ORDER BY id"_s,
                     json),
      m_goods(handle, u"SELECT id, "_s + columns + u" FROM store WHERE id "_s + goodsOfSectionsSql() +
                          u" ORDER BY id"_s)
{
    // Without sets, m_sets stays empty and sets() returns at once.
    if (withSets) {
        m_sets.emplace(handle,
                       u"SELECT base_store_id, inc_store_id, how FROM store_comp WHERE base_store_id "_s +
                           goodsOfSectionsSql() + u" ORDER BY base_store_id, pos"_s,
                       json);
    }
    // Only bound here; the goods statement first steps in next().
    bindIds(m_goods, json);
}

bool GoodsOfSections::next()
{
    if (!m_goods.next())
        return false;
    // m_id is the key every per-goods call passes on; the scans share the goods' filter and id
    // order, so none of them skips rows.
    m_id = idColumn(m_goods.get(), 0);
    return true;
}

void GoodsOfSections::description(const std::function<void(const QByteArray &xmlData)> &use)
{
    m_descriptions.rows(m_id, [&](sqlite3_stmt *row) {
        // fromRawData makes no copy: the bytes are valid only while `use` runs, before the scan
        // advances past the row.
        const auto *data = static_cast<const char *>(sqlite3_column_blob(row, 1));
        use(QByteArray::fromRawData(data, sqlite3_column_bytes(row, 1)));
    });
}

void GoodsOfSections::traits(const std::function<void(Attributes &&)> &use)
{
    m_traits.rows(m_id, [&](sqlite3_stmt *row) {
        // A NULL id becomes the empty text.
        use({{"info_id", integerColumn(row, 1)}, {"value_id", integerColumn(row, 2)}});
    });
}

void GoodsOfSections::places(const std::function<void(Attributes &&)> &use)
{
    m_places.rows(m_id, [&](sqlite3_stmt *row) {
        use({{"topic_id", integerColumn(row, 1)}, {"pos", integerColumn(row, 2)}});
    });
}

void GoodsOfSections::sets(const std::function<void(Attributes &&)> &use)
{
    if (!m_sets)
        return;
    m_sets->rows(m_id, [&](sqlite3_stmt *row) {
        use({{"goods_id", integerColumn(row, 1)}, {"how", integerColumn(row, 2)}});
    });
}

QList<Attributes> readCurrencies(sqlite3 *handle)
{
    QList<Attributes> list;
    core::db::RawStatement rows(handle, u"SELECT id, name, multiplex, division FROM currency ORDER BY pos"_s);
    while (rows.next()) {
        sqlite3_stmt *row = rows.get();
        // multiplex is read as money at 4 decimals and division as a Boolean.
        list.append({{"id", integerColumn(row, 0)},
                     {"name", core::db::columnText(row, 1)},
                     {"multiplex", moneyColumn(row, 2, 4)},
                     {"division", booleanColumn(row, 3)}});
    }
    return list;
}

QList<Attributes> readProviders(sqlite3 *handle, bool withContacts)
{
    QList<Attributes> list;
    core::db::RawStatement rows(
        handle, withContacts ? u"SELECT id, name, manager, email, phone FROM provider ORDER BY pos"_s
                             : u"SELECT id, name FROM provider ORDER BY pos"_s);
    while (rows.next()) {
        sqlite3_stmt *row = rows.get();
        Attributes provider{{"id", integerColumn(row, 0)}, {"name", core::db::columnText(row, 1)}};
        if (withContacts) {
            provider.append("manager", core::db::columnText(row, 2));
            provider.append("email", core::db::columnText(row, 3));
            provider.append("phone", core::db::columnText(row, 4));
        }
        list.append(std::move(provider));
    }
    return list;
}

} // namespace exchange
