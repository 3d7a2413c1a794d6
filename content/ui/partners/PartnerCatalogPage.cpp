/*
 * Shows the partner catalog: a model filled by a local SQL query over the partner table feeds a
 * grid, and the tool bar, the grid's keys and its pop-up menu act on the current or selected rows.
 * A search or "all" request fetches partners from the storefront through exchange and loads them
 * into the local table with loadListing. openPartners then requeries the model and restores a
 * current row. Parameter edits and removals are written to the local table only, and saving sends
 * the change records and then settles them locally. Before a new list replaces the table,
 * partnersMarkedKept offers to send the marked changes, while the action states and the details
 * window follow the grid's current row.
 */
#include "content/ui/partners/PartnerCatalogPage.h"

#include "content/partners/PartnerCatalog.h"
#include "content/partners/PartnerSettings.h"
#include "content/ui/partners/UnitPartnerDescr.h"
#include "content/ui/partners/UnitPartnerParam.h"
#include "content/ui/partners/UnitPartnerSearch.h"
#include "core/sql/SqlGridModel.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridLayout.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace cp = content::partners;
using core::db::GridColumn;

namespace content {

namespace {

// Lookup for the work_regime column: the stored values 0, 1 and 2 are shown as percent of a sale,
// payment for visitors, or both.
QHash<qint64, QString> partnerTypes()
{
    return {{0, u"Процент от продажи"_s}, {1, u"За посетителей"_s}, {2, u"И процент и за посетителей"_s}};
}

// The pictures of the account state and the characteristic.
QHash<qint64, QIcon> activePictures(const QStyle *style)
{
    // Key 0 shows the standard "No" dialog icon and key 1 the "Yes" icon.
    return {{0, style->standardIcon(QStyle::SP_DialogNoButton)},
            {1, style->standardIcon(QStyle::SP_DialogYesButton)}};
}

// Draws a 12×12 transparent pixmap with an antialiased disc 10 pixels wide, inset by one pixel,
// filled with the colour and outlined in a darker shade of it.
QIcon dotIcon(const QColor &colour)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker(150));
    painter.drawEllipse(1, 1, 10, 10);
    return QIcon(pixmap);
}

// Each status value from 0 to 3 gets its own coloured dot.
QHash<qint64, QIcon> statusPictures()
{
    return {{0, dotIcon(QColor(128, 255, 128))},
            {1, dotIcon(QColor(0, 128, 192))},
            {2, dotIcon(QColor(255, 128, 64))},
            {3, dotIcon(QColor(200, 0, 0))}};
}

} // namespace

