#pragma once

// What both catalogue exports read from the shop, in scans rather than a query
// per goods: column values in the exchange files' forms, the picture records,
// the goods of a set of sections, and per-goods rows merged from one ordered
// scan each.

#include "core/sql/RawStatement.h"
#include "exchange/ElementAttributes.h"
#include "platform/Progress.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace exchange {

// A column of the current row in the files' forms: integers as digits, money
// as "." decimals without trailing zeros (rounded to the column's scale),
// Booleans "True"/"False" (texts as stored: core::db::columnText). A NULL
// integer or money is the empty text; a NULL Boolean is "False".
QString integerColumn(sqlite3_stmt *row, int column);
QString moneyColumn(sqlite3_stmt *row, int column, int scale);
QString booleanColumn(sqlite3_stmt *row, int column);
qint64 idColumn(sqlite3_stmt *row, int column);

// One picture record (`icons` row).
struct PictureRecord
{
    QString baseUrl;   // the source picture
    QString borderUrl; // the frame picture
    // base_x, base_y, base_w, base_h, icon_x, icon_y, icon_w, icon_h,
    // pos_center, color_trans, color_back, border_width, as written.
    QStringList settings;
};

// Every picture record of the shop by code, read in one scan.
QHash<QString, PictureRecord> loadPictureRecords(const QSqlDatabase &db);

// The SQL set of the goods placed in at least one of the sections whose ids
// are bound as a JSON array to parameter 1 (sectionIdsJson): "IN (...)".
QString goodsOfSectionsSql();
QByteArray sectionIdsJson(const QList<qint64> &ids);

// An ordered scan whose first column is a goods id, walked along the goods in
// ascending id order: rows(id) hands over the rows of that goods.
class GoodsScan
{
public:
    // Prepares and starts the statement; `json` binds parameter 1. Throws the
    // shop's SQL failure.
    GoodsScan(sqlite3 *handle, const QString &sql, const QByteArray &json);
    // Calls `row` for each row whose first column is `goodsId`; rows of lower
    // ids (none when the scan and the goods share their filter) are skipped.
    void rows(qint64 goodsId, const std::function<void(sqlite3_stmt *)> &row);

private:
    void advance();
    core::db::RawStatement m_statement;
    bool m_hasRow = false;
    qint64 m_key = 0;
};

// The number of goods placed in the sections (for progress).
qint64 countGoodsOfSections(sqlite3 *handle, const QByteArray &json);

// The catalogue as both exports read it, a format's own columns and elements
// left to the format.

// Every characteristic in tree order, as its row of `columns` (the `info`
// columns, id first), with its values (id, name) in their order: two scans.
// Progress counts the characteristics.
using ValueNames = QList<std::pair<qint64, QString>>;
void forEachCharacteristic(sqlite3 *handle, const QString &columns, const platform::Progress &progress,
                           const std::function<void(sqlite3_stmt *row, const ValueNames &values)> &each);

// The sections of `ids` in that order (the tree's), each made of its row by
// `attributes`: `select` is "SELECT <columns, id first> FROM topic", read a
// few hundred ids at a time, so that only those rows are held at once. An id
// without a row is passed over. Progress counts the ids.
void forEachSectionInOrder(sqlite3 *handle, const QString &select, const QList<qint64> &ids,
                           const std::function<Attributes(sqlite3_stmt *row)> &attributes,
                           const std::function<void(qsizetype index, Attributes &&section)> &each,
                           const platform::Progress &progress);

// The goods placed in the sections whose ids `json` holds, in id order, with
// their rows from one ordered scan of each table: next() moves to the next
// goods, whose row (id, then `columns` of `store`) row() gives, and the
// calls for its description, traits, places and sets hand over its rows.
class GoodsOfSections
{
public:
    // Without `withSets`, the sets are not read. Throws the shop's SQL failure.
    GoodsOfSections(sqlite3 *handle, const QByteArray &json, const QString &columns, bool withSets);

    qint64 total() const { return m_total; }
    bool next();
    sqlite3_stmt *row() const { return m_goods.get(); }

    // The stored description document (`xml_data`), as long as the call.
    void description(const std::function<void(const QByteArray &xmlData)> &use);
    // `Trait`: info_id, value_id; `Place`: topic_id, pos; `Set`: goods_id, how.
    void traits(const std::function<void(Attributes &&)> &use);
    void places(const std::function<void(Attributes &&)> &use);
    void sets(const std::function<void(Attributes &&)> &use);

private:
    qint64 m_total = 0;
    qint64 m_id = 0;
    GoodsScan m_traits, m_places, m_descriptions;
    std::optional<GoodsScan> m_sets;
    core::db::RawStatement m_goods;
};

// `Currency`: id, name, multiplex, division, in their order.
QList<Attributes> readCurrencies(sqlite3 *handle);
// `Provider`: id, name, and with `withContacts` manager, email, phone.
QList<Attributes> readProviders(sqlite3 *handle, bool withContacts);

} // namespace exchange
