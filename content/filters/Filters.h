#pragma once

// The site filters by characteristic (table `filters`, an ordered list by
// `pos`): each names a characteristic of the `info` tree and says how and where
// the storefront shows the block that narrows the goods by its values.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace content {

// "Внешний вид": `list_type` is the index.
QStringList filterListTypeCaptions();
// "Область отображения": item 0 "Каталог", item 1 "Первая страница".
QStringList filterAreaCaptions();

struct FilterFields
{
    QString name; // "Заголовок для блока фильтра"
    QString placeCode;
    QString dirName;
    int listType = 0;  // 0 table of values, 1 list, 2 drop-down
    int valuesCol = 1; // 1..20
    bool inFirstPage = false;
    bool allValues = false;
    bool oneMore = false;
    bool noTopicFilter = false;
    bool allGoodsPage = false;

    friend bool operator==(const FilterFields &, const FilterFields &) = default;
};

// Choosing "Первая страница" as the area shows all the values and clears the
// other three conditions (they are off while it is chosen).
void applyFirstPageArea(FilterFields &fields);

// The grid's statement: the filters whose characteristic exists, with its
// name as `info_name`, in display order; key `id`.
QString filterListSql();

// The name of the characteristic `infoId` (the heading a new filter proposes);
// empty when there is none.
QString characteristicName(const QSqlDatabase &db, qint64 infoId);

// Adds a filter of the characteristic at the end of the list (position from
// the counter "filter_pos"); returns its id. Throws platform::Failure.
qint64 addFilter(const QSqlDatabase &db, qint64 infoId, const FilterFields &fields);
std::optional<FilterFields> readFilter(const QSqlDatabase &db, qint64 id);
// The characteristic is never changed.
void writeFilter(const QSqlDatabase &db, qint64 id, const FilterFields &fields);
// Deletes the rows in one statement.
void deleteFilters(const QSqlDatabase &db, const QList<qint64> &ids);

} // namespace content
