/*
 * Edits delivery variants: a tree of folders and variants in `delivery`, a panel with a node's
 * description and price terms, and two grids of a variant's own rows, rates from
 * `delivery_multiplex` and fixed costs from `delivery_cost`. The TreeListEditor base drives
 * selection and saving through the callbacks set in the constructor: loadPanel fills the fields,
 * panelValues collects them, and showItemParts toggles the variant part and reloads both grids.
 * Each grid's add, edit and delete actions open TFDeliveryMultiplex or TFDeliveryCost, store
 * through the orders functions and reload that grid with the stored row selected. Rows can be
 * copied by a Ctrl-drag onto another variant, and a whole branch can be saved to or loaded from a
 * .kxd file.
 */
#include "orders/ui/delivery/UnitDelivery.h"

#include "catalog/ui/CatalogWindows.h"
#include "core/shopdb/ShopTables.h"
#include "core/shopdb/TreeTable.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridLayout.h"
#include "core/widgets/htmleditor/HtmlButton.h"
#include "orders/conditions/CheckoutAmounts.h"
#include "orders/delivery/DeliveryBranchFile.h"
#include "orders/ui/CheckoutPanels.h"
#include "orders/ui/delivery/UnitDeliveryRows.h"
#include "platform/Failure.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orders {
using orders::DeliveryTable;

namespace {

// Serves both as the object name and as the key under which showEvent and done load and save the
// window and grid layouts.
const QString kWindow = u"TFDelivery"_s;
const QString kBranchFilter = u"(*.kxd)|*.kxd"_s;

core::db::GridColumn gridColumn(const QString &field, const QString &title, int width,
                                core::db::GridColumn::Kind kind)
{
    core::db::GridColumn column;
    column.field = field;
    column.title = title;
    column.width = width;
    column.kind = kind;
    return column;
}

// The rate grid shows its rates with four decimals.
class RateGridModel : public core::db::SqlGridModel
{
public:
    using core::db::SqlGridModel::SqlGridModel;
    // Only the display text of the "multiplex" column is replaced with rateGridText; every other
    // role and column goes to the base model unchanged.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || columns().at(index.column()).field != u"multiplex"_s)
            return core::db::SqlGridModel::data(index, role);
        return orders::rateGridText(value(index.row(), u"multiplex"_s));
    }
};

} // namespace

TFDelivery::TFDelivery(platform::KeptWindows &kept, const core::ListWindowHost &host,
                       const core::OpenShop &shop, QWidget *parent)
    : core::TreeListEditor(
          [this, &host] {
              // The setup is built by a lambda called in place, because the base constructor needs
              // it before the body runs; its callbacks reach members made later in the body
              // (PValues, the grids, the models), so they work only once construction is done.
              core::TreeEditorSetup setup;
              setup.table = core::db::findShopTable(u"delivery");
              setup.folderPicture = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
              setup.itemPicture = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
              setup.newNodeCaption = QString::fromUtf16(orders::kNewDeliveryCaption);
              setup.deleteQuestion = QString::fromUtf16(orders::kDeleteDeliveryQuestion);
              setup.typeCaption = u"Тип раздела"_s;
              setup.tables = {u"delivery"_s, u"delivery_multiplex"_s, u"delivery_cost"_s};
              setup.loadPanel = [this](qint64 id, bool) { loadPanel(id); };
              setup.panelValues = [this](qint64) { return panelValues(); };
              // m_isItem is set before reloadGrids because reloadGrid clears both models when it
              // is false; folders therefore show neither the terms nor the grids.
              setup.showItemParts = [this](bool isItem) {
                  m_isItem = isItem;
                  PValues->setVisible(isItem);
                  reloadGrids();
              };
              setup.reloadValues = [this](qint64) { reloadGrids(); };
              setup.valuesDropped = [this](qint64 nodeId, const QList<qint64> &keys,
                                           Qt::KeyboardModifiers modifiers) {
                  rowsDropped(nodeId, keys, modifiers);
              };
              setup.host = host;
              return setup;
          }(),
          shop.database, parent),
      m_shop(shop)
{
    setObjectName(kWindow);
    setWindowTitle(u"Варианты доставки"_s);
    nameActions({u"AddBase"_s, u"AddSubBase"_s, u"EditBase"_s, u"DelBase"_s, u"UpBase"_s, u"DownBase"_s,
                 u"ChangeType"_s});
    tree()->setObjectName(u"TVBase"_s);
    LoadFromXML = new QAction(style()->standardIcon(QStyle::SP_DialogOpenButton),
                              u"Загрузка набора доставок из файла"_s, this);
    LoadFromXML->setObjectName(u"LoadFromXML"_s);
    SaveToXML = new QAction(style()->standardIcon(QStyle::SP_DialogSaveButton),
                            u"Сохранить текущую ветку доставок в файл"_s, this);
    SaveToXML->setObjectName(u"SaveToXML"_s);
    SaveToXML->setToolTip(u"Сохранить набор доставок в файл"_s);
    addTreeTools({LoadFromXML, SaveToXML});
    connect(LoadFromXML, &QAction::triggered, this, &TFDelivery::LoadFromXMLExecute);
    connect(SaveToXML, &QAction::triggered, this, &TFDelivery::SaveToXMLExecute);
    // Runs after the editor's own reaction to the selection.
    connect(tree(), &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { SaveToXML->setEnabled(current != nullptr); });
    // A drag of rows is refused at once over a folder or its own variant.
    tree()->viewport()->installEventFilter(this);
    // The panel of item fields takes the name "PValues" of the window's design.
    valuesArea()->setObjectName(u"PValuesArea"_s);
    // The panel and grids are built before the dialogs; updateRowButtons and reloadGrid depend on
    // the grids and actions made here.
    buildPanel(kept);
    m_rateDialog = new TFDeliveryMultiplex(this);
    m_costDialog = new TFDeliveryCost(this);
    // The cost dialog is the one given the shop; the rate dialog gets none.
    m_costDialog->setShop(shop);
    resize(980, 680);
}

