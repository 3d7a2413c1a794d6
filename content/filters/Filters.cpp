/*
 * Maintains the filters table: caption lists for the form's choices, the grid statement, and
 * adding, reading, writing and deleting one filter's fields. filterValues fixes the bind order of
 * the ten fields that the insert and the update share. addFilter puts the characteristic id before
 * them and a position from the "filter_pos" counter after them. readFilter reads the same ten
 * columns back in that same order.
 */
#include "content/filters/Filters.h"

#include "content/ContentRows.h"
#include "core/shopdb/Counters.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace content {

QStringList filterListTypeCaptions()
{
    return {u"Таблица значений"_s, u"Перечень значений"_s, u"Выпадающий список значений"_s};
}

QStringList filterAreaCaptions()
{
    return {u"Каталог"_s, u"Первая страница"_s};
}

void applyFirstPageArea(FilterFields &fields)
{
    // The caller applies this when that area is chosen, before the fields are stored.
    fields.inFirstPage = true;
    fields.allValues = true;
    fields.oneMore = false;
    fields.noTopicFilter = false;
    fields.allGoodsPage = false;
}

QString filterListSql()
{
    // The join drops any filter whose `info` row no longer exists, so such filters never reach the
    // grid.
    return u"SELECT info.name AS info_name, filters.* FROM info, filters WHERE filters.info_id = info.id "
           u"ORDER BY filters.pos"_s;
}

QString characteristicName(const QSqlDatabase &db, qint64 infoId)
{
    QSqlQuery query = core::db::runSql(db, u"SELECT name FROM info WHERE id = ?"_s, {infoId});
    // An unknown id gives an empty name rather than an error.
    return query.next() ? query.value(0).toString() : QString();
}

namespace {

QVariantList filterValues(const FilterFields &f)
{
    // The booleans are bound as 1 or 0. This order is the SET list of writeFilter and the columns
    // that follow info_id in addFilter.
    return {cutToColumn(u"filters", u"name", f.name),
            cutToColumn(u"filters", u"place_code", f.placeCode),
            cutToColumn(u"filters", u"dir_name", f.dirName),
            f.valuesCol,
            f.listType,
            f.inFirstPage ? 1 : 0,
            f.allValues ? 1 : 0,
            f.oneMore ? 1 : 0,
            f.noTopicFilter ? 1 : 0,
            f.allGoodsPage ? 1 : 0};
}

} // namespace

qint64 addFilter(const QSqlDatabase &db, qint64 infoId, const FilterFields &fields)
{
    core::db::Transaction transaction(db);
    QVariantList values = filterValues(fields);
    // info_id is first in the INSERT's column list, so it goes in front of the shared values.
    values.prepend(infoId);
    // The new filter's position comes from the counter, which puts it after the filters created
    // before it.
    values.append(core::db::nextCounter(db, u"filter_pos"_s));
    QSqlQuery insert = core::db::runSql(
        db,
        u"INSERT INTO filters (info_id, name, place_code, dir_name, values_col, list_type, in_firstpage, "
        u"all_values, one_more, no_topic_filter, all_goods_page, pos) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        values);
    const qint64 id = insert.lastInsertId().toLongLong();
    transaction.commit();
    return id;
}

std::optional<FilterFields> readFilter(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery query = core::db::runSql(
        db,
        u"SELECT name, place_code, dir_name, values_col, list_type, in_firstpage, all_values, one_more, "
        u"no_topic_filter, all_goods_page FROM filters WHERE id = ?"_s,
        {id});
    if (!query.next())
        return std::nullopt;
    FilterFields f;
    f.name = query.value(0).toString();
    f.placeCode = query.value(1).toString();
    f.dirName = query.value(2).toString();
    // Values come back exactly as stored; no range such as 1..20 for valuesCol is checked here.
    f.valuesCol = query.value(3).toInt();
    f.listType = query.value(4).toInt();
    // Any non-zero integer reads as true.
    f.inFirstPage = query.value(5).toInt() != 0;
    f.allValues = query.value(6).toInt() != 0;
    f.oneMore = query.value(7).toInt() != 0;
    f.noTopicFilter = query.value(8).toInt() != 0;
    f.allGoodsPage = query.value(9).toInt() != 0;
    return f;
}

void writeFilter(const QSqlDatabase &db, qint64 id, const FilterFields &fields)
{
    QVariantList values = filterValues(fields);
    // No info_id is bound, so an update keeps the filter's characteristic.
    values.append(id);
    core::db::runSql(db,
                     u"UPDATE filters SET name = ?, place_code = ?, dir_name = ?, values_col = ?, list_type = ?, "
                     u"in_firstpage = ?, all_values = ?, one_more = ?, no_topic_filter = ?, all_goods_page = ? "
                     u"WHERE id = ?"_s,
                     values);
}

void deleteFilters(const QSqlDatabase &db, const QList<qint64> &ids)
{
    deleteRowsById(db, u"filters", ids);
}

} // namespace content