PartnerCatalogPage::PartnerCatalogPage(StorefrontPageContext &shared, QWidget *parent)
    : StorefrontPage(shared, u"TSPartners"_s, parent)
{
    QWidget *page = this;
    auto *layout = new QVBoxLayout(page);
    auto *bar = new QToolBar(page);
    bar->setIconSize(QSize(16, 16));
    layout->addWidget(bar);
    // The model is parented to the page, so it lives as long as the page, and its columns are
    // declared before the grid takes them.
    QPartners = new core::db::SqlGridModel(this);
    const QString money = u"Индивидуальный коэффициент|"_s;
    // The "do" column maps 0 to an empty cell, 1 to "*" and 2 to "x" and has no filter cell; name
    // carries a count footer and account a sum footer.
    QPartners->setColumns({
        {.field = u"active"_s,
         .title = u"Состояние счета"_s,
         .width = 115,
         .kind = GridColumn::Kind::Picture},
        {.field = u"status"_s, .title = u"Характеристика"_s, .width = 115, .kind = GridColumn::Kind::Picture},
        {.field = u"do"_s,
         .title = u"*"_s,
         .width = 24,
         .kind = GridColumn::Kind::Lookup,
         .lookup = {{0, QString()}, {1, u"*"_s}, {2, u"x"_s}},
         .filterable = false},
        {.field = u"id"_s, .title = u"ID"_s, .width = 50, .fixed = true},
        {.field = u"login"_s, .title = u"Логин"_s, .width = 100},
        {.field = u"pass"_s, .title = u"Пароль"_s, .width = 90},
        {.field = u"name"_s,
         .title = u"Имя"_s,
         .width = 160,
         .footer = GridColumn::Footer::Count,
         .footerText = u"Всего партнеров: ###"_s},
        {.field = u"account"_s,
         .title = u"Баланс"_s,
         .width = 100,
         .kind = GridColumn::Kind::Money,
         .footer = GridColumn::Footer::Sum},
        {.field = u"mult_proc"_s,
         .title = money + u"для процента"_s,
         .width = 110,
         .kind = GridColumn::Kind::Money},
        {.field = u"mult_click"_s,
         .title = money + u"за посетителей"_s,
         .width = 110,
         .kind = GridColumn::Kind::Money},
        {.field = u"work_regime"_s,
         .title = u"Тип партнерства"_s,
         .width = 150,
         .kind = GridColumn::Kind::Lookup,
         .lookup = partnerTypes()},
        {.field = u"reg_date"_s, .title = u"Дата регистрации"_s, .width = 125},
        {.field = u"last_date"_s, .title = u"Дата последнего перехода"_s, .width = 205},
    });
    // The grid needs the model set before applyDeclaredColumns, because it takes the columns
    // declared on that model.
    DBPartners = new core::DataGrid(page);
    DBPartners->setObjectName(u"DBPartners"_s);
    DBPartners->setGridModel(QPartners);
    DBPartners->applyDeclaredColumns();
    DBPartners->setColumnPictures(u"active"_s, activePictures(style()));
    DBPartners->setColumnPictures(u"status"_s, statusPictures());
    // In declared order, the five frozen columns are active, status, do, id and login, so these
    // stay in view when scrolling sideways.
    DBPartners->setFrozenColumns(5);
    DBPartners->setFilterRow(true);
    layout->addWidget(DBPartners, 1);

    QAction *search = core::makeGridAction(this, u"APartnerSearch"_s, u"Запрос партнеров"_s,
                                           QStyle::SP_BrowserReload, QKeySequence(Qt::CTRL | Qt::Key_R));
    QAction *save = core::makeGridAction(this, u"APartnerSave"_s, u"Передать изменения на сервер"_s,
                                         QStyle::SP_DialogSaveButton, QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction *param = core::makeGridAction(this, u"APartnerParam"_s, u"Редактировать параметры партнера"_s,
                                          QStyle::SP_FileDialogDetailedView);
    QAction *remove = core::makeGridAction(this, u"APartnerRemove"_s, u"Удалить выбранных партнеров"_s,
                                           QStyle::SP_TrashIcon);
    QAction *descr = core::makeGridAction(this, u"APartnerDescr"_s,
                                          u"Показать/скрыть дополнительную информацию о партнере"_s,
                                          QStyle::SP_FileDialogInfoView);
    // Registering the actions with the context lets updatePartnerActions find them again by object
    // name.
    for (QAction *a : {search, save, param, remove, descr})
        context().addAction(a);
    // The tool bar and the grid's keys; the pop-up menu below is the grid's own.
    for (QAction *a : {search, save, param, remove, descr}) {
        bar->addAction(a);
        DBPartners->addAction(a);
        // A separator follows save and another follows remove, which groups the bar as search and
        // save, then param and remove, then descr.
        if (a == save || a == remove)
            bar->addSeparator();
    }
    // Only remove and param are routed from the grid's keys; the other slots are passed as null.
    core::routeGridKeys(DBPartners, this, nullptr, remove, nullptr, nullptr, param);
    // Each handler runs through platform::guarded with owner() as the window; its boolean result
    // is not used here.
    connect(search, &QAction::triggered, this,
            [this] { platform::guarded(owner(), [this] { APartnerSearchExecute(); }); });
    connect(save, &QAction::triggered, this,
            [this] { platform::guarded(owner(), [this] { APartnerSaveExecute(); }); });
    connect(param, &QAction::triggered, this,
            [this] { platform::guarded(owner(), [this] { APartnerParamExecute(); }); });
    connect(remove, &QAction::triggered, this,
            [this] { platform::guarded(owner(), [this] { APartnerRemoveExecute(); }); });
    connect(descr, &QAction::triggered, this,
            [this] { platform::guarded(owner(), [this] { APartnerDescrExecute(); }); });

    // The grid's pop-up menu: the copies, the account operation and the columns.
    QAction *mailTo = makeAction(u"APartnerMailTo"_s, u"Написать по E-mail"_s);
    connect(mailTo, &QAction::triggered, this,
            [this] { platform::guarded(owner(), [this] { APartnerMailToExecute(); }); });
    // Each pair gives an action's object name and the model field it copies. copyCaptions is
    // indexed with the same i, so both lists must keep the same length and order.
    const QList<std::pair<QString, QString>> copies{{u"ACopyID"_s, u"id"_s},
                                                    {u"ACopyLogin"_s, u"login"_s},
                                                    {u"ACopyPass"_s, u"pass"_s},
                                                    {u"ACopyName"_s, u"name"_s}};
    const QStringList copyCaptions{u"Копировать ID"_s, u"Копировать логин"_s, u"Копировать пароль"_s,
                                   u"Копировать имя"_s};
    auto *menu = new QMenu(DBPartners);
    menu->setObjectName(u"PMPartners"_s);
    menu->addActions({search, save, param, remove, descr});
    menu->addSeparator();
    menu->addAction(mailTo);
    menu->addSeparator();
    for (int i = 0; i < copies.size(); ++i) {
        QAction *copy = makeAction(copies[i].first, copyCaptions[i]);
        const QString field = copies[i].second;
        // field is captured by value, so each copy action keeps its own column after the loop
        // moves on.
        connect(copy, &QAction::triggered, this, [this, field] { copyPartnerField(field); });
        menu->addAction(copy);
    }
    menu->addSeparator();
    QAction *columns = makeAction(u"AColumns"_s, u"Видимость столбцов"_s);
    connect(columns, &QAction::triggered, DBPartners, [this] { DBPartners->editColumns(); });
    menu->addAction(columns);
    // The menu and the columns entry are kept so that addAccountAction can insert before that
    // entry.
    m_menu = menu;
    m_columns = columns;
    DBPartners->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request's point comes in the viewport's coordinates, so it is mapped from the viewport
    // to place the menu under the cursor.
    connect(DBPartners, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &at) { menu->popup(DBPartners->viewport()->mapToGlobal(at)); });
    connect(DBPartners, &core::DataGrid::currentRowChanged, this, [this] {
        updatePartnerActions();
        refreshDetails();
    });
}