void TFDelivery::buildPanel(platform::KeptWindows &kept)
{
    MDescr = orders::addDescriptionMemo(kept, panel(), m_shop);
    MDescr->setFixedHeight(72);

    // PValues holds the price terms and both grids and sits in the values area, so hiding it for a
    // folder hides all of them at once.
    PValues = new QWidget(valuesArea());
    PValues->setObjectName(u"PValues"_s);
    auto *values = new QVBoxLayout(PValues);
    values->setContentsMargins(0, 0, 0, 0);
    auto *terms = new QGridLayout;
    EFreeFrom = orders::makeAmountEdit(PValues, u"EFreeFrom"_s);
    LBaseCurr = new QLabel(PValues);
    LBaseCurr->setObjectName(u"LBaseCurr"_s);
    ESuma = orders::makeAmountEdit(PValues, u"ESuma"_s);
    CBSumaCurrID = new QComboBox(PValues);
    CBSumaCurrID->setObjectName(u"CBSumaCurrID"_s);
    CBSumaCurrID->setMinimumContentsLength(8);
    EProc = orders::makeAmountEdit(PValues, u"EProc"_s);
    terms->addWidget(new QLabel(u"Бесплатно при сумме заказа более"_s, PValues), 0, 0);
    terms->addWidget(EFreeFrom, 0, 1);
    terms->addWidget(LBaseCurr, 0, 2);
    terms->addWidget(new QLabel(u"Слагаемое №1: Фиксированная сумма"_s, PValues), 1, 0);
    terms->addWidget(ESuma, 1, 1);
    terms->addWidget(CBSumaCurrID, 1, 2);
    terms->addWidget(new QLabel(u"Слагаемое №2: Процент от суммы заказа"_s, PValues), 2, 0);
    terms->addWidget(EProc, 2, 1);
    // The empty stretching fourth column keeps the fields and currency boxes packed to the left.
    terms->setColumnStretch(3, 1);
    values->addLayout(terms);
    buildGrids(PValues);
    valuesArea()->layout()->addWidget(PValues);
}

