// The order file's actions: the tool bar and the enabling rules, and the
// actions that change the orders held here (statuses, payment, deletion,
// their reset), open the storefront's pages of an order or export the list.
#include "orders/ui/archive/UnitArchiveOrders.h"

#include "Version.h"
#include "core/channel/RequestChannel.h"
#include "core/sql/SqlGridModel.h"
#include "core/widgets/DataGrid.h"
#include "orders/archive/ArchiveLists.h"
#include "orders/archive/OrdersExport.h"
#include "orders/ui/archive/OrderPictures.h"
#include "orders/ui/archive/UnitOrderDialogs.h"
#include "platform/Failure.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;
namespace archive = orders::archive;

namespace {

// The actions of the tool bar, in its order: name, caption, key, and what
// follows the button (0 nothing, 1 a separator); drop-down only ones are
// placed with their button.
struct ActionSpec
{
    // Object name given to the QAction; it is the key of m_actions and the name matched against
    // kOwnActions, m_bound and the enabling rules.
    const char16_t *name;
    const char16_t *caption;
    QKeySequence key;
};

// buildActions creates one action per entry, in this order; every name looked up later in
// m_actions must appear here, since those lookups are dereferenced without a check.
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
    u"BClose"_s,          u"ARefreshData"_s,      u"AOrderGetParam"_s,     u"AReGetOrders"_s,
    u"AArchiveUpdate"_s,  u"ASetStatusDel"_s,     u"ASetStatusAccept"_s,   u"ASetStatusDelivery"_s,
    u"ASetStatusExecuted"_s, u"ASetStatusNil"_s,  u"ASetPaymentAccept"_s,  u"ASetPaymentNil"_s,
    u"AResetStatus"_s,    u"AResetStatusAll"_s,   u"AOrderDublicate"_s,    u"AInvoiceOrder"_s,
    u"AExportXML"_s,
};

} // namespace

