/*
 * Builds the order file's actions and tool bar and carries out those that change the local
 * archive: status and payment changes with a note, deletion, status resets, storefront links and
 * the KX5 export. The constructor makes one QAction per kActions entry on the panel, wires it
 * through carryOut, and leaves the seven actions that other windows carry out disabled until
 * bindAction supplies a handler. ARefreshButtonExecute recomputes every enabled state from the
 * grid and the policy; AButtonDisableExecute and AButtonEnabelExecute bracket exchanges, and the
 * latter runs that refresh. Every handler reads the shared ArchiveContext for database, policy and
 * storefront, and refreshes the grid after a change.
 */
#include "orders/ui/archive/ArchiveOrderActions.h"

#include "Version.h"
#include "core/channel/ConnectionSettings.h"
#include "core/channel/RequestChannel.h"
#include "orders/archive/ArchiveActions.h"
#include "orders/archive/ArchiveLists.h"
#include "orders/archive/OrdersExport.h"
#include "orders/ui/archive/ArchiveContext.h"
#include "orders/ui/archive/ArchiveOrderGrid.h"
#include "orders/ui/archive/OrderPictures.h"
#include "orders/ui/archive/UnitOrderDialogs.h"
#include "platform/Failure.h"
#include "platform/SaveFile.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orders {
namespace {

// The actions of the tool bar, in its order: name, caption, key, and what
// follows the button (0 nothing, 1 a separator); drop-down only ones are
// placed with their button.
struct ActionSpec
{
    // The action's object name, which is also its key in m_actions and the name every lookup uses.
    const char16_t *name;
    // Becomes the action's text; the tool bar shows icons only, so on a button it serves as the
    // hint.
    const char16_t *caption;
    // Empty for actions without a shortcut.
    QKeySequence key;
};

// This order is the order of creation only; buildToolBar sets the tool bar's own layout.
// AFormDesignOrder and AFormDesignGoods share a caption and appear only in the grids' menus,
// through ordersMenu and goodsMenu.
const ActionSpec kActions[] = {
    {u"ARefreshData", u"Загрузить/обновить заказы с сервера", QKeySequence(Qt::CTRL | Qt::Key_R)},
    {u"AOrderGetParam", u"Параметры получения заказов с сервера", {}},
    {u"AReGetOrders", u"Очистить и загрузить все заказы заново", {}},
    {u"AArchiveUpdate", u"Отправить данные на сервер", QKeySequence(Qt::CTRL | Qt::Key_S)},
    {u"ANewOrder", u"Создать новый заказ", QKeySequence(Qt::Key_Insert)},
    {u"ACopyOrder", u"Редактировать заказ", QKeySequence(Qt::Key_F4)},
    {u"ANewCopyOrder", u"Создать новый заказ на основе текущего", QKeySequence(Qt::Key_F5)},
    {u"ASetStatusDel", u"Удалить заказ", QKeySequence(Qt::Key_Delete)},
    {u"ASetStatusAccept", u"Назначить статус \"Принят к выполнению\"", QKeySequence(Qt::CTRL | Qt::Key_F1)},
    {u"ASetStatusDelivery", u"Назначить статус \"В процессе доставки\"", QKeySequence(Qt::CTRL | Qt::Key_F2)},
    {u"ASetStatusExecuted", u"Назначить статус \"Выполнен\"", QKeySequence(Qt::CTRL | Qt::Key_F3)},
    {u"ASetStatusNil", u"Назначить статус \"Аннулирован\"", QKeySequence(Qt::CTRL | Qt::Key_F4)},
    {u"ASetPaymentAccept", u"Назначить статус \"Оплата принята\"", QKeySequence(Qt::CTRL | Qt::Key_F5)},
    {u"ASetPaymentNil", u"Назначить статус \"Оплата не принята\"", QKeySequence(Qt::CTRL | Qt::Key_F6)},
    {u"AResetStatus", u"Вернуть исходные статусы текущего заказа", QKeySequence(Qt::Key_F9)},
    {u"AResetStatusAll", u"Вернуть исходные статусы всех заказов", QKeySequence(Qt::SHIFT | Qt::Key_F9)},
    {u"AOrderSearch", u"Поиск заказов", QKeySequence(Qt::CTRL | Qt::Key_F)},
    {u"AReportOrderSys", u"Служебный отчет о выбранном заказе", {}},
    {u"AEditReportSys", u"Редактировать макет служебного отчета", {}},
    {u"AReportSelectOrders", u"Совокупный отчет найденных заказов", QKeySequence(Qt::Key_F10)},
    {u"AOrderDublicate", u"Создать копию заказа в интернет-магазине", QKeySequence(Qt::CTRL | Qt::Key_F9)},
    {u"AInvoiceOrder", u"Показать счет заказа", QKeySequence(Qt::Key_F8)},
    {u"AExportXML", u"Экспортировать заказы в формате KX5", QKeySequence(Qt::Key_F7)},
    {u"AFormDesignOrder", u"Видимость столбцов", {}},
    {u"AFormDesignGoods", u"Видимость столбцов", {}},
};

// The actions this panel carries out itself; the others wait for their binding.
const QStringList kOwnActions{
    u"BClose"_s,           u"ARefreshData"_s,       u"AOrderGetParam"_s,
    u"AReGetOrders"_s,     u"AArchiveUpdate"_s,     u"ASetStatusDel"_s,
    u"ASetStatusAccept"_s, u"ASetStatusDelivery"_s, u"ASetStatusExecuted"_s,
    u"ASetStatusNil"_s,    u"ASetPaymentAccept"_s,  u"ASetPaymentNil"_s,
    u"AResetStatus"_s,     u"AResetStatusAll"_s,    u"AOrderDublicate"_s,
    u"AInvoiceOrder"_s,    u"AExportXML"_s,
};

} // namespace