void TFDelivery::buildGrids(QWidget *area)
{
    using Kind = core::db::GridColumn::Kind;
    using SP = QStyle::StandardPixmap;
    // Wraps a grid in a titled box with its own toolbar, which it returns for the actions;
    // dragging is enabled for copying rows, and the viewport is watched by eventFilter so a press
    // notes the source table. The box is added with stretch 1, so the two grids share the height;
    // the cast holds because `area` is PValues, whose layout is a QVBoxLayout.
    const auto group = [&](const QString &caption, const QString &gridName, core::db::SqlGridModel *model,
                           core::DataGrid *&grid) {
        auto *box = new QGroupBox(caption, area);
        auto *boxLayout = new QVBoxLayout(box);
        auto *bar = new QToolBar(box);
        bar->setIconSize(QSize(16, 16));
        grid = new core::DataGrid(box);
        grid->setObjectName(gridName);
        grid->setGridModel(model);
        grid->setDragEnabled(true);
        grid->setFitToWidth(true);
        grid->setToolTip(
            u"Копирование: выделите строки и, удерживая Ctrl, перетащите их на другой вариант доставки"_s);
        grid->viewport()->installEventFilter(this);
        boxLayout->addWidget(bar);
        boxLayout->addWidget(grid, 1);
        static_cast<QVBoxLayout *>(area->layout())->addWidget(box, 1);
        return bar;
    };

    m_rates = new RateGridModel(this);
    m_rates->setColumns({gridColumn(u"tax_from"_s, u"Суммарная такса от"_s, 140, Kind::Money),
                         gridColumn(u"multiplex"_s, u"Тариф"_s, 140, Kind::Money)});
    QToolBar *rateBar =
        group(u"Слагаемое №3: суммарная такса, умноженная на  тариф"_s, u"DBValues"_s, m_rates, DBValues);
    AddValue =
        core::makeGridAction(DBValues, u"AddValue"_s, u"Добавить значение"_s, SP::SP_FileDialogNewFolder);
    EditValue = core::makeGridAction(DBValues, u"EditValue"_s, u"Редактировать значение"_s,
                                     SP::SP_FileDialogDetailedView);
    DelValue = core::makeGridAction(DBValues, u"DelValue"_s, u"Удалить значение"_s, SP::SP_TrashIcon);
    core::placeGridActions(rateBar, DBValues, {{AddValue, EditValue, DelValue}});
    core::routeGridKeys(DBValues, this, AddValue, DelValue, nullptr, nullptr, EditValue);

    m_costs = new core::db::SqlGridModel(this);
    m_costs->setColumns({gridColumn(u"sum_from"_s, u"Сумма заказа от"_s, 140, Kind::Money),
                         gridColumn(u"cost"_s, u"Сумма"_s, 120, Kind::Money),
                         gridColumn(u"curr_name"_s, u"Валюта"_s, 80, Kind::Text)});
    QToolBar *costBar = group(u"Слагаемое №4: фиксированная сумма при заказе на сумму"_s, u"DBDeliveryCost"_s,
                              m_costs, DBDeliveryCost);
    AAddDeliCost = core::makeGridAction(DBDeliveryCost, u"AAddDeliCost"_s, u"Добавить значение"_s,
                                        SP::SP_FileDialogNewFolder);
    AEditDeliCost = core::makeGridAction(DBDeliveryCost, u"AEditDeliCost"_s, u"Редактировать значение"_s,
                                         SP::SP_FileDialogDetailedView);
    ADelDeliCost =
        core::makeGridAction(DBDeliveryCost, u"ADelDeliCost"_s, u"Удалить значение"_s, SP::SP_TrashIcon);
    core::placeGridActions(costBar, DBDeliveryCost, {{AAddDeliCost, AEditDeliCost, ADelDeliCost}});
    core::routeGridKeys(DBDeliveryCost, this, AAddDeliCost, ADelDeliCost, nullptr, nullptr, AEditDeliCost);

    connect(AddValue, &QAction::triggered, this, &TFDelivery::AddValueExecute);
    connect(EditValue, &QAction::triggered, this, &TFDelivery::EditValueExecute);
    connect(DelValue, &QAction::triggered, this, &TFDelivery::DelValueExecute);
    connect(AAddDeliCost, &QAction::triggered, this, &TFDelivery::AAddDeliCostExecute);
    connect(AEditDeliCost, &QAction::triggered, this, &TFDelivery::AEditDeliCostExecute);
    connect(ADelDeliCost, &QAction::triggered, this, &TFDelivery::ADelDeliCostExecute);
    // A change of current row in either grid updates all six row actions.
    connect(DBValues, &core::DataGrid::currentRowChanged, this, &TFDelivery::updateRowButtons);
    connect(DBDeliveryCost, &core::DataGrid::currentRowChanged, this, &TFDelivery::updateRowButtons);
}