// Creates the actions, connects each to its handler, lays out the tool bar and gives the actions
// their pictures; the enabling methods dereference m_actions entries unchecked, so this must run
// first.
void ArchiveOrdersView::buildActions()
{
    for (const ActionSpec &spec : kActions) {
        auto *action = new QAction(QString::fromUtf16(spec.caption), this);
        action->setObjectName(QString::fromUtf16(spec.name));
        action->setShortcut(spec.key);
        // The shortcut fires only while focus is inside this view, so the same keys in another
        // window do not trigger it.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Adding the action to the view itself keeps its shortcut live even for actions that get
        // no tool bar button, such as the two column-visibility ones.
        addAction(action);
        m_actions.insert(action->objectName(), action);
    }
    // Each wired action skips its work if it is disabled when the signal is handled, for instance
    // while m_busy holds everything off, and otherwise runs it through platform::guarded.
    auto run = [this](const QString &name, std::function<void()> work) {
        connect(m_actions.value(name), &QAction::triggered, this, [this, name, work] {
            if (!m_actions.value(name)->isEnabled())
                return;
            platform::guarded(this, work, title());
        });
    };
    run(u"ARefreshData"_s, [this] { ARefreshDataExecute(); });
    run(u"AOrderGetParam"_s, [this] { AOrderGetParamExecute(); });
    run(u"AReGetOrders"_s, [this] { AReGetOrdersExecute(); });
    run(u"AArchiveUpdate"_s, [this] { AArchiveUpdateExecute(); });
    run(u"ASetStatusDel"_s, [this] { ASetStatusDelExecute(); });
    // The status codes 1 to 4 are the same keys used below for orderStatusPictures, so each
    // button's picture matches the status it sets.
    run(u"ASetStatusAccept"_s, [this] { ASetStatusExecute(1); });
    run(u"ASetStatusDelivery"_s, [this] { ASetStatusExecute(2); });
    run(u"ASetStatusExecuted"_s, [this] { ASetStatusExecute(3); });
    run(u"ASetStatusNil"_s, [this] { ASetStatusExecute(4); });
    // Payment code 2 is set by the "payment accepted" action and 1 by the "not accepted" one,
    // matching the payment pictures chosen below.
    run(u"ASetPaymentAccept"_s, [this] { ASetPaymentExecute(2); });
    run(u"ASetPaymentNil"_s, [this] { ASetPaymentExecute(1); });
    run(u"AResetStatus"_s, [this] { AResetStatusExecute(); });
    run(u"AResetStatusAll"_s, [this] { AResetStatusAllExecute(); });
    run(u"AInvoiceOrder"_s, [this] { AInvoiceOrderExecute(); });
    run(u"AOrderDublicate"_s, [this] { AOrderDublicateExecute(); });
    run(u"AExportXML"_s, [this] { AExportXMLExecute(); });
    run(u"AFormDesignOrder"_s, [this] { DBOrders->editColumns(); });
    run(u"AFormDesignGoods"_s, [this] { DBGoods->editColumns(); });
    // These seven are carried out by handlers others put into m_bound; an unbound name does
    // nothing when triggered. They start disabled, and ARefreshButtonExecute enables them only
    // once a handler is bound.
    for (const QString &name : {u"ANewOrder"_s, u"ACopyOrder"_s, u"ANewCopyOrder"_s, u"AOrderSearch"_s,
                                u"AReportOrderSys"_s, u"AEditReportSys"_s, u"AReportSelectOrders"_s}) {
        run(name, [this, name] {
            if (const auto handler = m_bound.value(name))
                handler();
        });
        m_actions.value(name)->setEnabled(false);
    }

    // The tool bar: a button with a drop-down where the design has one.
    auto withMenu = [this](const QString &name, const QStringList &items) {
        // The button is named after the action without its first letter, e.g. ARefreshData gives
        // TBRefreshData.
        auto *button = new QToolButton(m_toolBar);
        button->setObjectName(u"TB"_s + name.mid(1));
        // The default action gives the button its picture, hint and enabled state, and is
        // triggered by a click on the button's main part.
        button->setDefaultAction(m_actions.value(name));
        auto *menu = new QMenu(button);
        for (const QString &item : items) {
            if (item.isEmpty())
                menu->addSeparator();
            else
                menu->addAction(m_actions.value(item));
        }
        button->setMenu(menu);
        // With MenuButtonPopup the arrow opens the menu and the rest of the button runs the
        // default action, which is why that action is also listed first in its own menu.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        m_toolBar->addWidget(button);
    };
    auto plain = [this](const QString &name) { m_toolBar->addAction(m_actions.value(name)); };
    // AOrderGetParam and AReGetOrders have no shortcut and no button of their own here, so this
    // drop-down is where they are reached.
    withMenu(u"ARefreshData"_s, {u"ARefreshData"_s, u"AOrderGetParam"_s, QString(), u"AReGetOrders"_s});
    plain(u"AArchiveUpdate"_s);
    m_toolBar->addSeparator();
    for (const QString &name : {u"ANewOrder"_s, u"ACopyOrder"_s, u"ANewCopyOrder"_s, u"ASetStatusDel"_s})
        plain(name);
    m_toolBar->addSeparator();
    for (const QString &name :
         {u"ASetStatusAccept"_s, u"ASetStatusDelivery"_s, u"ASetStatusExecuted"_s, u"ASetStatusNil"_s})
        plain(name);
    m_toolBar->addSeparator();
    plain(u"ASetPaymentAccept"_s);
    plain(u"ASetPaymentNil"_s);
    withMenu(u"AResetStatus"_s, {u"AResetStatus"_s, u"AResetStatusAll"_s});
    m_toolBar->addSeparator();
    plain(u"AOrderSearch"_s);
    m_toolBar->addSeparator();
    withMenu(u"AReportOrderSys"_s, {u"AReportOrderSys"_s, u"AEditReportSys"_s});
    plain(u"AReportSelectOrders"_s);
    m_toolBar->addSeparator();
    plain(u"AOrderDublicate"_s);
    plain(u"AInvoiceOrder"_s);
    m_toolBar->addSeparator();
    plain(u"AExportXML"_s);
    // The captions are long: the buttons show pictures, the captions as hints.
    const auto statuses = orders::orderStatusPictures();
    const auto payments = orders::orderPaymentPictures();
    QStyle *look = style();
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
    // Each key is dereferenced through m_actions, so every name here must be one created from
    // kActions.
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
        m_actions.value(it.key())->setIcon(it.value());
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

// Recomputes the enabled states from the current list. While m_busy is set it does nothing, so the
// blanket disabling of AButtonDisableExecute stays until AButtonEnabelExecute clears the flag and
// calls this.
void ArchiveOrdersView::ARefreshButtonExecute()
{
    if (m_busy)
        return;
    archive::ListState state;
    state.tab = TCOrders->currentIndex();
    state.empty = QOrders->rowCount() == 0;
    state.selectedCount = DBOrders->selectedCount();
    const int row = DBOrders->currentRow();
    // The previous status is read only on the placed tab with a current row; on another tab or
    // with currentRow() at -1 it is 0.
    state.currentStatusWas = row >= 0 && state.tab == archive::PlacedTab
                                 ? QOrders->value(row, u"status_was"_s).toInt()
                                 : 0;
    QHash<QString, bool> states = archive::archiveActionStates(state);
    if (!m_policy.archiveDeletesPlaced && state.tab == archive::PlacedTab)
        states.insert(u"ASetStatusDel"_s, false);
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        // An action is enabled only when the rules allow it and it is either handled here or has a
        // bound handler; e.g. ANewOrder allowed by the rules but absent from m_bound stays
        // disabled.
        const bool own = kOwnActions.contains(it.key()) || m_bound.contains(it.key());
        if (it.key() == u"BClose"_s)
            BClose->setEnabled(it.value());
        else if (QAction *action = m_actions.value(it.key()))
            action->setEnabled(it.value() && own);
    }
    // These come after the loop so they override it: the report editor follows its binding alone,
    // and the two fetch-settings actions stay available whenever the view is not busy.
    m_actions.value(u"AEditReportSys"_s)->setEnabled(m_bound.contains(u"AEditReportSys"_s));
    m_actions.value(u"AOrderGetParam"_s)->setEnabled(true);
    m_actions.value(u"AReGetOrders"_s)->setEnabled(true);
    BInsideNoteSave->setEnabled(state.tab == archive::PlacedTab && !state.empty);
}

