#pragma once

// The data of the order reports: the service sheet of one order and the
// aggregate reports over the orders the archive lists. Plain functions over
// the archive's current list statement: three statements for any number of
// orders (the orders, all their goods lines, all their customer fields),
// never one per order. Values are texts as the archive's grids show them
// (money "1 234,50", dates "dd.MM.yyyy hh:mm").
//
// Data sets, under both of the names the templates know:
//   "ArchiveOrder"/"ArchRepOrders": the orders (the listed ones for an
//       aggregate report, the one order for a service sheet); each row holds
//       its own lines as "ArchiveGoods"/"ArchRepGoods" and its customer fields
//       as "ArchiveClient"/"ArchRepClient";
//   "ArchiveGoods"/"ArchRepGoods", "ArchiveClient"/"ArchRepClient" at the top:
//       the current order's lines and customer fields.
// Besides their columns, orders carry "status_text" and "payment_text", and
// goods lines "status_text": the captions of their codes, which a template
// cannot look up by itself.

#include "platform/Progress.h"
#include "platform/ReportData.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>

namespace orders::reports {

// What the archive lists: its tab (placed orders or a draft folder), the
// statement as it lists the orders (filters and order applied) with its
// bound values, and the current order (0: none).
struct ReportSource
{
    int tab = 0;
    QString listedSql;
    QVariantList listedValues;
    qint64 currentOrder = 0;
};

// The texts every report gets: the base currency and the program's title with
// version and build.
struct ReportTexts
{
    QString currency;
    QString softName;
};

// The functions below tell `progress` (done, total) as the orders are read;
// false stops the work (they then throw platform::Failure with the message
// "Отменено.").

// The aggregate report's data: every listed order with its details, the
// variables of the aggregate report ("Curr", "SoftName", the goods, order and
// payment status texts, "DateStart" and "DateEnd": the earliest and latest
// date among the listed orders, whatever their order) and the grids' footer
// sums ("OrdersCount", "OrdersSum_<column>" over the listed orders,
// "GoodsCount", "GoodsSum_<column>" over the current order's lines).
platform::ReportData aggregateReportData(const QSqlDatabase &db, const ReportSource &source,
                                         const ReportTexts &texts, const platform::Progress &progress = {});

// The service sheet's data: the current order alone with its details, the
// variables of the service report and the current order's goods sums; the
// named parts "HeaderPart", "FooterPart" and "MasterDataPart" (the partner's
// part) are shown only for an order with a partner. Without a current order
// (an empty list, for the template editor) the sets are empty; a current order
// that is no longer listed is a Failure.
platform::ReportData serviceSheetData(const QSqlDatabase &db, const ReportSource &source, const ReportTexts &texts);

// Template files: the service sheet, and the folder of the aggregate templates.
QString serviceSheetPath(const QString &templatesFolder);
QString aggregateTemplatesFolder(const QString &templatesFolder);
// The aggregate templates ("*.html" of the folder, other files never), in
// Russian name order (the file system's own order is not stable).
QStringList aggregateTemplates(const QString &templatesFolder);

} // namespace orders::reports