void PartnerCatalogPage::addAccountAction(QAction *action)
{
    // The account action lands after the last separator, just above the column visibility entry.
    m_menu->insertAction(m_columns, action);
}

void PartnerCatalogPage::load()
{
    // Key 0 means no partner is sought, so the first row becomes current.
    openPartners();
}

void PartnerCatalogPage::clear()
{
    QPartners->clear();
}

void PartnerCatalogPage::loadLayout(const core::WindowLayout &layout)
{
    // The grid's layout is stored under its object name, "DBPartners".
    layout.loadGrid(DBPartners->objectName(), *DBPartners);
}

void PartnerCatalogPage::saveLayout(const core::WindowLayout &layout) const
{
    layout.saveGrid(DBPartners->objectName(), *DBPartners);
}

QString PartnerCatalogPage::currentPartnerId() const
{
    // An inactive model or a missing current row yields an empty string rather than a number.
    if (QPartners->isActive() && DBPartners->currentRow() >= 0)
        return QString::number(DBPartners->currentKey());
    return {};
}

QWidget *PartnerCatalogPage::list() const
{
    return DBPartners;
}

void PartnerCatalogPage::hideDetails()
{
    // m_descr stays null until the descr action first runs.
    if (m_descr && m_descr->isVisible())
        m_descr->hide();
}

void PartnerCatalogPage::openPartners(qint64 key)
{
    {
        // The inner block limits the busy cursor to the query itself.
        const platform::BusyCursor busy;
        // A failed query clears the model, so the grid shows no rows rather than stale ones.
        if (!platform::guarded(owner(),
                               [&] { QPartners->setQuery(shop().database, cp::partnersSql(), {}, u"id"_s); }))
            QPartners->clear();
    }
    // A found key becomes both the current row and the only selection. Otherwise, including key 0,
    // the first row is made current if there is one. For example, a key no longer in the table
    // falls back to row 0.
    if (key != 0 && DBPartners->setCurrentKey(key))
        DBPartners->selectKeys({key});
    else if (QPartners->rowCount() > 0)
        DBPartners->selection()->setCurrentRow(0);
    // The list starts at its first columns, whatever column a row move scrolled to.
    DBPartners->horizontalScrollBar()->setValue(0);
    // Row selection may not emit currentRowChanged, for instance when the row index stays the
    // same, so the states and details are refreshed here in any case.
    updatePartnerActions();
    refreshDetails();
}