// As a QObject child of the panel this object is deleted with it; m_panel, m_archive and m_grid
// are references that must outlive it.
ArchiveOrderActions::ArchiveOrderActions(QWidget &panel, const ArchiveContext &archive,
                                         ArchiveOrderGrid &grid, QToolBar &toolBar)
    : QObject(&panel), m_panel(panel), m_archive(archive), m_grid(grid)
{
    for (const ActionSpec &spec : kActions) {
        auto *action = new QAction(QString::fromUtf16(spec.caption), &m_panel);
        action->setObjectName(QString::fromUtf16(spec.name));
        action->setShortcut(spec.key);
        // Each action is added to the panel with this context, so its shortcut fires anywhere
        // inside the panel but not in other windows.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_panel.addAction(action);
        // Every later lookup goes by object name, so a name absent from kActions gives a null
        // action from value().
        m_actions.insert(action->objectName(), action);
    }
    // The codes passed here follow the grid's captions: status 1 accepted, 2 in delivery, 3
    // executed, 4 annulled; payment 2 accepted, 1 not accepted.
    carryOut(u"ASetStatusDel"_s, [this] { ASetStatusDelExecute(); });
    carryOut(u"ASetStatusAccept"_s, [this] { ASetStatusExecute(1); });
    carryOut(u"ASetStatusDelivery"_s, [this] { ASetStatusExecute(2); });
    carryOut(u"ASetStatusExecuted"_s, [this] { ASetStatusExecute(3); });
    carryOut(u"ASetStatusNil"_s, [this] { ASetStatusExecute(4); });
    carryOut(u"ASetPaymentAccept"_s, [this] { ASetPaymentExecute(2); });
    carryOut(u"ASetPaymentNil"_s, [this] { ASetPaymentExecute(1); });
    carryOut(u"AResetStatus"_s, [this] { AResetStatusExecute(); });
    carryOut(u"AResetStatusAll"_s, [this] { AResetStatusAllExecute(); });
    carryOut(u"AInvoiceOrder"_s, [this] { AInvoiceOrderExecute(); });
    carryOut(u"AOrderDublicate"_s, [this] { AOrderDublicateExecute(); });
    carryOut(u"AExportXML"_s, [this] { AExportXMLExecute(); });
    carryOut(u"AFormDesignOrder"_s, [this] { m_grid.editOrderColumns(); });
    carryOut(u"AFormDesignGoods"_s, [this] { m_grid.editGoodsColumns(); });
    // Actions carried out by other windows: each forwards to the handler bindAction stored under
    // its name, does nothing when there is none, and starts disabled.
    for (const QString &name : {u"ANewOrder"_s, u"ACopyOrder"_s, u"ANewCopyOrder"_s, u"AOrderSearch"_s,
                                u"AReportOrderSys"_s, u"AEditReportSys"_s, u"AReportSelectOrders"_s}) {
        carryOut(name, [this, name] {
            // The handler is looked up at each trigger, so a binding made after construction still
            // takes effect.
            if (const auto handler = m_bound.value(name))
                handler();
        });
        // It stays off until ARefreshButtonExecute turns it on, which happens only once its name
        // is bound.
        m_actions.value(name)->setEnabled(false);
    }
    // The tool bar is built last because it looks up every action by name.
    buildToolBar(toolBar);
}

