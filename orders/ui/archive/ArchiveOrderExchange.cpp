/*
 * Connects the archive panel's server actions to the runs of orders::sync: refreshing orders from
 * the storefront, re-getting them, sending drafts, uploading status changes and saving the
 * internal note. Each request turns the order and server actions off through ArchiveOrderActions
 * before it is sent. They come back on through requestOk or the send hook, and the grid is
 * reloaded after a success. The refresh is driven by hooks that ask the user, drive PBLoad and
 * watch m_closeAsked. m_refreshing and m_closeAsked are shared with FormCloseQuery, so a close
 * asked for during a refresh cancels the channel and closes the window once the run has ended.
 */
#include "orders/ui/archive/ArchiveOrderExchange.h"

#include "Version.h"
#include "core/channel/RequestChannel.h"
#include "orders/archive/ArchiveLists.h"
#include "orders/sync/ApplyDrafts.h"
#include "orders/sync/OrderRefresh.h"
#include "orders/sync/StatusChanges.h"
#include "orders/ui/archive/ArchiveContext.h"
#include "orders/ui/archive/ArchiveOrderActions.h"
#include "orders/ui/archive/ArchiveOrderGrid.h"
#include "orders/ui/archive/UnitOrderDialogs.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QProgressBar>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

using namespace Qt::StringLiterals;
namespace osync = orders::sync;