void ArchiveOrdersView::AButtonDisableExecute()
{
    // The flag is set first so any ARefreshButtonExecute call during the request leaves everything
    // disabled; the tabs are locked too so the list cannot change under the request.
    m_busy = true;
    BClose->setEnabled(false);
    for (QAction *action : std::as_const(m_actions))
        action->setEnabled(false);
    BInsideNoteSave->setEnabled(false);
    TCOrders->setEnabled(false);
}

void ArchiveOrdersView::AButtonEnabelExecute()
{
    // The flag must be cleared before ARefreshButtonExecute, which otherwise returns at once and
    // leaves the actions disabled.
    m_busy = false;
    TCOrders->setEnabled(true);
    BClose->setEnabled(true);
    ARefreshButtonExecute();
}

// Returns false on an empty list. With rows but no selection, the current row is selected so
// selectedKeys() then holds that order, e.g. cursor on row 3 and nothing selected gives row 3's
// key.
bool ArchiveOrdersView::prepareSelection()
{
    if (QOrders->rowCount() == 0)
        return false;
    if (DBOrders->selectedCount() == 0 && DBOrders->currentRow() >= 0)
        DBOrders->selection()->selectRow(DBOrders->currentRow());
    return true;
}

// Without a policy hook every change is allowed. The hook returns a refusal text for the given
// ids; an empty text allows, any other is shown as an error and blocks the change.
bool ArchiveOrdersView::ordersMayChange(const QList<qint64> &ids)
{
    if (!m_policy.mayChangeOrders)
        return true;
    const QString refusal = m_policy.mayChangeOrders(m_shop.database, ids);
    if (refusal.isEmpty())
        return true;
    platform::Messages::error(this, refusal, title());
    return false;
}

// Returns the ids to change, or an empty list to stop: off the placed tab, on an empty list, on a
// policy refusal or on a cancelled dialog. On acceptance the dialog's text and flag are kept in
// SendNoteText and SendNoteEmail.
QList<qint64> ArchiveOrdersView::confirmedNoteChange()
{
    if (TCOrders->currentIndex() != archive::PlacedTab || !prepareSelection())
        return {};
    const QList<qint64> ids = DBOrders->selectedKeys();
    if (!ordersMayChange(ids))
        return {};
    if (!m_sendNote)
        m_sendNote = new TFOrderSendNote(this);
    // The dialog is prefilled from the current order's stored note, even when several orders are
    // selected.
    const archive::SendNote current = archive::orderSendNote(m_shop.database, DBOrders->currentKey());
    m_sendNote->setNote(current.text, current.email);
    if (platform::Messages::runModal(m_sendNote) != QDialog::Accepted)
        return {};
    SendNoteText = m_sendNote->noteText();
    SendNoteEmail = m_sendNote->noteEmail();
    return ids;
}

void ArchiveOrdersView::ASetStatusExecute(int status)
{
    const QList<qint64> ids = confirmedNoteChange();
    if (ids.isEmpty())
        return;
    // A status of 0 or less writes nothing and only refreshes the list; the actions here pass 1 to
    // 4.
    if (status > 0)
        archive::setOrderStatus(m_shop.database, ids, status, {SendNoteText, SendNoteEmail});
    AOrdersRefreshExecute();
}

