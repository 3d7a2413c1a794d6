// The order file's exchanges with the storefront: the order refresh (a run
// of orders/sync/OrderRefresh.h with the window's hooks), sending drafts and
// status changes, the internal note, and the closing check for unsent
// statuses.
#include "orders/ui/archive/UnitArchiveOrders.h"

#include "Version.h"
#include "core/channel/RequestChannel.h"
#include "core/sql/SqlGridModel.h"
#include "orders/archive/ArchiveLists.h"
#include "orders/sync/ApplyDrafts.h"
#include "orders/sync/OrderRefresh.h"
#include "orders/sync/StatusChanges.h"
#include "orders/ui/archive/UnitOrderDialogs.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QScopeGuard>
#include <QTabBar>
#include <QTimer>

using namespace Qt::StringLiterals;
namespace archive = orders::archive;
namespace osync = orders::sync;

// Re-enables the view whatever the outcome, ending the busy state its callers set before sending;
// an empty error code counts as success.
bool ArchiveOrdersView::requestOk(const QString &errorCode)
{
    AButtonEnabelExecute();
    return errorCode.isEmpty();
}

// Returns false only when the user cancels or the chosen sending fails; with no placed orders,
// nothing pending, or on No, the changes stay local and the caller goes on.
bool ArchiveOrdersView::AStatusTestExecute()
{
    if (!archive::hasPlacedOrders(m_shop.database) || !osync::hasPendingChanges(m_shop.database))
        return true;
    const platform::Answer answer = platform::Messages::askYesNoCancel(
        this, u"Были установлены новые статусы для заказов, передать их на сервер?"_s, title());
    if (answer == platform::Answer::Cancel)
        return false;
    if (answer == platform::Answer::Yes)
        return AUpdateStatusExecute();
    return true;
}

bool ArchiveOrdersView::AUpdateStatusExecute()
{
    const QString lists = osync::statusChangeLists(m_shop.database);
    // A list text starting with "::" is taken to mean there are no new statuses.
    if (lists.startsWith(u"::"_s)) {
        platform::Messages::error(this, u"Не заданно ни одного нового статуса!"_s, title());
        return false;
    }
    if (!m_storefront.isSet())
        return false;
    AButtonDisableExecute();
    const core::channel::Reply reply = m_storefront.channel().send(osync::updateOrdersRequest(m_policy, lists));
    if (!requestOk(reply.errorCode))
        return false;
    // Confirmation follows only a successful reply, so statuses whose send failed stay pending for
    // the next attempt.
    osync::confirmStatusChanges(m_shop.database);
    platform::Messages::information(this, u"Обновление статусов заказов выполнено."_s, title());
    AOrdersRefreshExecute();
    return true;
}

// Runs runOrderRefresh with this view's hooks: each page start may run the policy's beforeRefresh,
// asks about unsent statuses, disables the view and starts a progress job; each page end drops the
// job, re-enables and reloads the list.
void ArchiveOrdersView::ARefreshDataExecute()
{
    if (!m_storefront.isSet())
        return;
    m_refreshing = true;
    std::optional<platform::LongJob> job;
    osync::RefreshHooks hooks;
    hooks.send = [this](const core::channel::Request &request) { return m_storefront.channel().send(request); };
    hooks.pageStarts = [this, &job] {
        if (m_policy.beforeRefresh)
            m_policy.beforeRefresh();
        if (m_closeAsked || !AStatusTestExecute())
            return false;
        AButtonDisableExecute();
        job.emplace(platform::LongJobOptions{.bar = PBLoad, .userInput = false});
        return true;
    };
    hooks.pageEnds = [this, &job] {
        job.reset();
        AButtonEnabelExecute();
        AOrdersRefreshExecute();
    };
    // This assumes a page is under way, with the job emplaced by pageStarts; returning false stops
    // the refresh, also once a close is asked.
    hooks.progress = [this, &job](qint64 done, qint64 total) { return job->progress(done, total) && !m_closeAsked; };
    // Asked when one request did not bring everything; a pending close answers no without asking.
    hooks.goOn = [this] {
        return !m_closeAsked &&
               platform::Messages::askYesNo(
                   this, u"Не удалось за одно обращение к серверу загрузить всю информацию. Загружать дальше?"_s,
                   title());
    };
    // The guard runs however runOrderRefresh ends, including by an exception. The close is posted
    // to the event loop so it happens after this call unwinds, when FormCloseQuery sees
    // m_refreshing cleared.
    const auto ended = qScopeGuard([this] {
        m_refreshing = false;
        if (m_closeAsked) {
            // The close asked for while the refresh ran, now that it has stopped.
            m_closeAsked = false;
            QTimer::singleShot(0, window(), &QWidget::close);
        }
    });
    if (osync::runOrderRefresh(m_shop.database, m_policy, m_window, hooks) == osync::RefreshOutcome::Complete)
        platform::Messages::information(this, u"Обновление заказов с сервера успешно завершено."_s, title());
}