// Connects the named action's trigger to the work, with this object as context, so the connection
// ends when the object is deleted.
void ArchiveOrderActions::carryOut(const QString &name, std::function<void()> work)
{
    connect(m_actions.value(name), &QAction::triggered, this, [this, name, work = std::move(work)] {
        // The enabled state is checked again at trigger time, so the work never runs while the
        // action is off.
        if (!m_actions.value(name)->isEnabled())
            return;
        // The work runs through platform::guarded with the panel and the order file's title.
        platform::guarded(&m_panel, work, archiveTitle(m_panel));
    });
}

// Lays out the buttons in groups split by separators, then gives each action on the bar a picture
// and sets the bar to icons only.
void ArchiveOrderActions::buildToolBar(QToolBar &toolBar)
{
    // The tool bar: a button with a drop-down where the design has one.
    auto withMenu = [this, &toolBar](const QString &name, const QStringList &items) {
        auto *button = new QToolButton(&toolBar);
        // The button's name is the action's name with its leading "A" replaced by "TB", e.g.
        // ARefreshData gives TBRefreshData.
        button->setObjectName(u"TB"_s + name.mid(1));
        button->setDefaultAction(m_actions.value(name));
        auto *menu = new QMenu(button);
        for (const QString &item : items) {
            // An empty item name marks a separator in the drop-down.
            if (item.isEmpty())
                menu->addSeparator();
            else
                menu->addAction(m_actions.value(item));
        }
        button->setMenu(menu);
        // In this mode a click on the button runs its own action, and only the arrow opens the
        // drop-down.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        toolBar.addWidget(button);
        // The drop-down stays open to its items while any of them can run
        // (the service report's template editor needs no order), though the
        // button's own action is off; a click on the button then opens the
        // drop-down, where its own item shows greyed beside those that run,
        // rather than doing nothing. The button has followed its action by
        // the time `changed` arrives.
        QAction *own = m_actions.value(name);
        for (QAction *item : menu->actions()) {
            // Every change of any item, its enabled state included, re-evaluates the button.
            connect(item, &QAction::changed, button, [button, menu, own] {
                const QList<QAction *> items = menu->actions();
                // Example: with AReportOrderSys off and AEditReportSys on, the button stays
                // enabled and switches to InstantPopup, so a click opens the drop-down.
                button->setEnabled(std::any_of(items.cbegin(), items.cend(), [](const QAction *action) {
                    return !action->isSeparator() && action->isEnabled();
                }));
                button->setPopupMode(own->isEnabled() ? QToolButton::MenuButtonPopup
                                                      : QToolButton::InstantPopup);
            });
        }
    };
    auto plain = [this, &toolBar](const QString &name) { toolBar.addAction(m_actions.value(name)); };
    // The empty QString puts a separator between AOrderGetParam and AReGetOrders.
    withMenu(u"ARefreshData"_s, {u"ARefreshData"_s, u"AOrderGetParam"_s, QString(), u"AReGetOrders"_s});
    plain(u"AArchiveUpdate"_s);
    toolBar.addSeparator();
    for (const QString &name : {u"ANewOrder"_s, u"ACopyOrder"_s, u"ANewCopyOrder"_s, u"ASetStatusDel"_s})
        plain(name);
    toolBar.addSeparator();
    for (const QString &name :
         {u"ASetStatusAccept"_s, u"ASetStatusDelivery"_s, u"ASetStatusExecuted"_s, u"ASetStatusNil"_s})
        plain(name);
    toolBar.addSeparator();
    plain(u"ASetPaymentAccept"_s);
    plain(u"ASetPaymentNil"_s);
    withMenu(u"AResetStatus"_s, {u"AResetStatus"_s, u"AResetStatusAll"_s});
    toolBar.addSeparator();
    plain(u"AOrderSearch"_s);
    toolBar.addSeparator();
    withMenu(u"AReportOrderSys"_s, {u"AReportOrderSys"_s, u"AEditReportSys"_s});
    plain(u"AReportSelectOrders"_s);
    toolBar.addSeparator();
    plain(u"AOrderDublicate"_s);
    plain(u"AInvoiceOrder"_s);
    toolBar.addSeparator();
    plain(u"AExportXML"_s);
    // The captions are long: the buttons show pictures, the captions as hints.
    const auto statuses = orders::orderStatusPictures();
    const auto payments = orders::orderPaymentPictures();
    QStyle *look = m_panel.style();
    const QHash<QString, QIcon> pictures{
        {u"ARefreshData"_s, look->standardIcon(QStyle::SP_BrowserReload)},
        {u"AOrderGetParam"_s, look->standardIcon(QStyle::SP_FileDialogInfoView)},
        {u"AReGetOrders"_s, look->standardIcon(QStyle::SP_DialogResetButton)},
        {u"AArchiveUpdate"_s, look->standardIcon(QStyle::SP_ArrowUp)},
        {u"ANewOrder"_s, look->standardIcon(QStyle::SP_FileIcon)},
        {u"ACopyOrder"_s, look->standardIcon(QStyle::SP_FileDialogDetailedView)},
        {u"ANewCopyOrder"_s, look->standardIcon(QStyle::SP_FileDialogNewFolder)},
        {u"ASetStatusDel"_s, statuses.value(5)},
        {u"ASetStatusAccept"_s, statuses.value(1)},
        {u"ASetStatusDelivery"_s, statuses.value(2)},
        {u"ASetStatusExecuted"_s, statuses.value(3)},
        {u"ASetStatusNil"_s, statuses.value(4)},
        {u"ASetPaymentAccept"_s, payments.value(2)},
        {u"ASetPaymentNil"_s, payments.value(1)},
        {u"AResetStatus"_s, look->standardIcon(QStyle::SP_ArrowBack)},
        {u"AResetStatusAll"_s, look->standardIcon(QStyle::SP_MediaSkipBackward)},
        {u"AOrderSearch"_s, look->standardIcon(QStyle::SP_FileDialogContentsView)},
        {u"AReportOrderSys"_s, look->standardIcon(QStyle::SP_FileDialogListView)},
        {u"AEditReportSys"_s, look->standardIcon(QStyle::SP_DialogOpenButton)},
        {u"AReportSelectOrders"_s, look->standardIcon(QStyle::SP_DirIcon)},
        {u"AOrderDublicate"_s, look->standardIcon(QStyle::SP_DialogApplyButton)},
        {u"AInvoiceOrder"_s, look->standardIcon(QStyle::SP_ComputerIcon)},
        {u"AExportXML"_s, look->standardIcon(QStyle::SP_DialogSaveButton)},
    };
    // AFormDesignOrder and AFormDesignGoods are not in the table and get no picture.
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
        m_actions.value(it.key())->setIcon(it.value());
    toolBar.setToolButtonStyle(Qt::ToolButtonIconOnly);
}

