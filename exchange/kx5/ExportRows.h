#pragma once

// What both catalogue exports read from the shop, in scans rather than a query
// per goods: column values in the exchange files' forms, the picture records,
// the goods of a set of sections, and per-goods rows merged from one ordered
// scan each.

#include "core/sql/RawStatement.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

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

} // namespace exchange
