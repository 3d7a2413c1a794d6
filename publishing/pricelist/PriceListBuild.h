#pragma once

// The build of the Excel price list, without windows: the layout of the type,
// the workbook, and, when it is to be sent, "Files/price.zip".

#include "platform/Progress.h"
#include "publishing/pricelist/PriceListTexts.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace publishing::pricelist {

struct PriceListBuildJob
{
    QSqlDatabase db;
    QString shopDir;
    PriceListOptions options;
    // True when the owner builds it from the main window: without Pack the
    // workbook is only shown. The upload's build is never interactive and
    // always packs.
    bool interactive = true;
    QDateTime now = QDateTime::currentDateTime();
    platform::Progress progress; // goods written; the build runs to its end
};

struct PriceListBuildResult
{
    bool packed = false;
    // Not packed: the workbook to show, in the per-user "Temp" folder (kept
    // there for the spreadsheet that opens it; the next build replaces it).
    QString workbookPath;
};

// Builds the workbook of the options' type. Packed: written under the per-user
// "Temp" folder as "PLSimple1.xlsx" (etc.), stored without a folder in a new
// "Files/price.zip" that replaces the old one only once complete, and deleted
// again, also after a failure. Throws platform::Failure; "price.zip" then
// stays as it was.
PriceListBuildResult buildPriceList(const PriceListBuildJob &job);

} // namespace publishing::pricelist
