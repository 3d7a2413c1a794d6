#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

class QWidget;
namespace core {
class TFLogWindow;
}

// The maintenance commands of the main window, ready to be wired to its actions.
// Each runs one job of core/maintenance under the busy cursor, moves the main
// window's progress bar, lets pending events through while it works and shows
// the operation log, modally, only when a step fails (the log then ends with the
// failing statement or table and the abort line).
namespace core {

// What the commands need of the main window.
struct MaintenanceContext
{
    QWidget *owner = nullptr;         // the main window: parent and caption of messages
    QSqlDatabase db;                  // the open shop's connection
    QString shopDir;                  // the open shop's folder
    core::TFLogWindow *log = nullptr; // FLogWindow; a window of its own is made when null
    // The main window's progress bar: done of total; a total of -1 hides it.
    std::function<void(qint64 done, qint64 total)> progress;
};

// The data check (hidden action AOptimizeData): field check, orphan cleanup and
// position repair in one transaction. No message on success. False when a step
// failed (the shop is then as it was and the log has been shown).
bool AOptimizeDataExecute(const MaintenanceContext &context);

// The file optimisation (hidden action AOptimizeFiles). False on failure (log shown).
bool AOptimizeFilesExecute(const MaintenanceContext &context);

// The description-picture cleanup (hidden action AOptimizeDescrImages). A
// database error is shown as an error message; false then.
bool AOptimizeDescrImagesExecute(const MaintenanceContext &context);

// "Оптимизация данных" (action AOptimizeDataRun): the data check, the file
// optimisation and the description-picture cleanup, then the information
// "Оптимизация данных завершена!". A failing step ends the command after the log
// was shown, without the completion message.
void AOptimizeDataRunExecute(const MaintenanceContext &context);

// "Проверка целостности таблиц данных" (action ARepeatTables): SQLite's integrity
// check, REINDEX and VACUUM. The caller closes its tables (no query may still be
// reading) before, and opens them and rebuilds the section tree after. The
// start-up's repair offer after an abnormal end calls it too. False when the
// check failed (log shown).
bool ARepeatTablesExecute(const MaintenanceContext &context);

// "Собрать исходные изображения вместе" (action AUnionImg): the data check and
// the file optimisation, the choice of a target folder (created when missing;
// cancelling, or a folder that cannot be made, ends the command silently), the
// collection, the question whether to delete the sources and the information
// "Сбор исходных изображений завершен!". startFolder is where the folder choice
// opens.
void AUnionImgExecute(const MaintenanceContext &context, const QString &startFolder);

} // namespace core
