#pragma once

// The listing replies of the storefront's administration scripts (the affiliate
// programme's partners, log and statistics; the review moderation's lists): an
// XML document whose document element holds one section element named by the
// command, each child of the section one row, its attributes named like the
// columns of the local table that receives the rows.
//
// A reply is read whole before anything local changes, and each load is one
// transaction: a reply that cannot be loaded (not XML, no such section, a row
// the table refuses) leaves the table as it was, and the failure says why.

#include "core/sql/TableDef.h"
#include "platform/Progress.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace content::listing {

// How the rows of a reply meet the rows already held.
enum class LoadMode {
    Replace, // the table is emptied first: the reply is the whole list
    Append,  // the rows are added; a row whose key is held already fails the load
    // The rows are added, except those whose `id` the table (or an earlier row
    // of the same reply) holds already: a reply that overlaps what was fetched
    // before adds only what is new.
    AppendNew,
};

// `total` (rows that matched) and `transfer` (rows sent) of a section that a
// long list may cut; either may be missing.
struct ListingCounts
{
    std::optional<qint64> total;
    std::optional<qint64> transfer;
    // True when both are there and differ: the reply was cut.
    bool cut() const { return total && transfer && *total != *transfer; }
};

struct ListingLoad
{
    int rowsAdded = 0;
    ListingCounts counts;
};

// Reads the section `section` (letter case as sent) among the document
// element's children of the answer's bytes (the document as the channel
// unpacked it). Throws platform::Failure naming what is wrong: not XML, or no
// such section.
ListingCounts readListingCounts(const QByteArray &answer, QStringView section);

// Loads the section's rows into the table (`def` one of the shop's tables),
// in one transaction, by core::LoadXmlRowsToTable. `progress` is told
// (done, total) as rows go in. Throws platform::Failure for a reply that cannot
// be read or a row that cannot be stored; the table then keeps what it held.
ListingLoad loadListingReply(const QByteArray &answer, QStringView section, const QSqlDatabase &db,
                             const core::db::TableDef &def, LoadMode mode,
                             const platform::Progress &progress = {});

} // namespace content::listing
