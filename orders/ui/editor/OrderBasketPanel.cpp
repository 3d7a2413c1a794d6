/*
 * Builds the editor page that lists the draft's basket lines in a grid backed by an SQL model, and
 * adds, edits and deletes those lines. The constructor lays out a toolbar, the error-ignore check
 * box and the grid, and routes the three line actions through onAction so that any failure shows
 * under the editor's caption. load points the model's query at the draft id and fills the grid.
 * Each action writes to the draft's tables at once, reloads the grid with a chosen current line
 * and emits linesChanged. setCurrency must run before the grid shows data, because it declares the
 * columns; retitle later changes only their titles.
 */
#include "orders/ui/editor/OrderBasketPanel.h"

#include "catalog/ui/CatalogWindows.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridLayout.h"
#include "orders/archive/ArchiveLists.h"
#include "orders/editor/DraftLines.h"
#include "orders/ui/archive/ArchiveColumns.h"
#include "orders/ui/editor/lines/UnitOrderEditGoods.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Column = core::db::GridColumn;

namespace orders {
namespace {

// The basket grid's columns; the money titles name the base currency.
QList<Column> basketColumns(const QString &currency)
{
    // With no currency the suffix is empty and the titles stay plain; "EUR" gives ", EUR", so the
    // base price column reads "Цена|Базовая, EUR".
    const QString suffix = currency.isEmpty() ? QString() : u", "_s + currency;
    // Every money column is 112 wide and of Money kind. Only when sum is true does it get a Sum
    // footer, which the three totals columns itogo, itogo_disc and part_itogo use.
    auto money = [&suffix](const QString &field, const QString &title, bool sum) {
        return Column{.field = field,
                      .title = title + suffix,
                      .width = 112,
                      .kind = Column::Kind::Money,
                      .footer = sum ? Column::Footer::Sum : Column::Footer::None};
    };
    // The code column is fixed and its footer follows the current row through store_id. The name
    // column's footer counts the rows. The status lookup gives labels for codes 0 to 3 and 10.
    return {{.field = u"code"_s,
             .title = u"Артикул"_s,
             .width = 80,
             .fixed = true,
             .footer = Column::Footer::Current,
             .footerText = u"ID: ###"_s,
             .footerField = u"store_id"_s},
            {.field = u"name"_s,
             .title = u"Наименование"_s,
             .width = 230,
             .footer = Column::Footer::Count,
             .footerText = u"Всего товаров: ###"_s},
            {.field = u"param_name"_s, .title = u"Параметры"_s, .width = 100},
            {.field = u"status"_s,
             .title = u"Статус"_s,
             .width = 90,
             .kind = Column::Kind::Lookup,
             .lookup = {{0, u"На складе"_s},
                        {1, u"Отсутсвует"_s},
                        {2, u"Ожидается"_s},
                        {3, u"Под заказ"_s},
                        {10, u"Подарок"_s}}},
            money(u"price"_s, u"Цена|Базовая"_s, false),
            money(u"new_price"_s, u"Цена|Отпускная"_s, false),
            money(u"disc_suma"_s, u"Скидка"_s, false),
            {.field = u"how"_s, .title = u"Кол-во"_s, .width = 55, .footer = Column::Footer::Sum},
            {.field = u"meas"_s, .title = u"Ед.изм."_s, .width = 55},
            money(u"itogo"_s, u"Итого|Сумма"_s, true),
            money(u"itogo_disc"_s, u"Итого|Скидка"_s, true),
            {.field = u"part_proc"_s,
             .title = u"Партнерские расчеты|Процент"_s,
             .width = 75,
             .kind = Column::Kind::Money},
            money(u"part_value"_s, u"Партнерские расчеты|Сумма"_s, false),
            money(u"part_itogo"_s, u"Партнерские расчеты|Итого"_s, true)};
}

} // namespace

// The page's object name is PGoods, which is how tests find it.
OrderBasketPanel::OrderBasketPanel(const OrderEditContext &order, QWidget *parent)
    : OrderEditPage(order, u"PGoods"_s, parent)
{
    QGroupBox *goods = makeFrame(u"Список товаров"_s);
    auto *goodsLayout = new QVBoxLayout(goods);
    auto *bar = new QToolBar(goods);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The grid's name DBGoods is also the key under which loadLayout and saveLayout keep its
    // layout.
    DBGoods = new core::DataGrid(goods);
    DBGoods->setObjectName(u"DBGoods"_s);
    AGoodsAdd = core::makeGridAction(this, u"AGoodsAdd"_s, u"Добавить товар"_s, QStyle::SP_FileIcon);
    AGoodsEdit = core::makeGridAction(this, u"AGoodsEdit"_s, u"Редактировать товар"_s,
                                      QStyle::SP_FileDialogDetailedView);
    AGoodsDel = core::makeGridAction(this, u"AGoodsDel"_s, u"Удалить товар"_s, QStyle::SP_TrashIcon);
    AFormDesign = new QAction(u"Видимость столбцов"_s, this);
    AFormDesign->setObjectName(u"AFormDesign"_s);
    // The toolbar and the context menu share the same three actions, so enabling or disabling one
    // affects both places.
    for (QAction *action : {AGoodsAdd, AGoodsEdit, AGoodsDel})
        bar->addAction(action);
    CBErrorIgnore = new QCheckBox(u"Игнорировать ошибки отсутствия товара в интернет-магазине"_s, goods);
    CBErrorIgnore->setObjectName(u"CBErrorIgnore"_s);
    auto *barRow = new QHBoxLayout;
    barRow->addWidget(bar);
    barRow->addStretch();
    barRow->addWidget(CBErrorIgnore);
    goodsLayout->addLayout(barRow);

    // The model is parented to the grid. basketLineStyle styles each line's cells.
    QGoods = new core::db::SqlGridModel(DBGoods);
    QGoods->setCellStyler(basketLineStyle);
    DBGoods->setGridModel(QGoods);
    // Freezing one column keeps the code column in view while the user scrolls sideways.
    DBGoods->setFrozenColumns(1);
    goodsLayout->addWidget(DBGoods, 1);
    auto *goodsMenu = new QMenu(DBGoods);
    for (QAction *action : {AGoodsAdd, AGoodsEdit, AGoodsDel})
        goodsMenu->addAction(action);
    goodsMenu->addSeparator();
    goodsMenu->addAction(AFormDesign);
    DBGoods->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives relative to the grid's viewport, so it is mapped to global coordinates
    // before the menu pops up there.
    connect(DBGoods, &QWidget::customContextMenuRequested, this,
            [this, goodsMenu](const QPoint &at) { goodsMenu->popup(DBGoods->viewport()->mapToGlobal(at)); });
    // Keys go to add, delete and edit; the two nullptr slots are left unbound.
    core::routeGridKeys(DBGoods, this, AGoodsAdd, AGoodsDel, nullptr, nullptr, AGoodsEdit);

    onAction(AGoodsAdd, [this] { AGoodsAddExecute(); });
    onAction(AGoodsEdit, [this] { AGoodsEditExecute(); });
    onAction(AGoodsDel, [this] { AGoodsDelExecute(); });
    // Column visibility is not run through onAction, so it gets no guarded error message.
    connect(AFormDesign, &QAction::triggered, this, [this] { DBGoods->editColumns(); });
}

void OrderBasketPanel::setCurrency(const QString &currencyName)
{
    // Replacing the columns and then applying the declared layout resets widths and order to the
    // declared ones, discarding the user's arrangement; retitle avoids that.
    QGoods->setColumns(basketColumns(currencyName));
    DBGoods->applyDeclaredColumns();
}

void OrderBasketPanel::retitle(const QString &currencyName)
{
    // Starts from the live columns, so widths and order stay as the user left them. Only the title
    // is copied, from the declared column with the same field; a column that is not declared keeps
    // its title.
    QList<Column> columns = QGoods->columns();
    const QList<Column> titled = basketColumns(currencyName);
    for (Column &column : columns) {
        for (const Column &declared : titled) {
            if (declared.field == column.field)
                column.title = declared.title;
        }
    }
    QGoods->setColumns(columns);
}

void OrderBasketPanel::load(const editor::DraftOrder &record)
{
    // Only the check box comes from the record. The lines themselves come from the database
    // through the query.
    CBErrorIgnore->setChecked(record.errorIgnore);
    // The draft tab's goods statement is bound to the draft id, and the key column is "id"; the
    // actions read and restore current lines by that key.
    QGoods->setQuery(order().shop.database, archive::goodsListSql(archive::DraftTab), {order().draftId},
                     u"id"_s);
    // Zero with no last-line request puts the cursor on the first row, if there is one.
    reloadBasket(0, false);
}

void OrderBasketPanel::save(editor::DraftOrder &record) const
{
    // Only the flag goes into the record; lines were already written when they were added, edited
    // or deleted.
    record.errorIgnore = CBErrorIgnore->isChecked();
}

void OrderBasketPanel::clear()
{
    QGoods->clear();
}

void OrderBasketPanel::loadLayout(const core::WindowLayout &layout)
{
    layout.loadGrid(u"DBGoods"_s, *DBGoods);
}

void OrderBasketPanel::saveLayout(const core::WindowLayout &layout) const
{
    layout.saveGrid(u"DBGoods"_s, *DBGoods);
}

void OrderBasketPanel::focusLines()
{
    DBGoods->setFocus();
}

void OrderBasketPanel::reloadBasket(qint64 currentLine, bool lastLine)
{
    QGoods->reload();
    if (lastLine && QGoods->rowCount() > 0)
        DBGoods->setCurrentKey(QGoods->key(QGoods->rowCount() - 1));
    else if (!(currentLine > 0 && DBGoods->setCurrentKey(currentLine)) && QGoods->rowCount() > 0)
        DBGoods->selection()->setCurrentRow(0);
    // Footers are refreshed after the current row is set, because the code footer shows a value
    // from the current row.
    DBGoods->refreshFooters();
    // On an empty basket, edit and delete are disabled and only add remains.
    const bool any = QGoods->rowCount() > 0;
    AGoodsEdit->setEnabled(any);
    AGoodsDel->setEnabled(any);
}

void OrderBasketPanel::AGoodsAddExecute()
{
    // A zero id means nothing was picked, whichever picker ran.
    qint64 goodsId = 0;
    // The context's picker takes precedence. Otherwise the catalogue picker runs with its quantity
    // panel hidden, and a cancelled pick gives 0.
    if (order().goodsPicker) {
        goodsId = order().goodsPicker(this);
    } else {
        const catalog::GoodsPick pick =
            catalog::selectGoods(order().kept, order().shop, {.showQuantity = false});
        goodsId = pick.accepted ? pick.focusedGoodsId : 0;
    }
    if (goodsId == 0)
        return;
    // The line editor opens on the picked goods id, with the context's price conversion; an empty
    // result means it was cancelled and nothing is written.
    const auto line = runBasketLineEdit(order().kept, order().host, this, order().shop,
                                        {.convert = order().convert, .line = goodsId});
    if (!line)
        return;
    editor::insertDraftLine(order().shop.database, order().draftId, *line);
    // After an insert the cursor moves to the last row.
    reloadBasket(0, true);
    // The signal is emitted only after the grid shows the change, so listeners see the current
    // lines.
    emit linesChanged();
}

void OrderBasketPanel::AGoodsEditExecute()
{
    // Zero means the grid has no current row.
    const qint64 lineId = DBGoods->currentKey();
    if (lineId == 0)
        return;
    // An empty result, for example when the line is no longer in the draft, ends the edit
    // silently.
    const auto stored = editor::readDraftLine(order().shop.database, lineId);
    if (!stored)
        return;
    const auto line = runBasketLineEdit(order().kept, order().host, this, order().shop,
                                        {.convert = order().convert, .line = *stored});
    if (!line)
        return;
    editor::updateDraftLine(order().shop.database, lineId, *line);
    // The reload keeps the edited line current.
    reloadBasket(lineId, false);
    emit linesChanged();
}

void OrderBasketPanel::AGoodsDelExecute()
{
    // With no line selected the current one is meant, as in every list.
    const QList<qint64> lines = DBGoods->selectedOrCurrentKeys();
    // Nothing is selected and there is no current row, so there is nothing to delete.
    if (lines.isEmpty())
        return;
    // Answering No leaves the lines and the grid untouched.
    if (!platform::Messages::askYesNo(this, u"Действительно удалить выбранные товары?"_s, title()))
        return;
    // The busy cursor lasts until the function returns, covering both the delete and the reload.
    platform::BusyCursor busy;
    // All chosen line ids are deleted in one call, scoped to this draft.
    editor::deleteDraftLines(order().shop.database, order().draftId, lines);
    reloadBasket(0, false);
    emit linesChanged();
}

} // namespace orders
