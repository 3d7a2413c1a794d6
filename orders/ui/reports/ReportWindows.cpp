/*
 * Ties the order file's three report actions to their handlers, each run inside guarded with the
 * view, and adds an Enter key filter on the order list. The service-sheet handlers build the
 * current order's data under a busy cursor and hand it to a preview or to the template editor. The
 * aggregate handler keeps its template picker as a child of the view and builds data over every
 * listed order, with progress shown in the panel's bar. Each preview and editor is made for one
 * modal run and deleted when it ends.
 */
#include "orders/ui/reports/ReportWindows.h"

#include "Version.h"
#include "orders/reports/OrderReports.h"
#include "orders/ui/archive/ArchiveOrderGrid.h"
#include "orders/ui/archive/UnitArchiveOrders.h"
#include "orders/ui/reports/UnitArchRepOrders.h"
#include "platform/ReportTemplate.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ReportEditor.h"
#include "platform/ui/ReportPreview.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProgressBar>

using namespace Qt::StringLiterals;
namespace reports = orders::reports;

namespace orders {

namespace {

reports::ReportTexts reportTexts(const ArchiveOrdersView &view)
{
    // With title T, version text 2.1 and build 45, softName reads "T v2.1.45".
    return {.currency = view.shop().baseCurrencyName,
            .softName = view.policy().reportsProgramTitle + u" v"_s + QString::fromLatin1(vb::kVersionText) +
                        u'.' + QString::number(vb::kBuildNumber)};
}

void requireTemplate(const QString &path)
{
    // The throw ends the action before any data is read or any window is made.
    if (!QFileInfo::exists(path))
        throw platform::Failure(u"Не найден шаблон отчета "_s + QDir::toNativeSeparators(path) + u'.');
}

void showReport(ArchiveOrdersView &view, const QString &templatePath, platform::ReportData data)
{
    // Made for this showing: the order file is a kept window, and a web-engine
    // window left under it breaks its next showing (see ReportPreview::create).
    const std::unique_ptr<platform::ReportPreview> preview = platform::ReportPreview::create(&view);
    {
        // The busy cursor covers only loading the report; it is gone before the modal run begins.
        platform::BusyCursor busy;
        preview->setReport(templatePath, std::move(data), QFileInfo(templatePath).completeBaseName());
    }
    platform::Messages::runModal(preview.get());
}

// Every listed order's data, with the progress shown in the panel's bar.
platform::ReportData aggregateData(ArchiveOrdersView &view)
{
    // The job shows progress in the panel's bar and takes no input from the user.
    platform::LongJob job({.bar = view.progressBar(), .userInput = false});
    return reports::aggregateReportData(view.shop().database, view.grid().reportSource(), reportTexts(view),
                                        job.reporter());
}

void editTemplate(ArchiveOrdersView &view, const QString &path, platform::ReportData data)
{
    const std::unique_ptr<platform::ReportEditor> editor = platform::ReportEditor::create(&view);
    editor->open(path, std::move(data));
    platform::Messages::runModal(editor.get());
}

void AReportOrderSysExecute(ArchiveOrdersView &view)
{
    const reports::ReportSource source = view.grid().reportSource();
    // With no current order there is no sheet to print, and nothing happens.
    if (source.currentOrder == 0)
        return;
    const QString path = reports::serviceSheetPath(view.policy().reportsFolder);
    // The template is checked before the data, so a missing file costs no database read.
    requireTemplate(path);
    platform::ReportData data;
    {
        platform::BusyCursor busy;
        data = reports::serviceSheetData(view.shop().database, source, reportTexts(view));
    }
    showReport(view, path, std::move(data));
}

void AEditReportSysExecute(ArchiveOrdersView &view)
{
    platform::ReportData data;
    {
        platform::BusyCursor busy;
        data = reports::serviceSheetData(view.shop().database, view.grid().reportSource(), reportTexts(view));
    }
    editTemplate(view, reports::serviceSheetPath(view.policy().reportsFolder), std::move(data));
}

void AReportSelectOrdersExecute(ArchiveOrdersView &view)
{
    // Made on first use and kept with the panel, so it shows the last choice again.
    auto *picker = view.findChild<TFArchivRepOrders *>(u"TFArchivRepOrders"_s, Qt::FindDirectChildrenOnly);
    if (!picker)
        picker = new TFArchivRepOrders(&view);
    picker->setTemplatesFolder(view.policy().reportsFolder);
    // The callback is set again before each showing, and each click rebuilds the aggregate data; a
    // failure is reported over the picker, which is still open.
    picker->setTemplateEditor([&view, picker](const QString &path) {
        platform::guarded(picker, [&] { editTemplate(view, path, aggregateData(view)); });
    });
    // If the dialog is not accepted, nothing is printed.
    if (platform::Messages::runModal(picker) != QDialog::Accepted)
        return;
    const QString path = picker->selectedTemplate();
    if (path.isEmpty())
        return;
    // The list is read by its own statement, so the grid, its current order
    // and its selection stay as they were.
    showReport(view, path, aggregateData(view));
}

// Enter in the order grid runs the service report, as a double click does.
class EnterRunsAction : public QObject
{
public:
    EnterRunsAction(QObject *parent, QAction *action) : QObject(parent), m_action(action) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                if (m_action->isEnabled())
                    m_action->trigger();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAction *m_action;
};

} // namespace

void attachReportActions(ArchiveOrdersView &view)
{
    auto bind = [&view](const QString &name, void (*handler)(ArchiveOrdersView &)) {
        // Each handler runs inside guarded with the view, so nothing it throws leaves the slot.
        view.bindAction(name, [&view, handler] { platform::guarded(&view, [&] { handler(view); }); });
    };
    bind(u"AReportOrderSys"_s, &AReportOrderSysExecute);
    bind(u"AEditReportSys"_s, &AEditReportSysExecute);
    bind(u"AReportSelectOrders"_s, &AReportSelectOrdersExecute);
    QWidget *orders = view.grid().ordersList();
    // The filter is parented to the list and is deleted with it. The action is looked up by name
    // after the binding above.
    orders->installEventFilter(new EnterRunsAction(orders, view.action(u"AReportOrderSys"_s)));
}

} // namespace orders
