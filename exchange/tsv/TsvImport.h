#pragma once

// The tab-separated import's run: the options that reset every goods, then
// each line from the start row, which updates the goods its code names (or the
// personal parameter value holding that code) or makes a new goods with its
// placements, characteristics and picture record.
//
// The run is one transaction from the resets to the section positions, so a
// failure on any line leaves the shop exactly as it was. Look-ups are maps
// built once per run (goods and personal codes, characteristic values, the
// goods' characteristic rows, section codes and the section tree, picture
// records, counters) and updated as lines add rows, so a later line finds what
// an earlier one made.

#include "exchange/common/TabText.h"
#include "exchange/profiles/ImportProfile.h"
#include "platform/Progress.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace exchange::tsv {

struct TsvImportRequest
{
    QSqlDatabase db;
    QString shopFolder; // where Shop.ini gives the new picture records' settings
    TabLines lines;     // the file's lines (exchange/common/TabText.h)
    profiles::ImportProfile settings;
    // The section of new goods when the file has no section column.
    qint64 newGoodsTopicId = 0;
    platform::Progress progress; // lines done of the lines to do
};

struct TsvImportResult
{
    int updatedGoods = 0;
    int updatedValues = 0; // personal parameter values
    int addedGoods = 0;
    int addedSections = 0;
    int skippedLines = 0; // blank, or not found with adding off
    int refusedLines = 0; // a count beyond 32 bits
    // What the user is told after the run: lines left out, texts cut to
    // their columns; each line names the file's line.
    QStringList log;
};

// The characteristics by id (`info`), for the window's characteristic
// columns: a profile's column whose characteristic is gone reads as none.
QHash<qint64, QString> characteristicNames(const QSqlDatabase &db);

// Runs the import. Throws platform::Failure, after the rollback, on any failure.
TsvImportResult runTsvImport(const TsvImportRequest &request);

} // namespace exchange::tsv