void ArchiveOrdersView::ASetPaymentExecute(int payment)
{
    const QList<qint64> ids = confirmedNoteChange();
    if (ids.isEmpty())
        return;
    archive::setOrderPayment(m_shop.database, ids, payment, {SendNoteText, SendNoteEmail});
    AOrdersRefreshExecute();
}

// Placed orders are marked deleted after the policy hook, with no confirmation; on other tabs the
// drafts are deleted after a yes/no question. Either way the list is refreshed.
void ArchiveOrdersView::ASetStatusDelExecute()
{
    if (!prepareSelection())
        return;
    const QList<qint64> ids = DBOrders->selectedKeys();
    if (TCOrders->currentIndex() == archive::PlacedTab) {
        if (!m_policy.archiveDeletesPlaced) {
            // When the policy keeps placed orders, the list is only refreshed.
            AOrdersRefreshExecute();
            return;
        }
        if (!ordersMayChange(ids))
            return;
        archive::markOrdersDeleted(m_shop.database, ids);
    } else {
        if (!platform::Messages::askYesNo(this, u"Действительно хотите удалить выбранные заказы?"_s, title()))
            return;
        archive::deleteDrafts(m_shop.database, ids);
    }
    AOrdersRefreshExecute();
}

void ArchiveOrdersView::AResetStatusExecute()
{
    if (TCOrders->currentIndex() != archive::PlacedTab || !prepareSelection())
        return;
    archive::resetOrderStatus(m_shop.database, DBOrders->selectedKeys());
    AOrdersRefreshExecute();
}

void ArchiveOrdersView::AResetStatusAllExecute()
{
    archive::resetAllOrderStatus(m_shop.database);
    AOrdersRefreshExecute();
}

// Opens the current order's invoice or its storefront copy with the desktop's handler; only the
// current row counts, not the selection, and only on the placed tab.
void ArchiveOrdersView::openLink(bool invoice)
{
    if (TCOrders->currentIndex() != archive::PlacedTab || DBOrders->currentRow() < 0)
        return;
    const qint64 id = DBOrders->currentKey();
    const QString address = m_storefront.isSet() ? m_storefront.channel().connection().url : QString();
    const QString sid = archive::orderSid(m_shop.database, id);
    const QUrl url = invoice ? archive::invoiceUrl(address, id, sid) : archive::storefrontCopyUrl(address, id, sid);
    // Any empty url from the builders is reported as a bad shop address and nothing is opened.
    if (url.isEmpty()) {
        platform::Messages::error(
            this, u"Адрес магазина в параметрах соединения должен начинаться с http:// или https://."_s, title());
        return;
    }
    platform::openWithDesktop(url);
}

void ArchiveOrdersView::AInvoiceOrderExecute()
{
    openLink(true);
}

void ArchiveOrdersView::AOrderDublicateExecute()
{
    openLink(false);
}

// Exports the placed orders as listed, using the list's own SQL and bound values with id as key
// column, so a filtered list exports only what is shown.
void ArchiveOrdersView::AExportXMLExecute()
{
    if (TCOrders->currentIndex() != archive::PlacedTab || QOrders->rowCount() == 0)
        return;
    const QString file = platform::Messages::saveFileName(this, u"Имя файла экспорта данных"_s,
                                                          archive::exportFileName(QDate::currentDate()),
                                                          u"*.xml|*.xml"_s, u"xml"_s);
    if (file.isEmpty())
        return;
    if (QFileInfo::exists(file) &&
        !platform::Messages::askYesNo(this, u"Файл с таким именем уже существует перезаписать?"_s, title()))
        return;
    QByteArray bytes;
    {
        // The job lives in its own block so the progress bar ends before the file is written and
        // the messages appear.
        platform::LongJob job({.bar = PBLoad, .userInput = false});
        bytes = archive::exportOrdersKx5(m_shop.database,
                                         {QOrders->listedSql(), QOrders->listedValues(), u"id"_s},
                                         u"Korvex Shop v"_s + QString::fromLatin1(vb::kVersionText) + u'.' +
                                             QString::number(vb::kBuildNumber),
                                         QDateTime::currentDateTime(), job.reporter());
    }
    // QSaveFile replaces the target only on commit, so a failed or short write leaves any existing
    // file as it was; the failure is thrown to the caller.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw platform::Failure(u"Не удается записать файл "_s + file + u": "_s + out.errorString());
    if (QOrders->rowCount() > 0)
        DBOrders->selection()->setCurrentRow(0);
    platform::Messages::information(this, u"Экспорт данных завершен!"_s, title());
}