// The close button and the progress bar come from the panel's footer. They must be set before
// applyPolicy, ARefreshButtonExecute, the disable and enable calls or the export dereference them.
void ArchiveOrderActions::setFooter(QPushButton *close, QProgressBar *bar)
{
    BClose = close;
    PBLoad = bar;
}

// The close button shows only when the policy asks for it; an empty aggregateReportCaption keeps
// the aggregate report's default caption.
void ArchiveOrderActions::applyPolicy()
{
    BClose->setVisible(m_archive.policy.archiveCloseButton);
    if (!m_archive.policy.aggregateReportCaption.isEmpty())
        m_actions.value(u"AReportSelectOrders"_s)->setText(m_archive.policy.aggregateReportCaption);
}

// A later call for the same name replaces the handler; the action's enabled state changes only at
// the next ARefreshButtonExecute.
void ArchiveOrderActions::bindAction(const QString &name, std::function<void()> handler)
{
    m_bound.insert(name, std::move(handler));
}

// Each empty name gives a null entry, marking a separator between the menu's groups.
QList<QAction *> ArchiveOrderActions::ordersMenu() const
{
    QList<QAction *> menu;
    for (const QString &name : {u"ANewOrder"_s,
                                u"ACopyOrder"_s,
                                u"ANewCopyOrder"_s,
                                u"ASetStatusDel"_s,
                                QString(),
                                u"ASetStatusAccept"_s,
                                u"ASetStatusDelivery"_s,
                                u"ASetStatusExecuted"_s,
                                u"ASetStatusNil"_s,
                                QString(),
                                u"ASetPaymentAccept"_s,
                                u"ASetPaymentNil"_s,
                                QString(),
                                u"AResetStatus"_s,
                                u"AResetStatusAll"_s,
                                QString(),
                                u"AReportOrderSys"_s,
                                u"AOrderDublicate"_s,
                                u"AInvoiceOrder"_s,
                                QString(),
                                u"AFormDesignOrder"_s})
        menu.append(name.isEmpty() ? nullptr : m_actions.value(name));
    return menu;
}

