#include "core/shell/ui/MaintenanceCommands.h"

#include "core/maintenance/DataCheck.h"
#include "core/maintenance/FileOptimisation.h"
#include "core/maintenance/SourcePictures.h"
#include "core/maintenance/TableCheck.h"
#include "core/widgets/UnitLogWindow.h"
#include "platform/Failure.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

#include <exception>

#include <memory>

using namespace Qt::StringLiterals;
using namespace core::maintenance;

namespace core {
namespace {

// The log window of the context, or one made for this command.
class LogWindow
{
public:
    explicit LogWindow(const MaintenanceContext &context) : m_window(context.log)
    {
        if (!m_window) {
            m_own = std::make_unique<core::TFLogWindow>(context.owner);
            m_window = m_own.get();
        }
    }
    core::TFLogWindow &operator*() const { return *m_window; }
    core::TFLogWindow *operator->() const { return m_window; }

private:
    core::TFLogWindow *m_window;
    std::unique_ptr<core::TFLogWindow> m_own;
};

// One command step as a long job: the busy cursor, the main window's bar
// moved and pending events let through (paint, timers), but no input that
// could start another command meanwhile.
platform::LongJob stepJob(const MaintenanceContext &context)
{
    platform::LongJobOptions options;
    options.userInput = false;
    options.onProgress = context.progress;
    return platform::LongJob(std::move(options));
}

void hideProgress(const MaintenanceContext &context)
{
    if (context.progress)
        context.progress(0, -1);
}

// Runs a job that logs its failure; shows the log on failure.
template <typename Job> bool runLogged(const MaintenanceContext &context, Job job)
{
    LogWindow log(context);
    bool ok = true;
    {
        platform::LongJob step = stepJob(context);
        try {
            job(*log, step.reporter());
        } catch (const platform::Failure &) {
            ok = false; // the job has written its failure into the log
        } catch (const std::exception &error) {
            // A failure no job expects (one of a library's) ends the step the
            // same way: the log says where it stopped and why.
            log->add(abortLine());
            log->add(platform::failureText(error));
            ok = false;
        }
        hideProgress(context);
    }
    if (!ok)
        log->showModal();
    return ok;
}

} // namespace

bool AOptimizeDataExecute(const MaintenanceContext &context)
{
    return runLogged(context, [&](LogSink &log, const platform::Progress &progress) {
        runDataCheck(context.db, log, progress);
    });
}

bool AOptimizeFilesExecute(const MaintenanceContext &context)
{
    return runLogged(context, [&](LogSink &log, const platform::Progress &progress) {
        optimizeFiles(context.db, context.shopDir, log, progress);
    });
}

bool AOptimizeDescrImagesExecute(const MaintenanceContext &context)
{
    const bool done = platform::guarded(context.owner, [&] {
        platform::LongJob step = stepJob(context);
        optimizeDescrImages(context.db, context.shopDir, step.reporter());
    });
    hideProgress(context);
    return done;
}

void AOptimizeDataRunExecute(const MaintenanceContext &context)
{
    // A failed data check has shown its log; the file cleanups do not depend on it.
    const bool checked = AOptimizeDataExecute(context);
    if (!AOptimizeFilesExecute(context) || !AOptimizeDescrImagesExecute(context) || !checked)
        return;
    platform::Messages::information(context.owner, u"Оптимизация данных завершена!"_s);
}

bool ARepeatTablesExecute(const MaintenanceContext &context)
{
    return runLogged(context, [&](LogSink &log, const platform::Progress &progress) {
        checkShopTables(context.db, log, progress);
    });
}

void AUnionImgExecute(const MaintenanceContext &context, const QString &startFolder)
{
    AOptimizeDataExecute(context); // a failure has shown its log; the collection goes on
    if (!AOptimizeFilesExecute(context))
        return;
    const QString target = platform::Messages::existingFolder(
        context.owner, u"Собрать исходные изображения вместе"_s, startFolder);
    if (target.isEmpty() || !QDir().mkpath(target))
        return;

    SourceCollection collection;
    if (!platform::guarded(context.owner, [&] {
            platform::LongJob step = stepJob(context);
            collection = collectSourcePictures(context.db, target, step.reporter());
        })) {
        hideProgress(context);
        return;
    }
    if (context.progress)
        context.progress(0, collection.entries.size());
    if (platform::Messages::askYesNo(context.owner,
                                     u"Исходные изображения были скопированы в указанное место. "
                                     u"Удалить их из предыдущего месторасположения?"_s)) {
        platform::LongJob step = stepJob(context);
        deleteCollectedSources(collection, context.shopDir, step.reporter());
    }
    hideProgress(context);
    platform::Messages::information(context.owner, u"Сбор исходных изображений завершен!"_s);
}

} // namespace core
