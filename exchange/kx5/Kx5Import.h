#pragma once

// The KX5 import's run: the values of linked characteristics, then every goods
// placed in at least one linked section, with its picture, description and
// its pictures, characteristic values and placements, then the kits among the
// goods just imported. Goods are only added, never changed.
//
// The run is one transaction: a goods whose code the shop already has asks
// the user, and Cancel (or any failure) rolls everything back, so the shop is
// as it was (the file may be imported again). Every file it writes (pictures,
// source and frame pictures, description pages) waits under a staging name
// and is put in place after the commit, or removed on a rollback; a kill in
// between is finished or undone by the shop's next opening (StagedRun). Look-ups are
// maps built once and the counters are read and written once: no query per
// goods beyond its own rows.

#include "catalog/CatalogServices.h"
#include "exchange/kx5/Kx5ImportPictures.h"
#include "exchange/kx5/Kx5Model.h"
#include "exchange/profiles/Kx5Profile.h"
#include "platform/Progress.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace pugi {
class xml_node;
}

namespace exchange::kx5 {

struct Kx5ImportRequest
{
    QSqlDatabase db;
    const Kx5File *file = nullptr;
    profiles::Kx5Links links;
    PictureSources pictures;
};

struct Kx5ImportHooks
{
    // The goods' code is taken: true skips the goods (OK), false stops the
    // import (Cancel).
    std::function<bool(const QString &code)> skipTakenCode;
    platform::Progress progress;
};

enum class Kx5ImportOutcome { Imported, Cancelled };

struct Kx5ImportResult
{
    Kx5ImportOutcome outcome = Kx5ImportOutcome::Imported;
    int goods = 0;  // goods added
    int values = 0; // characteristic values added
    // Texts cut to the size of their columns, one line each, for the user.
    QStringList log;
};

// Runs the import. Cancelled leaves the shop and its files as they were.
// Throws platform::Failure (after the rollback) on any failure.
Kx5ImportResult runKx5Import(const Kx5ImportRequest &request, const catalog::GoodsImportAid &aid,
                             const Kx5ImportHooks &hooks = {});

// The warning of a goods whose code the shop has.
QString takenCodeWarning(const QString &code);

} // namespace exchange::kx5
