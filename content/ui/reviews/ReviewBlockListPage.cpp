/*
 * Builds the black-list tab of the review window: a grid over the local table of blocked
 * addresses, with refresh, add and remove actions on a toolbar, in a context menu and on the
 * grid's keys. Refresh fetches the list from the server into the local table, then reopens the
 * grid. Add runs the TFBlockListAdd dialog, sends the address and refreshes. Remove sends the
 * chosen addresses and deletes their rows locally. openBlockList is the one place the grid's query
 * is opened, and every call to it ends by updating the remove action's enabled state.
 */
#include "content/ui/reviews/ReviewBlockListPage.h"

#include "content/reviews/BlockList.h"
#include "content/ui/reviews/UnitBlockListAdd.h"
#include "core/sql/SqlGridModel.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridLayout.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace cr = content::reviews;
using core::db::GridColumn;

namespace content {

ReviewBlockListPage::ReviewBlockListPage(StorefrontPageContext &shared, QWidget *parent)
    : StorefrontPage(shared, u"TSBlock"_s, parent)
{
    QWidget *page = this;
    auto *layout = new QVBoxLayout(page);
    auto *bar = new QToolBar(page);
    bar->setIconSize(QSize(16, 16));
    layout->addWidget(bar);
    QBlock = new core::db::SqlGridModel(this);
    QBlock->setColumns({
        {.field = u"date_time"_s,
         .title = u"Дата и время блокировски"_s,
         .width = 200,
         .kind = GridColumn::Kind::DateTime},
        {.field = u"ip"_s, .title = u"Блокируемый IP-адрес"_s, .width = 200},
    });
    DBBlock = new core::DataGrid(page);
    DBBlock->setObjectName(u"DBBlock"_s);
    DBBlock->setGridModel(QBlock);
    DBBlock->applyDeclaredColumns();
    DBBlock->setFilterRow(true);
    // The page filters the grid's keys so that R can refresh the list (see eventFilter).
    DBBlock->installEventFilter(this);
    layout->addWidget(DBBlock, 1);

    QAction *refresh = core::makeGridAction(this, u"ABlockListRefresh"_s, u"Обновить данные с сервера"_s,
                                            QStyle::SP_BrowserReload);
    QAction *add = core::makeGridAction(this, u"ABlockListAdd"_s, u"Добавить IP-адрес в черный список"_s,
                                        QStyle::SP_FileDialogNewFolder);
    QAction *remove = core::makeGridAction(this, u"ABlockListRemove"_s,
                                           u"Удалить IP-адрес из черного списка"_s, QStyle::SP_TrashIcon);
    const QList<std::pair<QAction *, void (ReviewBlockListPage::*)()>> runs{
        {refresh, &ReviewBlockListPage::ABlockListRefreshExecute},
        {add, &ReviewBlockListPage::ABlockListAddExecute},
        {remove, &ReviewBlockListPage::ABlockListRemoveExecute},
    };
    for (const auto &[action, run] : runs) {
        // Each action is registered with the page context; eventFilter and updateBlockActions look
        // actions up there by name.
        context().addAction(action);
        // Each run goes through platform::guarded with the owner window, so a failure is reported
        // there.
        connect(action, &QAction::triggered, this,
                [this, run] { platform::guarded(owner(), [this, run] { (this->*run)(); }); });
        bar->addAction(action);
        if (action == refresh)
            bar->addSeparator();
    }
    // The grid's own keys reach the add and remove actions.
    core::routeGridKeys(DBBlock, this, add, remove, nullptr, nullptr);

    auto *menu = new QMenu(DBBlock);
    menu->setObjectName(u"PMBlock"_s);
    menu->addActions({refresh, add, remove});
    DBBlock->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBBlock, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &at) { menu->popup(DBBlock->viewport()->mapToGlobal(at)); });
    connect(DBBlock, &core::DataGrid::currentRowChanged, this, &ReviewBlockListPage::updateBlockActions);
}

void ReviewBlockListPage::load()
{
    openBlockList();
}

void ReviewBlockListPage::clear()
{
    QBlock->clear();
}

void ReviewBlockListPage::loadLayout(const core::WindowLayout &layout)
{
    layout.loadGrid(DBBlock->objectName(), *DBBlock);
}

void ReviewBlockListPage::saveLayout(const core::WindowLayout &layout) const
{
    layout.saveGrid(DBBlock->objectName(), *DBBlock);
}

