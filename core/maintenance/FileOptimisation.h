#pragma once

#include "core/base/OperationLog.h"
#include "platform/Progress.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Clean-up of the shop's "Files" folder after owners were deleted: generated
// pictures with their `icons` rows, description pages with their `store_apendix`
// rows, and pictures of HTML texts ("descr_" files) that nothing names any more.
// Only files directly inside shopDir + "/Files" are ever deleted, whatever names
// the database holds.
namespace core::maintenance {

// The file optimisation. Clears the log and writes
// "== Search unused files and delete them ==". Deletes, in one transaction, the
// `icons` rows whose owner is missing (kinds "store..." and "topic..." with a
// positive `elem_id`; "info_value" with any `elem_id`; "param_value" and
// "conf_unit" with a positive one) and the `store_apendix` rows of missing goods;
// after the commit it deletes their files "Files/" + code + ".jpg" and
// "Files/apendix" + id + ".htm" (a file that cannot be deleted is left, silently).
// On a failing statement the log gets "+ SQL: ", the statement and the abort
// line, nothing is deleted, and platform::Failure is thrown.
// Returns the number of files deleted.
int optimizeFiles(const QSqlDatabase &db, const QString &shopDir, LogSink &log,
                  const platform::Progress &progress = {});

// Removes from `names` every name that occurs (case-sensitive, as a substring) in
// the column of any row of the table. Missing tables or columns name nothing.
void RemoveReferencedFiles(QStringList &names, const QSqlDatabase &db, const QString &table,
                           const QString &column, const platform::Progress &progress = {});

// The description-picture cleanup: the "descr_*.*" files of shopDir + "/Files" that
// no text of the database (the 23 text columns that can hold HTML) and no page
// ("*.htm") of that folder names are deleted. Returns the names deleted.
QStringList optimizeDescrImages(const QSqlDatabase &db, const QString &shopDir,
                                const platform::Progress &progress = {});

} // namespace core::maintenance