QList<QAction *> ArchiveOrderActions::goodsMenu() const
{
    return {m_actions.value(u"AFormDesignGoods"_s)};
}

// Returns at once during an exchange, so the state that AButtonDisableExecute set holds until
// AButtonEnabelExecute clears m_busy.
void ArchiveOrderActions::ARefreshButtonExecute()
{
    if (m_busy)
        return;
    archive::ListState state;
    state.tab = m_grid.currentTab();
    state.empty = m_grid.isEmpty();
    state.selectedCount = m_grid.selectedCount();
    // status_was is read on the placed tab only; every other tab passes 0.
    state.currentStatusWas =
        state.tab == archive::PlacedTab ? m_grid.currentValue(u"status_was"_s).toInt() : 0;
    QHash<QString, bool> states = archive::archiveActionStates(state);
    // A policy that forbids deleting placed orders overrides the state archiveActionStates
    // returned.
    if (!m_archive.policy.archiveDeletesPlaced && state.tab == archive::PlacedTab)
        states.insert(u"ASetStatusDel"_s, false);
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        // An action is enabled only when its state allows it and something carries it out: this
        // panel itself or a bound handler. For example, ANewOrder with a true state but no binding
        // stays off.
        const bool own = kOwnActions.contains(it.key()) || m_bound.contains(it.key());
        // BClose is a push button, not an entry of m_actions, so it is set apart; state names with
        // no action are skipped.
        if (it.key() == u"BClose"_s)
            BClose->setEnabled(it.value());
        else if (QAction *action = m_actions.value(it.key()))
            action->setEnabled(it.value() && own);
    }
    // The template editor depends only on its binding, never on the list state.
    m_actions.value(u"AEditReportSys"_s)->setEnabled(m_bound.contains(u"AEditReportSys"_s));
    // Actions that need no order: an exchange turned them off with the rest.
    for (const QString &name :
         {u"AOrderGetParam"_s, u"AReGetOrders"_s, u"AFormDesignOrder"_s, u"AFormDesignGoods"_s})
        m_actions.value(name)->setEnabled(true);
    // The note can be edited only on the placed tab with at least one order listed.
    m_grid.setNoteEditable(state.tab == archive::PlacedTab && !state.empty);
}