void TFDelivery::showEvent(QShowEvent *event)
{
    // A spontaneous show only reaches the base; layouts, the currency name and the currency list
    // are loaded on a programmatic show.
    if (event->spontaneous()) {
        core::TreeListEditor::showEvent(event);
        return;
    }
    const core::WindowLayout layout(m_shop.folder, kWindow);
    layout.loadGeometry(*this);
    layout.loadGrid(u"DBValues"_s, *DBValues);
    layout.loadGrid(u"DBDeliveryCost"_s, *DBDeliveryCost);
    LBaseCurr->setText(m_shop.baseCurrencyName);
    // Drag and variant state are reset on each opening; m_dragFrom of 0 means no drag source.
    m_isItem = false;
    m_dragFrom = 0;
    // The currencies come first, so the node shown at opening finds its own.
    platform::guarded(
        this, [this] { orders::fillCurrencyLookup(CBSumaCurrID, orders::currencyChoices(m_shop.database)); });
    core::TreeListEditor::showEvent(event);
    // Set after the base's show, which is when a node may have become current.
    SaveToXML->setEnabled(tree()->currentItem() != nullptr);
}

// Geometry and both grid layouts are saved under kWindow before the base closes the window.
void TFDelivery::done(int result)
{
    const core::WindowLayout layout(m_shop.folder, kWindow);
    layout.saveGeometry(*this);
    layout.saveGrid(u"DBValues"_s, *DBValues);
    layout.saveGrid(u"DBDeliveryCost"_s, *DBDeliveryCost);
    core::TreeListEditor::done(result);
}

void TFDelivery::loadPanel(qint64 id)
{
    // Only the panel columns named by deliveryPanelColumns are read for the node.
    const QVariantMap row = table().readFields(id, orders::deliveryPanelColumns());
    MDescr->setPlainText(row.value(u"descr"_s).toString());
    EFreeFrom->setText(orders::amountText(row.value(u"free_from"_s), 2));
    ESuma->setText(orders::amountText(row.value(u"suma"_s), 2));
    // The currency is chosen by its key, which is why showEvent fills the currency list before the
    // first node is loaded.
    orders::setCurrencyLookupKey(CBSumaCurrID, row.value(u"suma_curr_id"_s).toLongLong());
    EProc->setText(orders::amountText(row.value(u"proc"_s), 2));
}

QVariantMap TFDelivery::panelValues() const
{
    const orders::DeliveryPanel panel{MDescr->toPlainText(), EFreeFrom->text(), ESuma->text(),
                                      orders::currencyLookupKey(CBSumaCurrID), EProc->text()};
    // The second argument tells deliveryPanelValues whether any currency is listed at all.
    return orders::deliveryPanelValues(panel, CBSumaCurrID->count() > 0);
}

core::DataGrid *TFDelivery::gridOf(DeliveryTable rows) const
{
    // Any table other than Rates maps to the cost grid.
    return rows == DeliveryTable::Rates ? DBValues : DBDeliveryCost;
}

void TFDelivery::reloadGrid(DeliveryTable rows, qint64 selectKey)
{
    core::db::SqlGridModel *model = rows == DeliveryTable::Rates ? m_rates : m_costs;
    core::DataGrid *grid = gridOf(rows);
    // With no node, or a folder, the model is emptied and no query runs.
    if (currentId() <= 0 || !m_isItem) {
        model->clear();
        return;
    }
    platform::guarded(this, [&] {
        model->setQuery(m_shop.database,
                        rows == DeliveryTable::Rates ? orders::deliveryRateListSql()
                                                     : orders::deliveryCostListSql(),
                        {currentId()}, u"id"_s);
    });
    // An empty result leaves the grid with no current row, which updateRowButtons then reads as
    // nothing to edit or delete.
    if (model->rowCount() == 0)
        return;
    // The stored or given row is selected when present; otherwise the first row. For example,
    // after a deletion selectKey is 0, so row 0 becomes current.
    if (selectKey > 0 && model->findKey(selectKey) >= 0) {
        core::selectKeyOrLastRow(grid, selectKey, false);
    } else {
        // The first row is current and marked selected.
        grid->selection()->setCurrentRow(0);
        grid->selection()->selectRow(0);
    }
}

void TFDelivery::reloadGrids()
{
    reloadGrid(DeliveryTable::Rates, 0);
    reloadGrid(DeliveryTable::Costs, 0);
    updateRowButtons();
}