void PartnerCatalogPage::updatePartnerActions()
{
    // The row-dependent actions are enabled only while the model is active and holds at least one
    // row. Search and descr are not touched, and a name with no registered action is skipped.
    const bool rows = QPartners->isActive() && QPartners->rowCount() > 0;
    for (const char16_t *name : {u"APartnerParam", u"APartnerRemove", u"APartnerSave", u"APartnerMailTo",
                                 u"ACopyID", u"ACopyLogin", u"ACopyName"})
        if (QAction *a = context().action(QString::fromUtf16(name)))
            a->setEnabled(rows);
}

void PartnerCatalogPage::refreshDetails()
{
    // No database read happens while the details window is absent or hidden; APartnerDescrExecute
    // refreshes it right after showing it.
    if (!m_descr || !m_descr->isVisible())
        return;
    const qint64 id = DBPartners->currentKey();
    // When no details are found, a default PartnerDetails is shown, which clears the window.
    m_descr->showDetails(cp::readPartnerDetails(shop().database, id).value_or(cp::PartnerDetails{}));
}

void PartnerCatalogPage::copyPartnerField(const QString &field)
{
    const int row = DBPartners->currentRow();
    // With no current row the clipboard is left as it was.
    if (row < 0)
        return;
    QApplication::clipboard()->setText(QPartners->value(row, field).toString());
}

// Returns true when nothing is marked, when the user declines to save, or when the save succeeds.
// It returns false only when the exchange fails, in which case the marks stay in the table.
bool PartnerCatalogPage::partnersMarkedKept()
{
    if (!cp::hasMarkedPartners(shop().database))
        return true;
    // A new list replaces the marked rows: their changes go out first, or are dropped knowingly.
    if (!platform::Messages::askYesNo(owner(), u"Сохранить изменения?"_s, title()))
        return true;
    const QString records = cp::partnerChangeRecords(shop().database);
    core::channel::Reply reply;
    if (!exchange(cp::saveChangesRequest(records), reply))
        return false;
    // The local marks are settled only after the server has accepted the records.
    cp::settlePartnerChanges(shop().database);
    return true;
}

void PartnerCatalogPage::APartnerSearchExecute()
{
    // The dialog is kept after its first use, so its criteria persist between searches.
    if (!m_search)
        m_search = new TFPartnerSearch(owner());
    // The work-regime field is enabled when no work-type source is set or when that source reports
    // 0.
    m_search->setWorkRegimeEnabled(!m_workType || m_workType() == 0);
    const int choice = platform::Messages::runModal(m_search);
    // Any result other than Search or All, such as closing the dialog, cancels the search.
    if (choice != TFPartnerSearch::Search && choice != TFPartnerSearch::All)
        return;
    runPartnerSearch(choice == TFPartnerSearch::All);
}

void PartnerCatalogPage::runPartnerSearch(bool all)
{
    // If sending the pending changes fails, no request goes out and the list is requeried at the
    // same partner.
    if (!partnersMarkedKept()) {
        openPartners(DBPartners->currentKey());
        return;
    }
    const core::channel::Request request =
        all ? cp::allPartnersRequest() : cp::searchRequest(m_search->criteria());
    core::channel::Reply reply;
    content::listing::ListingCounts counts;
    // The current key is taken before clearing, so a failed load can come back to the same
    // partner.
    const qint64 current = DBPartners->currentKey();
    QPartners->clear();
    const bool loaded =
        exchange(request, reply) && context().loadListing(reply, cp::kPartnersSection, u"partner",
                                                          content::listing::LoadMode::Replace, counts);
    // The list shows what the table holds, whether the request went through or not.
    openPartners(loaded ? 0 : current);
    // A cut listing warns with the total and transferred counts; counts.total and counts.transfer
    // are read only after cut() reports a cut.
    if (loaded && counts.cut())
        platform::Messages::warning(owner(), cp::partnersCutWarning(*counts.total, *counts.transfer),
                                    title());
}