// m_busy is set first so that no refresh during the exchange turns actions back on; every action
// goes off, including those that need no order.
void ArchiveOrderActions::AButtonDisableExecute()
{
    m_busy = true;
    BClose->setEnabled(false);
    for (QAction *action : std::as_const(m_actions))
        action->setEnabled(false);
    m_grid.setNoteEditable(false);
    m_grid.setTabsEnabled(false);
}

// m_busy must be cleared before the refresh, or ARefreshButtonExecute would return at once.
void ArchiveOrderActions::AButtonEnabelExecute()
{
    m_busy = false;
    m_grid.setTabsEnabled(true);
    BClose->setEnabled(true);
    ARefreshButtonExecute();
}

// Without a policy check every change is allowed; otherwise a non-empty refusal is shown and
// blocks the change.
bool ArchiveOrderActions::ordersMayChange(const QList<qint64> &ids)
{
    if (!m_archive.policy.mayChangeOrders)
        return true;
    const QString refusal = m_archive.policy.mayChangeOrders(m_archive.shop.database, ids);
    if (refusal.isEmpty())
        return true;
    platform::Messages::error(&m_panel, refusal, archiveTitle(m_panel));
    return false;
}

QList<qint64> ArchiveOrderActions::confirmedNoteChange()
{
    // Only the placed tab qualifies, and only when selectCurrentWhenNone succeeds; an empty result
    // tells the caller to stop.
    if (m_grid.currentTab() != archive::PlacedTab || !m_grid.selectCurrentWhenNone())
        return {};
    const QList<qint64> ids = m_grid.selectedOrders();
    if (!ordersMayChange(ids))
        return {};
    // The note dialog is made on first use and kept in m_sendNote; it opens with the current
    // order's note, even when several orders are selected.
    TFOrderSendNote *sendNote = m_sendNote.get([this] { return new TFOrderSendNote(&m_panel); });
    const archive::SendNote current =
        archive::orderSendNote(m_archive.shop.database, m_grid.currentOrderId());
    sendNote->setNote(current.text, current.email);
    if (platform::Messages::runModal(sendNote) != QDialog::Accepted)
        return {};
    // The confirmed text and e-mail are kept in members, and the caller passes them with the
    // change.
    SendNoteText = sendNote->noteText();
    SendNoteEmail = sendNote->noteEmail();
    return ids;
}

void ArchiveOrderActions::ASetStatusExecute(int status)
{
    const QList<qint64> ids = confirmedNoteChange();
    if (ids.isEmpty())
        return;
    // A status of 0 or less writes nothing but still refreshes the grid.
    if (status > 0)
        archive::setOrderStatus(m_archive.shop.database, ids, status, {SendNoteText, SendNoteEmail});
    m_grid.AOrdersRefreshExecute();
}

void ArchiveOrderActions::ASetPaymentExecute(int payment)
{
    const QList<qint64> ids = confirmedNoteChange();
    if (ids.isEmpty())
        return;
    archive::setOrderPayment(m_archive.shop.database, ids, payment, {SendNoteText, SendNoteEmail});
    m_grid.AOrdersRefreshExecute();
}

void ArchiveOrderActions::ASetStatusDelExecute()
{
    if (!m_grid.selectCurrentWhenNone())
        return;
    const QList<qint64> ids = m_grid.selectedOrders();
    // Placed orders go to markOrdersDeleted without a question; drafts go to deleteDrafts only
    // after the user says yes.
    if (m_grid.currentTab() == archive::PlacedTab) {
        if (!m_archive.policy.archiveDeletesPlaced) {
            // With deletion of placed orders forbidden, the grid is only refreshed.
            m_grid.AOrdersRefreshExecute();
            return;
        }
        if (!ordersMayChange(ids))
            return;
        archive::markOrdersDeleted(m_archive.shop.database, ids);
    } else {
        if (!platform::Messages::askYesNo(&m_panel, u"Действительно хотите удалить выбранные заказы?"_s,
                                          archiveTitle(m_panel)))
            return;
        archive::deleteDrafts(m_archive.shop.database, ids);
    }
    m_grid.AOrdersRefreshExecute();
}