namespace orders {

ArchiveOrderExchange::ArchiveOrderExchange(QWidget &panel, const ArchiveContext &archive,
                                           ArchiveOrderGrid &grid, ArchiveOrderActions &actions,
                                           QToolButton &serverButton, QProgressBar &bar)
    : QObject(&panel), m_panel(panel), m_archive(archive), m_grid(grid), m_actions(actions),
      TBServer(serverButton), PBLoad(bar)
{
    // Registered by name, so these run through ArchiveOrderActions and its enabling rules rather
    // than being called straight from buttons.
    m_actions.carryOut(u"ARefreshData"_s, [this] { ARefreshDataExecute(); });
    m_actions.carryOut(u"AOrderGetParam"_s, [this] { AOrderGetParamExecute(); });
    m_actions.carryOut(u"AReGetOrders"_s, [this] { AReGetOrdersExecute(); });
    m_actions.carryOut(u"AArchiveUpdate"_s, [this] { AArchiveUpdateExecute(); });
    // The note button lives in the grid and reaches this class only as a signal; it is wrapped in
    // platform::guarded with the panel's title, as the actions registered above are.
    connect(&m_grid, &ArchiveOrderGrid::insideNoteClicked, this, [this] {
        platform::guarded(
            &m_panel, [this] { BInsideNoteSaveClick(); }, title());
    });
}

QString ArchiveOrderExchange::title() const
{
    return archiveTitle(m_panel);
}

void ArchiveOrderExchange::start()
{
    // m_window is what the refresh is given and what the parameters dialog edits; it is read here
    // with today's date passed along.
    m_window = osync::readDateWindow(m_archive.policy.settingsFile, QDate::currentDate());
    // Without a storefront nothing is taken; the requests below also check isSet before they send.
    if (m_archive.storefront.isSet()) {
        if (m_archive.policy.archiveResetsChannel)
            m_archive.storefront.takeChannel(&TBServer);
        else
            m_archive.storefront.pointAt(&TBServer);
    }
    // The bar stays hidden until a refresh page starts a LongJob on it.
    PBLoad.hide();
}

void ArchiveOrderExchange::takeChannelBack()
{
    if (!m_archive.storefront.isSet())
        return;
    m_archive.storefront.takeChannel(&TBServer);
}

// The caller has turned the actions off before sending; they are turned back on here whether the
// reply failed or not. Success is an empty error code.
bool ArchiveOrderExchange::requestOk(const QString &errorCode)
{
    m_actions.AButtonEnabelExecute();
    return errorCode.isEmpty();
}

// Asks only when placed orders exist and status changes are pending; otherwise the caller simply
// goes on. Yes returns the upload's own result, No goes on without sending, Cancel returns false
// so the refresh, re-get or close stops.
bool ArchiveOrderExchange::AStatusTestExecute()
{
    const QSqlDatabase &db = m_archive.shop.database;
    if (!archive::hasPlacedOrders(db) || !osync::hasPendingChanges(db))
        return true;
    const platform::Answer answer = platform::Messages::askYesNoCancel(
        &m_panel, u"Были установлены новые статусы для заказов, передать их на сервер?"_s, title());
    if (answer == platform::Answer::Cancel)
        return false;
    if (answer == platform::Answer::Yes)
        return AUpdateStatusExecute();
    return true;
}

bool ArchiveOrderExchange::AUpdateStatusExecute()
{
    const QString lists = osync::statusChangeLists(m_archive.shop.database);
    // A change list beginning with "::" is taken to hold no new status and is refused before any
    // request is made.
    if (lists.startsWith(u"::"_s)) {
        platform::Messages::error(&m_panel, u"Не заданно ни одного нового статуса!"_s, title());
        return false;
    }
    if (!m_archive.storefront.isSet())
        return false;
    m_actions.AButtonDisableExecute();
    const core::channel::Reply reply =
        m_archive.storefront.channel().send(osync::updateOrdersRequest(m_archive.policy, lists));
    if (!requestOk(reply.errorCode))
        return false;
    // Local changes are confirmed only after the server accepted them, so a failed send leaves
    // them pending for the next AStatusTestExecute.
    osync::confirmStatusChanges(m_archive.shop.database);
    platform::Messages::information(&m_panel, u"Обновление статусов заказов выполнено."_s, title());
    m_grid.AOrdersRefreshExecute();
    return true;
}

void ArchiveOrderExchange::ARefreshDataExecute()
{
    if (!m_archive.storefront.isSet())
        return;
    // Read by FormCloseQuery; the scope guard below clears it on every exit, exceptions included.
    m_refreshing = true;
    // The job lives in this frame and the hooks capture it by reference, so they are valid only
    // while runOrderRefresh runs.
    std::optional<platform::LongJob> job;
    osync::RefreshHooks hooks;
    hooks.send = [this](const core::channel::Request &request) {
        return m_archive.storefront.channel().send(request);
    };
    // Runs before each page. Returning false stops the refresh when the program's beforeRefresh
    // refuses, a close was asked for, or the user cancels the status test.
    hooks.pageStarts = [this, &job] {
        if (m_archive.policy.beforeRefresh && !m_archive.policy.beforeRefresh())
            return false;
        if (m_closeAsked || !AStatusTestExecute())
            return false;
        m_actions.AButtonDisableExecute();
        job.emplace(platform::LongJobOptions{.bar = &PBLoad, .userInput = false});
        return true;
    };
    // After each page the bar is released, the actions come back and the grid is reloaded, so
    // loaded pages show as they arrive.
    hooks.pageEnds = [this, &job] {
        job.reset();
        m_actions.AButtonEnabelExecute();
        m_grid.AOrdersRefreshExecute();
    };
    // Relies on pageStarts having made the job; false stops the run when the job says so or a
    // close was asked for.
    hooks.progress = [this, &job](qint64 done, qint64 total) {
        return job->progress(done, total) && !m_closeAsked;
    };
    // A pending close answers no without asking the user.
    hooks.goOn = [this] {
        return !m_closeAsked &&
               platform::Messages::askYesNo(
                   &m_panel,
                   u"Не удалось за одно обращение к серверу загрузить всю информацию. Загружать дальше?"_s,
                   title());
    };
    const auto ended = qScopeGuard([this] {
        m_refreshing = false;
        if (m_closeAsked) {
            // The close asked for while the refresh ran, now that it has stopped.
            m_closeAsked = false;
            // Deferred to the event loop, so the window's close runs after this method has
            // returned and FormCloseQuery sees m_refreshing already false.
            QTimer::singleShot(0, m_panel.window(), &QWidget::close);
        }
    });
    // Success is reported only for a complete run; a stopped or refused run ends silently.
    if (osync::runOrderRefresh(m_archive.shop.database, m_archive.policy, m_window, hooks) ==
        osync::RefreshOutcome::Complete)
        platform::Messages::information(&m_panel, u"Обновление заказов с сервера успешно завершено."_s,
                                        title());
}

void ArchiveOrderExchange::AReGetOrdersExecute()
{
    // Placed orders are about to be wiped, so any pending statuses are settled first.
    if (!AStatusTestExecute())
        return;
    const QSqlDatabase &db = m_archive.shop.database;
    if (archive::hasDrafts(db)) {
        const platform::Answer answer = platform::Messages::askYesNoCancel(
            &m_panel, u"Внимание! У вас есть заказы, не отправленные на сервер! Уничтожить их тоже?"_s,
            title());
        // Cancel returns before anything is cleared; No keeps the drafts and clears only the
        // placed orders.
        if (answer == platform::Answer::Cancel)
            return;
        if (answer == platform::Answer::Yes)
            archive::clearAllDrafts(db);
    }
    archive::clearPlacedOrders(db);
    m_grid.AOrdersRefreshExecute();
    ARefreshDataExecute();
}

void ArchiveOrderExchange::AOrderGetParamExecute()
{
    // Made once and reused; KeptWindow makes it again if it was deleted.
    TFOrdersGetParam *dialog = m_getParam.get([this] { return new TFOrdersGetParam(&m_panel); });
    dialog->setSettings(m_window);
    if (platform::Messages::runModal(dialog) != QDialog::Accepted)
        return;
    // The window is kept and written to the settings file only when the dialog is accepted.
    m_window = dialog->settings();
    osync::writeDateWindow(m_archive.policy.settingsFile, m_window);
}

void ArchiveOrderExchange::AArchiveUpdateExecute()
{
    // The details are brought up to date first. The placed tab uploads statuses; any other tab
    // sends drafts.
    m_grid.followCurrentOrder();
    if (m_grid.currentTab() == archive::PlacedTab)
        AUpdateStatusExecute();
    else
        ASendOrdersExecute();
}

void ArchiveOrderExchange::ASendOrdersExecute()
{
    // Switching to the send tab makes listedOrders below the send list. The list is reloaded only
    // when the tab actually changes.
    m_grid.showTab(archive::SendTab);
    if (m_grid.isEmpty()) {
        platform::Messages::error(&m_panel, u"Нет ни одного заказа на отправку!"_s, title());
        return;
    }
    if (!m_archive.storefront.isSet())
        return;
    const osync::DraftSendHooks hooks{
        .send =
            [this](const core::channel::Request &request) {
                // Each request of the run is wrapped in its own off/on pair.
                m_actions.AButtonDisableExecute();
                const core::channel::Reply reply = m_archive.storefront.channel().send(request);
                m_actions.AButtonEnabelExecute();
                return reply;
            },
        .tell =
            [this](const osync::ApplyMessage &message) {
                if (message.error)
                    platform::Messages::error(&m_panel, message.text, title());
                else
                    platform::Messages::information(&m_panel, message.text, title());
            }};
    bool sent = false;
    try {
        sent = osync::sendDrafts(m_archive.shop.database, m_archive.policy, m_grid.listedOrders(),
                                 QString::fromLatin1(vb::kVersionText), hooks);
    } catch (...) {
        // A send that throws may have applied part of the drafts, so the grid is reloaded before
        // the exception goes on.
        m_grid.AOrdersRefreshExecute();
        throw;
    }
    if (sent)
        m_grid.AOrdersRefreshExecute();
}

void ArchiveOrderExchange::BInsideNoteSaveClick()
{
    const qint64 id = m_grid.currentOrderId();
    // Notes are saved only for a current placed order with a storefront; id 0 means no current
    // row.
    if (m_grid.currentTab() != archive::PlacedTab || id == 0 || !m_archive.storefront.isSet())
        return;
    TFOrderNote *dialog = m_noteDialog.get([this] { return new TFOrderNote(&m_panel); });
    dialog->setNote(m_grid.currentValue(u"inside_note"_s).toString());
    if (platform::Messages::runModal(dialog) != QDialog::Accepted)
        return;
    const QString note = dialog->note();
    m_actions.AButtonDisableExecute();
    const core::channel::Reply reply =
        m_archive.storefront.channel().send(osync::saveOrderNoteRequest(m_archive.policy, id, note));
    if (!requestOk(reply.errorCode))
        return;
    // Stored locally only after the server accepted the note.
    archive::storeInsideNote(m_archive.shop.database, id, note);
    m_grid.AOrdersRefreshExecute();
}

bool ArchiveOrderExchange::FormCloseQuery()
{
    if (m_refreshing) {
        // The refresh stops at its next step (the page under way rolled back,
        // a reply on its way left unwritten), and the window closes then. A
        // reply the storefront is slow to give is not waited for.
        m_closeAsked = true;
        // Returning false here keeps the window open; the refresh's scope guard closes it once the
        // run has stopped.
        m_archive.storefront.channel().cancel();
        return false;
    }
    // A reply on its way must find the window it belongs to.
    if (m_actions.isBusy())
        return false;
    m_archive.storefront.hideLog();
    bool stay = false;
    platform::guarded(
        &m_panel, [&] { stay = !AStatusTestExecute(); }, title());
    // The status test runs guarded; if it throws, stay stays false and the window closes.
    return !stay;
}

} // namespace orders