void TFDelivery::updateRowButtons()
{
    // Adding needs a variant; editing and deleting also need a current row in that grid.
    const bool variant = currentId() > 0 && m_isItem;
    AddValue->setEnabled(variant);
    AAddDeliCost->setEnabled(variant);
    const bool rate = variant && DBValues->currentRow() >= 0;
    const bool cost = variant && DBDeliveryCost->currentRow() >= 0;
    EditValue->setEnabled(rate);
    DelValue->setEnabled(rate);
    AEditDeliCost->setEnabled(cost);
    ADelDeliCost->setEnabled(cost);
}

void TFDelivery::addOrEditRate(qint64 rowId)
{
    // The variant is taken before the dialog, so the row is stored under the variant that was
    // current when the action began.
    const qint64 variant = currentId();
    if (variant <= 0 || !m_isItem)
        return;
    orders::DeliveryRate rate;
    if (rowId > 0) {
        std::optional<orders::DeliveryRate> stored;
        // A failed read or a row that no longer exists opens no dialog.
        if (!platform::guarded(this, [&] { stored = orders::readDeliveryRate(m_shop.database, rowId); }) ||
            !stored)
            return;
        rate = *stored;
    }
    // A new rate is shown with a default-constructed DeliveryRate.
    m_rateDialog->setRate(rate);
    if (platform::Messages::runModal(m_rateDialog) != QDialog::Accepted)
        return;
    qint64 id = 0;
    // A clash is refused with its message; the grid stays as it was.
    if (!platform::guarded(this, [&] {
            // rowId 0 stores a new row; the returned id is then selected by reloadGrid.
            id = orders::storeDeliveryRate(m_shop.database, variant, rowId, m_rateDialog->rate());
        }))
        return;
    reloadGrid(DeliveryTable::Rates, id);
    updateRowButtons();
}

void TFDelivery::addOrEditCost(qint64 rowId)
{
    const qint64 variant = currentId();
    if (variant <= 0 || !m_isItem)
        return;
    std::optional<orders::DeliveryCost> stored;
    if (rowId > 0) {
        if (!platform::guarded(this, [&] { stored = orders::readDeliveryCost(m_shop.database, rowId); }) ||
            !stored)
            return;
    }
    // A new row keeps the currency of the dialog's previous use.
    const std::optional<orders::DeliveryCost> typed = m_costDialog->edit(stored);
    if (!typed)
        return;
    qint64 id = 0;
    if (!platform::guarded(this,
                           [&] { id = orders::storeDeliveryCost(m_shop.database, variant, rowId, *typed); }))
        return;
    reloadGrid(DeliveryTable::Costs, id);
    updateRowButtons();
}

void TFDelivery::deleteRows(DeliveryTable rows)
{
    core::DataGrid *grid = gridOf(rows);
    // Nothing is asked without a current row; the question text depends on which table is meant.
    if (grid->currentRow() < 0 ||
        !platform::Messages::askYesNo(this, orders::deleteDeliveryRowsQuestion(rows), windowTitle()))
        return;
    // The selected rows are deleted, not merely the current one.
    const QList<qint64> ids = grid->selectedKeys();
    {
        // The busy cursor covers only the deletion; the reload and button update follow after it
        // is gone.
        const platform::BusyCursor busy;
        platform::guarded(this, [&] { orders::deleteDeliveryRows(m_shop.database, rows, ids); });
    }
    // Reloading with key 0 makes the first remaining row current.
    reloadGrid(rows, 0);
    updateRowButtons();
}

void TFDelivery::AddValueExecute()
{
    addOrEditRate(0);
}

void TFDelivery::EditValueExecute()
{
    if (DBValues->currentRow() >= 0)
        addOrEditRate(DBValues->currentKey());
}

void TFDelivery::DelValueExecute()
{
    deleteRows(DeliveryTable::Rates);
}

void TFDelivery::AAddDeliCostExecute()
{
    addOrEditCost(0);
}

void TFDelivery::AEditDeliCostExecute()
{
    if (DBDeliveryCost->currentRow() >= 0)
        addOrEditCost(DBDeliveryCost->currentKey());
}

void TFDelivery::ADelDeliCostExecute()
{
    deleteRows(DeliveryTable::Costs);
}