void ArchiveOrderActions::AResetStatusExecute()
{
    // Resets the selected placed orders, or the current order when none is selected.
    if (m_grid.currentTab() != archive::PlacedTab || !m_grid.selectCurrentWhenNone())
        return;
    archive::resetOrderStatus(m_archive.shop.database, m_grid.selectedOrders());
    m_grid.AOrdersRefreshExecute();
}

void ArchiveOrderActions::AResetStatusAllExecute()
{
    // Covers every order, with no check of tab or selection.
    archive::resetAllOrderStatus(m_archive.shop.database);
    m_grid.AOrdersRefreshExecute();
}

// Opens the current placed order's invoice or its storefront copy page in the browser, from the
// connection's address, the order id and the order's sid.
void ArchiveOrderActions::openLink(bool invoice)
{
    const qint64 id = m_grid.currentOrderId();
    if (m_grid.currentTab() != archive::PlacedTab || id == 0)
        return;
    // The page opens in the user's browser, which keeps it in its history: the
    // address alone, a user name or password typed into it stays here.
    const QString address =
        m_archive.storefront.isSet()
            ? core::channel::addressWithoutCredentials(m_archive.storefront.channel().connection().url)
            : QString();
    const QString sid = archive::orderSid(m_archive.shop.database, id);
    const QUrl url =
        invoice ? archive::invoiceUrl(address, id, sid) : archive::storefrontCopyUrl(address, id, sid);
    if (url.isEmpty()) {
        platform::Messages::error(
            &m_panel, u"Адрес магазина в параметрах соединения должен начинаться с http:// или https://."_s,
            archiveTitle(m_panel));
        return;
    }
    platform::openAddress(url);
}

void ArchiveOrderActions::AInvoiceOrderExecute()
{
    openLink(true);
}

void ArchiveOrderActions::AOrderDublicateExecute()
{
    openLink(false);
}

void ArchiveOrderActions::AExportXMLExecute()
{
    // The export needs the placed tab with at least one order listed.
    if (m_grid.currentTab() != archive::PlacedTab || m_grid.isEmpty())
        return;
    const QString file = platform::Messages::saveFileName(&m_panel, u"Имя файла экспорта данных"_s,
                                                          archive::exportFileName(QDate::currentDate()),
                                                          u"*.xml|*.xml"_s, u"xml"_s);
    if (file.isEmpty())
        return;
    // An existing file is overwritten only after the user agrees.
    if (QFileInfo::exists(file) &&
        !platform::Messages::askYesNo(&m_panel, u"Файл с таким именем уже существует перезаписать?"_s,
                                      archiveTitle(m_panel)))
        return;
    // The orders exported are those the grid lists, taken through its SQL and bound values and
    // keyed by the id field.
    const reports::ReportSource listed = m_grid.reportSource();
    QByteArray bytes;
    {
        // The job reports progress on the footer bar, with userInput off; it ends at the closing
        // brace, before the file is written.
        platform::LongJob job({.bar = PBLoad, .userInput = false});
        // The producer text joins the program's version text and build number, as "Korvex Shop v"
        // + version + "." + build.
        bytes = archive::exportOrdersKx5(m_archive.shop.database,
                                         {listed.listedSql, listed.listedValues, u"id"_s},
                                         u"Korvex Shop v"_s + QString::fromLatin1(vb::kVersionText) + u'.' +
                                             QString::number(vb::kBuildNumber),
                                         QDateTime::currentDateTime(), job.reporter());
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile out(file);
    // A short write fails too; the message carries the file's error string.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !platform::commitSaveFile(out))
        throw platform::Failure(u"Не удается записать файл "_s + file + u": "_s + out.errorString());
    m_grid.selectFirstOrder();
    platform::Messages::information(&m_panel, u"Экспорт данных завершен!"_s, archiveTitle(m_panel));
}

} // namespace orders