bool ReviewBlockListPage::eventFilter(QObject *watched, QEvent *event)
{
    // "R" refreshes while the grid itself has the focus, with or without
    // modifiers; typed into the grid's filter row it stays a letter.
    if (event->type() == QEvent::KeyPress && watched == DBBlock && DBBlock->hasFocus() &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_R) {
        // R is consumed when the action exists, even if it is disabled; if the action cannot be
        // found, the key goes on to the base class.
        if (QAction *run = context().action(u"ABlockListRefresh"_s)) {
            if (run->isEnabled())
                run->trigger();
            return true;
        }
    }
    return StorefrontPage::eventFilter(watched, event);
}

void ReviewBlockListPage::openBlockList()
{
    {
        const platform::BusyCursor busy;
        // If opening the query fails, the model is cleared, so the grid shows an empty list and
        // the remove action is disabled.
        if (!platform::guarded(owner(), [&] {
                QBlock->setQuery(shop().database, cr::blockListSql(), {},
                                 QString::fromUtf16(cr::kBlockListKey));
            }))
            QBlock->clear();
    }
    // The first row becomes current so the grid opens on a row rather than on none.
    if (QBlock->rowCount() > 0)
        DBBlock->selection()->setCurrentRow(0);
    updateBlockActions();
}

void ReviewBlockListPage::updateBlockActions()
{
    if (QAction *remove = context().action(u"ABlockListRemove"_s))
        remove->setEnabled(QBlock->isActive() && QBlock->rowCount() > 0);
}

void ReviewBlockListPage::ABlockListRefreshExecute()
{
    // The model is emptied before the exchange; openBlockList opens it again whatever the result.
    QBlock->clear();
    core::channel::Reply reply;
    content::listing::ListingCounts counts;
    // The listing is loaded only if the exchange succeeded; it replaces the rows of comment_block.
    exchange(cr::fetchBlockListRequest(), reply) &&
        context().loadListing(reply, cr::kBlockListSection, u"comment_block",
                              content::listing::LoadMode::Replace, counts);
    // Re-opened also after a failure: the table still holds the earlier list.
    openBlockList();
    // Focus moves to the grid only if this tab is the one shown.
    if (context().isCurrentPage(this))
        DBBlock->setFocus();
}

void ReviewBlockListPage::ABlockListAddExecute()
{
    addToBlockList({});
}

void ReviewBlockListPage::addToBlockList(const QString &address)
{
    // The dialog is made on first use and then reused.
    if (!m_blockAdd)
        m_blockAdd = new TFBlockListAdd(owner());
    m_blockAdd->start(address);
    if (platform::Messages::runModal(m_blockAdd) != QDialog::Accepted)
        return;
    core::channel::Reply reply;
    // A failed exchange ends the add without a message from this method and leaves the list as it
    // is.
    if (!exchange(cr::blockAddressRequest(m_blockAdd->address()), reply))
        return;
    platform::Messages::warning(owner(), u"IP-адрес заблокирован!"_s, title());
    // The list is fetched from the server again, so the grid shows the server's version, including
    // the new address.
    ABlockListRefreshExecute();
}

void ReviewBlockListPage::ABlockListRemoveExecute()
{
    if (!QBlock->isActive() || QBlock->rowCount() == 0)
        return;
    if (!platform::Messages::askYesNo(owner(), u"Действительно разблокировать выбранные IP-адреса?"_s,
                                      title()))
        return;
    QList<qint64> keys = DBBlock->selectedKeys();
    const qint64 current = DBBlock->currentKey();
    // The current row counts as chosen even if it is not in the selection.
    if (current != 0 && !keys.contains(current))
        keys.append(current);
    QList<cr::BlockedRow> rows;
    for (const qint64 key : keys) {
        // Keys no longer found in the model are skipped.
        const int row = QBlock->findKey(key);
        if (row >= 0)
            rows.append({key, QBlock->value(row, u"ip"_s).toString()});
    }
    // unblockData splits the rows into those it can send (sentKeys, with their request text) and
    // the addresses it leaves out.
    const cr::UnblockData data = cr::unblockData(rows);
    if (!data.leftOut.isEmpty())
        platform::Messages::warning(
            owner(),
            u"Адреса с символом \";\" не могут быть переданы серверу и остаются в списке: %1"_s.arg(
                data.leftOut.join(u", "_s)),
            title());
    // If every chosen address was left out, nothing is sent.
    if (data.sentKeys.isEmpty())
        return;
    core::channel::Reply reply;
    if (!exchange(cr::unblockRequest(data.stringData), reply))
        return;
    // The model is cleared before the local rows are removed; openBlockList reopens it whether or
    // not the removal succeeded.
    QBlock->clear();
    const bool removed =
        platform::guarded(owner(), [&] { cr::removeBlockedRows(shop().database, data.sentKeys); });
    if (removed)
        platform::Messages::information(owner(), u"IP-адреса разблокированы!"_s, title());
    openBlockList();
}

} // namespace content