bool TFDelivery::acceptsRowsOn(qint64 nodeId) const
{
    const core::TreeNode *node = const_cast<TFDelivery *>(this)->table().node(nodeId);
    // Rows are accepted only by an existing variant that is not the one the drag started from.
    return node && !node->folder && nodeId != m_dragFrom;
}

bool TFDelivery::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // A press in a grid may begin a drag: note where its rows come from.
        if (watched == DBValues->viewport() || watched == DBDeliveryCost->viewport()) {
            m_dragRows = watched == DBValues->viewport() ? DeliveryTable::Rates : DeliveryTable::Costs;
            // The variant shown at the press is the drag's source, so acceptsRowsOn refuses it as
            // a target.
            m_dragFrom = currentId();
        }
    } else if (watched == tree()->viewport() && event->type() == QEvent::DragMove) {
        auto *move = static_cast<QDragMoveEvent *>(event);
        if (move->mimeData()->hasFormat(core::DataGrid::kRowsMimeType)) {
            const QTreeWidgetItem *target = tree()->itemAt(move->position().toPoint());
            // An ignored drag-move shows the no-drop cursor, and returning true keeps the base
            // from accepting it; drags of other formats pass through.
            if (!target || !acceptsRowsOn(core::TreeEditorView::idOf(target))) {
                move->ignore();
                return true;
            }
        }
    }
    return core::TreeListEditor::eventFilter(watched, event);
}

void TFDelivery::rowsDropped(qint64 nodeId, const QList<qint64> &keys, Qt::KeyboardModifiers modifiers)
{
    // Rows are copied by a drag begun with Ctrl held, onto another variant.
    if (!(modifiers & Qt::ControlModifier) || keys.isEmpty() || !acceptsRowsOn(nodeId))
        return;
    // The target is shown first (the variant shown before is written back).
    selectNode(nodeId);
    // If the target did not become current, nothing is copied.
    if (currentId() != nodeId)
        return;
    {
        const platform::BusyCursor busy;
        // A false result leaves the grid as it was; this call is not wrapped in guarded.
        if (!orders::copyDeliveryRows(m_shop.database, m_dragRows, keys, nodeId))
            return;
    }
    // The grid of the dragged table is reloaded for the target, which is now the current node.
    reloadGrid(m_dragRows, 0);
    updateRowButtons();
}

void TFDelivery::SaveToXMLExecute()
{
    // An open edit of a node name is finished first, so the saved branch and the current node
    // reflect it.
    tree()->finishEdit();
    if (!tree()->currentItem() || currentId() <= 0)
        return;
    const QString path = platform::Messages::saveFileName(this, u"Сохранить набор доставок в файл"_s,
                                                          QString(), kBranchFilter, u"kxd"_s);
    if (path.isEmpty())
        return;
    // The file holds the fields as they stand on the screen.
    PanelCycle();
    const platform::BusyCursor busy;
    platform::guarded(this, [&] {
        // The branch under the current node is read from the database, turned into XML and written
        // to the chosen path.
        orders::writeDeliveryBranchFile(path, orders::deliveryBranchXml(orders::readDeliveryBranch(
                                                  m_shop.database, table(), currentId())));
    });
}

void TFDelivery::LoadFromXMLExecute()
{
    tree()->finishEdit();
    const QString path = platform::Messages::openFileName(this, u"Загрузка набора доставок из файла"_s,
                                                          QString(), kBranchFilter);
    if (path.isEmpty())
        return;
    // As with saving, the shown fields go through PanelCycle before the load changes the table.
    PanelCycle();
    QString failure;
    {
        const platform::BusyCursor busy;
        // Errors are caught, so the tree is refreshed even after a failed load, and the message is
        // shown once the busy cursor is gone.
        try {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                throw platform::Failure(file.errorString());
            orders::loadDeliveryBranch(m_shop.database, table(), orders::parseDeliveryBranch(file.readAll()));
        } catch (const std::exception &error) {
            failure = platform::failureText(error);
        }
    }
    // The tree as the table holds it now, the selection where it was.
    FormShow();
    SaveToXML->setEnabled(tree()->currentItem() != nullptr);
    // An empty failure text means the load went through; otherwise the path and the reason are
    // reported.
    if (!failure.isEmpty())
        platform::Messages::error(this,
                                  u"Набор доставок не загружен из файла \"%1\": %2"_s.arg(path, failure));
}

} // namespace orders
