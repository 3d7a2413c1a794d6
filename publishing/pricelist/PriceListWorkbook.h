#pragma once

// Writes the price list workbook (.xlsx) from the open shop's catalogue.
//
// "Goods" is one query: a row per placement of an active goods in an active
// goods section (sections are the base; placements, goods, the new-goods and
// best-seller lists and the two currencies joined as outer joins), ordered by
// the section's `absindex` and the placement's `pos`. "Info" and "Param" are one
// query each, grouped by goods in memory as compact index rows with their
// names held once. The sheet is written in constant-memory mode, row by row,
// each goods' detail lines right after its goods row.
//
// Prices are number cells; the goods link is cell text (a sheet holds at most
// 65,530 hyperlinks, a large catalogue has more goods).

#include "platform/Progress.h"
#include "publishing/pricelist/PriceListLayout.h"
#include "publishing/pricelist/PriceListTexts.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace publishing::pricelist {

struct WorkbookJob
{
    QSqlDatabase db;
    Layout layout;
    QStringList sources;   // the detail sources of the type
    bool discPrice = true; // the sale price when there is one
    QDateTime now;         // ShopDateTime
    QString tempDir;       // for the writer's own temporary files
    platform::Progress progress; // goods written; the workbook is written to its end
    // The rows a worksheet holds in the file format. A list longer than that
    // goes on over further sheets, each opening with the column captions;
    // fewer only where a test wants to see that without a million rows.
    int rowsPerSheet = 1048576;
};

// Writes the workbook to `path`. Throws platform::Failure on an SQL error or
// when the workbook cannot be written (a partly written file is removed).
void writePriceListWorkbook(const WorkbookJob &job, const QString &path);

} // namespace publishing::pricelist