void PartnerCatalogPage::APartnerSaveExecute()
{
    // There is nothing to save from an empty or inactive list.
    if (!QPartners->isActive() || QPartners->rowCount() == 0)
        return;
    const QString records = cp::partnerChangeRecords(shop().database);
    if (records.isEmpty()) {
        platform::Messages::information(owner(), u"Нет данных для обновления!"_s, title());
        return;
    }
    core::channel::Reply reply;
    // On a failed exchange the marks and the list stay as they are.
    if (!exchange(cp::saveChangesRequest(records), reply))
        return;
    const qint64 current = DBPartners->currentKey();
    // The model is cleared before settlePartnerChanges rewrites the table, then requeried at the
    // same partner afterwards.
    QPartners->clear();
    platform::guarded(owner(), [this] { cp::settlePartnerChanges(shop().database); });
    platform::Messages::information(owner(), u"Обновление параметров партнеров выполнено!"_s, title());
    openPartners(current);
}

void PartnerCatalogPage::APartnerParamExecute()
{
    const int row = DBPartners->currentRow();
    if (!QPartners->isActive() || row < 0)
        return;
    if (!m_param)
        m_param = new TFPartnerParam(owner());
    // Each multiplier is read from its stored value with two decimals and shown as locale text, as
    // the dialog takes it.
    const auto money = [&](const char16_t *field) {
        return core::Money::fromStorage(QPartners->value(row, QString::fromUtf16(field)).toDouble(), 2)
            .toLocaleText(2);
    };
    // last_date keeps only its first ten characters, the yyyy-MM-dd part; text in another form
    // gives an invalid date.
    m_param->setCurrent(
        money(u"mult_proc"), money(u"mult_click"), QPartners->value(row, u"active"_s).toInt(),
        QPartners->value(row, u"status"_s).toInt(), QPartners->value(row, u"work_regime"_s).toInt(),
        QDate::fromString(QPartners->value(row, u"last_date"_s).toString().left(10), u"yyyy-MM-dd"_s));
    if (platform::Messages::runModal(m_param) != QDialog::Accepted)
        return;
    const qint64 current = DBPartners->currentKey();
    // The dialog's values go to every selected key, not just the row the dialog was filled from.
    cp::applyPartnerParams(shop().database, DBPartners->selectedKeys(), m_param->params());
    openPartners(current);
}

void PartnerCatalogPage::APartnerRemoveExecute()
{
    if (!QPartners->isActive() || QPartners->rowCount() == 0)
        return;
    if (!platform::Messages::askYesNo(
            owner(), u"Действительно удалить выбранных партнеров и всю информацию связанную с ними?"_s,
            title()))
        return;
    const qint64 current = DBPartners->currentKey();
    QList<qint64> keys = DBPartners->selectedKeys();
    // The current row joins the selected keys if it is not among them. For example, selected {3,
    // 5} with current 8 marks {3, 5, 8}; key 0 is never added.
    if (current != 0 && !keys.contains(current))
        keys.append(current);
    // Rows are only marked in the local table; the removal reaches the server on the next save.
    cp::markPartnersRemoved(shop().database, keys);
    openPartners(current);
}

void PartnerCatalogPage::APartnerDescrExecute()
{
    if (!m_descr) {
        m_descr = new TFPartnerDescr(owner());
        // The window is placed on screen once, when it is made; later toggles keep wherever it is.
        m_descr->placeOnScreen();
    }
    // The action toggles the window: it hides a visible window and shows a hidden one.
    if (m_descr->isVisible()) {
        m_descr->hide();
        return;
    }
    m_descr->show();
    refreshDetails();
}

void PartnerCatalogPage::APartnerMailToExecute()
{
    const int row = DBPartners->currentRow();
    if (row < 0)
        return;
    // Surrounding spaces are trimmed before the address check, and the trimmed text is what the
    // error quotes.
    const QString email = QPartners->value(row, u"email"_s).toString().trimmed();
    if (!platform::isPlainMailAddress(email)) {
        platform::Messages::error(
            owner(),
            u"Адрес электронной почты партнера \"%1\" не может быть открыт в почтовой программе."_s.arg(
                email),
            title());
        return;
    }
    platform::openMailTo(email);
}

} // namespace content