// Cancel at either question stops; on the drafts question Yes clears drafts too and No keeps them.
// Placed orders are always cleared before the full refresh.
void ArchiveOrdersView::AReGetOrdersExecute()
{
    if (!AStatusTestExecute())
        return;
    if (archive::hasDrafts(m_shop.database)) {
        const platform::Answer answer = platform::Messages::askYesNoCancel(
            this, u"Внимание! У вас есть заказы, не отправленные на сервер! Уничтожить их тоже?"_s, title());
        if (answer == platform::Answer::Cancel)
            return;
        if (answer == platform::Answer::Yes)
            archive::clearAllDrafts(m_shop.database);
    }
    archive::clearPlacedOrders(m_shop.database);
    AOrdersRefreshExecute();
    ARefreshDataExecute();
}

// The dialog is created once; only an accepted dialog replaces m_window and writes it to the
// settings file.
void ArchiveOrdersView::AOrderGetParamExecute()
{
    if (!m_getParam)
        m_getParam = new TFOrdersGetParam(this);
    m_getParam->setSettings(m_window);
    if (platform::Messages::runModal(m_getParam) != QDialog::Accepted)
        return;
    m_window = m_getParam->settings();
    osync::writeDateWindow(m_policy.settingsFile, m_window);
}

// On the placed tab this sends status changes, elsewhere the drafts.
void ArchiveOrdersView::AArchiveUpdateExecute()
{
    loadDetails();
    ARefreshButtonExecute();
    if (TCOrders->currentIndex() == archive::PlacedTab)
        AUpdateStatusExecute();
    else
        ASendOrdersExecute();
}

void ArchiveOrdersView::ASendOrdersExecute()
{
    // The row check and the keys passed below read QOrders after the switch to the send tab.
    if (TCOrders->currentIndex() != archive::SendTab)
        TCOrders->setCurrentIndex(archive::SendTab);
    if (QOrders->rowCount() == 0) {
        platform::Messages::error(this, u"Нет ни одного заказа на отправку!"_s, title());
        return;
    }
    if (!m_storefront.isSet())
        return;
    const osync::DraftSendHooks hooks{
        .send =
            [this](const core::channel::Request &request) {
                // Each request holds the view disabled only while it is under way.
                AButtonDisableExecute();
                const core::channel::Reply reply = m_storefront.channel().send(request);
                AButtonEnabelExecute();
                return reply;
            },
        .tell =
            [this](const osync::ApplyMessage &message) {
                if (message.error)
                    platform::Messages::error(this, message.text, title());
                else
                    platform::Messages::information(this, message.text, title());
            }};
    bool sent = false;
    try {
        sent = osync::sendDrafts(m_shop.database, m_policy, QOrders->keys(), QString::fromLatin1(vb::kVersionText),
                                 hooks);
    } catch (...) {
        // The list is reloaded to show whatever sendDrafts changed before failing, and the error
        // goes on to the caller.
        AOrdersRefreshExecute();
        throw;
    }
    if (sent)
        AOrdersRefreshExecute();
}

// The note is sent to the storefront first and stored locally only after a successful reply; the
// dialog is prefilled from the current row's inside_note.
void ArchiveOrdersView::BInsideNoteSaveClick()
{
    if (TCOrders->currentIndex() != archive::PlacedTab || QOrders->rowCount() == 0 || DBOrders->currentRow() < 0 ||
        !m_storefront.isSet())
        return;
    if (!m_noteDialog)
        m_noteDialog = new TFOrderNote(this);
    const qint64 id = DBOrders->currentKey();
    m_noteDialog->setNote(QOrders->value(DBOrders->currentRow(), u"inside_note"_s).toString());
    if (platform::Messages::runModal(m_noteDialog) != QDialog::Accepted)
        return;
    const QString note = m_noteDialog->note();
    AButtonDisableExecute();
    const core::channel::Reply reply = m_storefront.channel().send(osync::saveOrderNoteRequest(m_policy, id, note));
    if (!requestOk(reply.errorCode))
        return;
    archive::storeInsideNote(m_shop.database, id, note);
    AOrdersRefreshExecute();
}

// Returns true to allow closing; a busy request refuses it, and otherwise closing waits on the
// unsent-status question, where Cancel keeps the window open.
bool ArchiveOrdersView::FormCloseQuery()
{
    if (m_refreshing) {
        // The refresh stops at its next step (the page under way rolled back,
        // a reply on its way left unwritten), and the window closes then. A
        // reply the storefront is slow to give is not waited for.
        m_closeAsked = true;
        m_storefront.channel().cancel();
        return false;
    }
    // A reply on its way must find the window it belongs to.
    if (m_busy)
        return false;
    m_storefront.hideLog();
    bool stay = false;
    platform::guarded(this, [&] { stay = !AStatusTestExecute(); }, title());
    return !stay;
}
