/*
 * Builds the goods configurator on the shared tree-and-values window over `conf`. A configuration
 * has a description and sort panel and a list of slots, and the current slot has two source grids:
 * sections and single goods. Moving to another slot runs valueButtonsUpdated, which sets
 * CurrentUnitId and queries both grids again. Every source action works on CurrentUnitId and does
 * nothing while it is 0. Slots are added and edited through one reused modal TFConfUnit. They are
 * copied through CopyBuffer, by the copy action or by a Ctrl drag onto another configuration. Each
 * program-initiated show reloads the section paths and clears the slot and copy state.
 */
#include "catalog/ui/configurations/UnitConf.h"

#include "catalog/configurations/Configurations.h"
#include "catalog/configurations/PickedPairs.h"
#include "catalog/ui/GoodsListEdits.h"
#include "catalog/ui/GoodsWindows.h"
#include "catalog/ui/configurations/UnitConfUnit.h"
#include "core/shopdb/SectionTree.h"
#include "core/shopdb/ShopTables.h"
#include "core/shopdb/TreeTable.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridMoves.h"
#include "core/widgets/UnitTopicSelect.h"
#include "core/widgets/htmleditor/HtmlButton.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// A titled box in the splitter whose layout takes a tool bar over a grid.
QVBoxLayout *titledBox(QSplitter *into, const QString &title)
{
    // The box is parented to the splitter and appended to it; the caller fills the returned
    // layout, whose parent widget is the box.
    auto *box = new QGroupBox(title, into);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    into->addWidget(box);
    return layout;
}

// A titled box with a tool bar over a grid; the grid's actions go to both.
core::DataGrid *gridBox(QSplitter *into, const QString &title, const QString &name,
                        core::db::SqlGridModel *model, bool titles, QToolBar **bar)
{
    QVBoxLayout *layout = titledBox(into, title);
    // The box is found again through the layout, so the tool bar and grid are created inside it.
    QWidget *box = layout->parentWidget();
    *bar = new QToolBar(box);
    (*bar)->setIconSize(QSize(16, 16));
    auto *grid = new core::DataGrid(box);
    grid->setObjectName(name);
    grid->setGridModel(model);
    grid->setFitToWidth(true);
    // With `titles` false the grid shows no header; the section grid uses this for its single path
    // column.
    if (!titles)
        grid->horizontalHeader()->hide();
    layout->addWidget(*bar);
    layout->addWidget(grid, 1);
    return grid;
}

// After a query, a non-empty grid gets a current row (the first when it had none) and that row is
// selected. An empty grid is left untouched.
void markCurrentSelected(core::DataGrid *grid)
{
    if (grid->model()->rowCount() > 0) {
        if (grid->currentRow() < 0)
            grid->selection()->setCurrentRow(0);
        grid->selection()->selectRow(grid->currentRow());
    }
}

} // namespace

// Slots are rows of conf_unit owned through conf_id and listed with slotsSql; their order is kept
// in conf_unit.
TFConf::TFConf(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop,
               QWidget *parent)
    : core::TreeValuesWindow(
          {.window = u"TFConf"_s,
           .caption = u"Конфигуратор товаров"_s,
           .size = {980, 640},
           .table = u"conf"_s,
           .tables = {u"conf"_s, u"conf_unit"_s, u"conf_topic"_s, u"conf_store"_s},
           .newNodeCaption = QString::fromUtf16(catalog::kNewConfCaption),
           .deleteQuestion = catalog::deleteConfQuestion(),
           .treeLabel = u"Конфигурации"_s,
           .treeLabelOverTools = true,
           .keepLayout = true,
           .takesValueDrops = true,
           // Slots are listed per configuration.
           .values = {.columns = {{.field = u"name"_s, .title = u"Наименование"_s, .width = 200}},
                      .listSql = catalog::slotsSql(),
                      .orderedTable = u"conf_unit"_s,
                      .ownerColumn = u"conf_id"_s,
                      .actionCaptions = {u"Добавить значение"_s, u"Редактировать значение"_s,
                                         u"Удалить значение"_s}},
           .host = host},
          shop, parent),
      m_kept(kept)
{
    // buildPanel must run first: keepGridLayout and keepSplitter take DBConfStore, SPSlots and
    // SPSources, which are null until it creates them.
    buildPanel();
    // The slot panel's width and the section panel's height are the user's.
    keepGridLayout(DBConfStore);
    keepSplitter(SPSlots);
    keepSplitter(SPSources);
    // One slot editor, a child of this window, is reused by both add and edit; it gets the shop
    // once here.
    UnitEditor = new TFConfUnit(kept, this);
    UnitEditor->setShop(shop);
}

void TFConf::loadPanel(qint64 id, bool)
{
    const QVariantMap row = table().readFields(id, catalog::confPanelColumns());
    MDescr->setPlainText(row.value(u"descr"_s).toString());
    const int sort = row.value(u"sort_type"_s).toInt();
    // Only a stored 1 checks the second button. 0, a missing field or any other number checks the
    // first, e.g. 2 shows as the first.
    RGSortType->button(sort == 1 ? 1 : 0)->setChecked(true);
}

QVariantMap TFConf::panelValues()
{
    // checkedId is -1 when no button is checked; qMax stores that as 0.
    return {{u"descr"_s, MDescr->toPlainText()}, {u"sort_type"_s, qMax(0, RGSortType->checkedId())}};
}

void TFConf::showItemParts(bool isItem)
{
    // A folder hides the whole values area (sort order, slots and sources), so only its
    // description panel stays visible.
    valuesArea()->setVisible(isItem);
}

// Only a Ctrl drop copies. The value grid's current selection is taken first, and only an empty
// result falls back to the dragged keys. In both cases the source is the configuration shown now.
void TFConf::valuesDropped(qint64 nodeId, const QList<qint64> &keys, Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::ControlModifier))
        return;
    CopyValuesExecute();
    if (CopyCount == 0) {
        CopyBuffer = keys;
        CopyCount = int(keys.size());
        CopySourceConfId = currentId();
    }
    bool conf = false;
    // If the lookup fails, conf stays false and the drop is refused.
    platform::guarded(this, [&] { conf = isItemNode(nodeId); });
    // A drop on the slots' own configuration or on a folder is refused.
    if (!conf || nodeId == CopySourceConfId)
        return;
    selectNode(nodeId);
    // The paste goes to currentId(), so it runs only when the tree really moved to the target
    // node.
    if (currentId() == nodeId)
        PasteValuesExecute();
}

void TFConf::buildPanel()
{
    // The panel's layout is cast without a check, so it must be a QVBoxLayout; the same holds for
    // valuesArea below.
    auto *layout = static_cast<QVBoxLayout *>(panel()->layout());
    layout->addWidget(new QLabel(u"Краткое описание"_s, panel()));
    MDescr = new QPlainTextEdit(panel());
    MDescr->setObjectName(u"MDescr"_s);
    MDescr->setMaximumHeight(70);
    // The callback reads shop() each time the button is used, so it follows the window's current
    // shop.
    BBHTML = core::htmleditor::makeHtmlButton(m_kept, MDescr, panel(),
                                              [this] { return catalog::htmlEditSource(m_kept, shop()); });
    BBHTML->setObjectName(u"BBHTML"_s);
    auto *descrRow = new QHBoxLayout;
    descrRow->addWidget(MDescr, 1);
    descrRow->addWidget(BBHTML, 0, Qt::AlignTop);
    layout->addLayout(descrRow);

    auto *values = static_cast<QVBoxLayout *>(valuesArea()->layout());
    auto *sort = new QGroupBox(u"Способ сортировки товаров"_s, valuesArea());
    auto *sortRow = new QHBoxLayout(sort);
    RGSortType = new QButtonGroup(this);
    RGSortType->setObjectName(u"RGSortType"_s);
    const QStringList captions = catalog::sortTypeCaptions();
    // Each button's id is its caption index; loadPanel and panelValues rely on this to map ids to
    // sort_type.
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions.at(i), sort);
        RGSortType->addButton(radio, i);
        sortRow->addWidget(radio);
    }
    // The first sort type is checked until loadPanel sets the stored one.
    RGSortType->button(0)->setChecked(true);
    values->addWidget(sort);

    // The slot box is placed to the left of SPSources, which stacks the section grid over the
    // goods grid. SPSources is re-added at 371 after the slot box, so it ends up at index 1.
    SPSlots = new QSplitter(Qt::Horizontal, valuesArea());
    SPSlots->setObjectName(u"SPSlots"_s);
    SPSlots->setChildrenCollapsible(false);
    SPSources = new QSplitter(Qt::Vertical, SPSlots);
    SPSources->setObjectName(u"SPSources"_s);
    SPSources->setChildrenCollapsible(false);
    values->addWidget(SPSlots, 1);

    using SP = QStyle::StandardPixmap;
    // Copy and paste are actions of the slot grid, so Ctrl+C and Ctrl+V act on slots.
    CopyValues = core::makeGridAction(valueGrid(), u"CopyValues"_s, u"Копировать комплектующие"_s,
                                      SP::SP_DialogSaveButton, QKeySequence(u"Ctrl+C"_s));
    PasteValues = core::makeGridAction(valueGrid(), u"PasteValues"_s, u"Вставить комплектующие"_s,
                                       SP::SP_DialogApplyButton, QKeySequence(u"Ctrl+V"_s));
    placeValueList(titledBox(SPSlots, u"Комплектующие"_s),
                   {{addValueAction(), editValueAction(), deleteValueAction()},
                    {upValueAction(), downValueAction()},
                    {CopyValues, PasteValues}});
    valueGrid()->horizontalHeader()->hide();
    SPSlots->addWidget(SPSources);
    // Extra width is shared 2:3, e.g. 500 extra pixels give 200 to the slots and 300 to the
    // sources.
    SPSlots->setStretchFactor(0, 2);
    SPSlots->setStretchFactor(1, 3);

    // `bar` is an out-parameter that each gridBox call overwrites with its own box's tool bar
    // before the actions are placed on it.
    QToolBar *bar = nullptr;
    // The section grid's columns are set in showEvent, because its lookup needs the section paths
    // loaded there.
    m_sections = new core::db::SqlGridModel(this);
    DBConfTopic =
        gridBox(SPSources, u"Состав №1 (товары из разделов)"_s, u"DBConfTopic"_s, m_sections, false, &bar);
    AConfTopicAdd = core::makeGridAction(DBConfTopic, u"AConfTopicAdd"_s, u"Добавить раздел"_s,
                                         SP::SP_FileDialogNewFolder);
    AConfTopicDel =
        core::makeGridAction(DBConfTopic, u"AConfTopicDel"_s, u"Удалить разделы"_s, SP::SP_TrashIcon);
    AUpConfTopic =
        core::makeGridAction(DBConfTopic, u"AUpConfTopic"_s, u"Переместить вверх"_s, SP::SP_ArrowUp);
    ADownConfTopic =
        core::makeGridAction(DBConfTopic, u"ADownConfTopic"_s, u"Переместить вниз"_s, SP::SP_ArrowDown);
    core::placeGridActions(bar, DBConfTopic,
                           {{AConfTopicAdd, AConfTopicDel}, {AUpConfTopic, ADownConfTopic}});
    core::routeGridKeys(DBConfTopic, this, AConfTopicAdd, AConfTopicDel, AUpConfTopic, ADownConfTopic);

    m_goods = new core::db::SqlGridModel(this);
    m_goods->setColumns({core::db::GridColumn{.field = u"code"_s, .title = u"Артикул"_s, .width = 90},
                         core::db::GridColumn{.field = u"name"_s, .title = u"Наименование"_s, .width = 240}});
    DBConfStore =
        gridBox(SPSources, u"Состав №2 (конкретные товары)"_s, u"DBConfStore"_s, m_goods, true, &bar);
    AConfStoreAdd = core::makeGridAction(DBConfStore, u"AConfStoreAdd"_s, u"Добавить товары"_s,
                                         SP::SP_FileDialogNewFolder);
    AConfStoreDel =
        core::makeGridAction(DBConfStore, u"AConfStoreDel"_s, u"Удалить товары"_s, SP::SP_TrashIcon);
    AUpConfStore =
        core::makeGridAction(DBConfStore, u"AUpConfStore"_s, u"Переместить вверх"_s, SP::SP_ArrowUp);
    ADownConfStore =
        core::makeGridAction(DBConfStore, u"ADownConfStore"_s, u"Переместить вниз"_s, SP::SP_ArrowDown);
    core::placeGridActions(bar, DBConfStore,
                           {{AConfStoreAdd, AConfStoreDel}, {AUpConfStore, ADownConfStore}});
    core::routeGridKeys(DBConfStore, this, AConfStoreAdd, AConfStoreDel, AUpConfStore, ADownConfStore);

    // Read-only line under the values, showing the full path of the current section or the name of
    // the current good.
    EFullTopicName = new QLineEdit(this);
    EFullTopicName->setObjectName(u"EFullTopicName"_s);
    EFullTopicName->setReadOnly(true);
    EFullTopicName->setFrame(false);
    values->addWidget(EFullTopicName);

    connect(addValueAction(), &QAction::triggered, this, &TFConf::AddValueExecute);
    connect(editValueAction(), &QAction::triggered, this, &TFConf::EditValueExecute);
    connect(deleteValueAction(), &QAction::triggered, this, &TFConf::DelValueExecute);
    connect(CopyValues, &QAction::triggered, this, &TFConf::CopyValuesExecute);
    connect(PasteValues, &QAction::triggered, this, &TFConf::PasteValuesExecute);
    connect(AConfTopicAdd, &QAction::triggered, this, &TFConf::AConfTopicAddExecute);
    connect(AConfTopicDel, &QAction::triggered, this, &TFConf::AConfTopicDelExecute);
    // Sections are moved by topic_id and goods rows by id, each within the current slot.
    connect(AUpConfTopic, &QAction::triggered, this,
            [this] { moveSources(DBConfTopic, u"conf_topic"_s, u"topic_id"_s, true); });
    connect(ADownConfTopic, &QAction::triggered, this,
            [this] { moveSources(DBConfTopic, u"conf_topic"_s, u"topic_id"_s, false); });
    connect(AConfStoreAdd, &QAction::triggered, this, &TFConf::AConfStoreAddExecute);
    connect(AConfStoreDel, &QAction::triggered, this, &TFConf::AConfStoreDelExecute);
    connect(AUpConfStore, &QAction::triggered, this,
            [this] { moveSources(DBConfStore, u"conf_store"_s, u"id"_s, true); });
    connect(ADownConfStore, &QAction::triggered, this,
            [this] { moveSources(DBConfStore, u"conf_store"_s, u"id"_s, false); });
    // Changing the current row refreshes the source buttons and the full name. A click also shows
    // the name, since clicking the row that is already current does not change it.
    for (core::DataGrid *grid : {DBConfTopic, DBConfStore}) {
        connect(grid, &core::DataGrid::currentRowChanged, this, [this, grid] {
            SourceButtons();
            showFullName(grid);
        });
        connect(grid, &QAbstractItemView::clicked, this, [this, grid] { showFullName(grid); });
    }
}

void TFConf::showEvent(QShowEvent *event)
{
    // Only shows started by the program reload the paths and reset the state; shows coming from
    // the window system, such as a restore, keep them.
    if (!event->spontaneous()) {
        // The section paths are read anew: sections may have been renamed since.
        platform::guarded(
            this, [this] { m_topicPaths = core::sectionPaths(core::loadSectionRows(shop().database)); });
        QHash<qint64, QString> paths;
        // Each line is "id=path". Lines without '=' or with nothing before it are skipped, e.g.
        // "12=A/B" maps 12 to "A/B".
        for (const QString &line : std::as_const(m_topicPaths)) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0)
                paths.insert(line.left(eq).toLongLong(), line.mid(eq + 1));
        }
        // The lookup column shows each topic_id as its section path.
        m_sections->setColumns({core::db::GridColumn{.field = u"topic_id"_s,
                                                     .title = u"Раздел"_s,
                                                     .width = 300,
                                                     .kind = core::db::GridColumn::Kind::Lookup,
                                                     .lookup = paths}});
        EFullTopicName->clear();
        // Slots copied during an earlier showing are dropped, so a paste cannot use stale ids.
        CurrentUnitId = 0;
        CopyBuffer.clear();
        CopySourceConfId = 0;
        CopyCount = 0;
    }
    core::TreeValuesWindow::showEvent(event);
}

void TFConf::valueButtonsUpdated()
{
    // Paste needs a configuration (not a folder) and a non-empty buffer. Copy follows the base's
    // delete action, so it needs a slot to act on.
    const bool conf = currentId() > 0 && isItem();
    const bool any = deleteValueAction()->isEnabled();
    PasteValues->setEnabled(conf && CopyCount > 0);
    CopyValues->setEnabled(any);
    // With no slot, CurrentUnitId becomes 0 and both source queries below clear their grids.
    CurrentUnitId = any ? valueModel()->key(valueGrid()->currentRow()) : 0;
    AQueryConfStoreExecute();
    AQueryConfTopicExecute();
}

void TFConf::AddValueExecute()
{
    if (currentId() <= 0)
        return;
    qint64 id = 0;
    // The slot row is created before the editor opens, because the editor and its picture work on
    // a real id. If creation fails, nothing is opened.
    if (!platform::guarded(this, [&] { id = catalog::beginNewSlot(shop().database, currentId()); }))
        return;
    CurrentUnitId = id;
    UnitEditor->setUnitId(id);
    UnitEditor->setSlotText({});
    // The slot is kept only if the editor is accepted and writing its name and description
    // succeeds.
    bool keep = platform::Messages::runModal(UnitEditor) == QDialog::Accepted;
    if (keep) {
        const catalog::SlotText text = UnitEditor->slotText();
        keep = platform::guarded(this,
                                 [&] { catalog::finishNewSlot(shop().database, id, text.name, text.descr); });
    }
    if (!keep) {
        // A cancelled or failed slot leaves no row, record or picture behind;
        // the id (and its picture's name) is never handed out again.
        platform::guarded(this, [&] { catalog::discardNewSlot(shop().database, shop().folder, id); });
        CurrentUnitId = 0;
        reloadValues();
        return;
    }
    // The new slot is made current, which fills its source grids through valueButtonsUpdated.
    reloadValuesAndSelect(id, false);
}

void TFConf::EditValueExecute()
{
    if (CurrentUnitId <= 0)
        return;
    const qint64 id = CurrentUnitId;
    catalog::SlotText slot;
    // The slot is read under guard; the editor then gets whatever `slot` holds.
    platform::guarded(this, [&] { slot = catalog::readSlot(shop().database, id); });
    UnitEditor->setUnitId(id);
    UnitEditor->setSlotText(slot);
    // Cancelling writes nothing and leaves the list as it is.
    if (platform::Messages::runModal(UnitEditor) != QDialog::Accepted)
        return;
    const catalog::SlotText text = UnitEditor->slotText();
    platform::guarded(this, [&] { catalog::editSlot(shop().database, id, text.name, text.descr); });
    reloadValuesAndSelect(id, false);
}

void TFConf::DelValueExecute()
{
    // The base removeValues handles the question and reload; only the deletion is supplied.
    removeValues(catalog::deleteSlotsQuestion(),
                 [this](const QList<qint64> &ids) { catalog::deleteSlots(shop().database, ids); });
}

void TFConf::CopyValuesExecute()
{
    core::DataGrid *grid = valueGrid();
    // Adding the current row to the selection means a copy with no explicit selection still takes
    // the current slot.
    if (grid->currentRow() >= 0)
        grid->selection()->selectRow(grid->currentRow());
    CopyBuffer = grid->selectedKeys();
    CopySourceConfId = currentId();
    // The buffer is replaced on each copy; an empty grid leaves CopyCount at 0, which disables
    // paste.
    CopyCount = int(CopyBuffer.size());
    updateValueButtons();
}

void TFConf::PasteValuesExecute()
{
    // Also into the configuration the slots come from: a second copy each.
    if (CopyCount == 0 || currentId() <= 0 || !typeSaysItem())
        return;
    {
        // The busy cursor is scoped to this block, so it is restored before the list reloads.
        const platform::BusyCursor busy;
        platform::guarded(
            this, [&] { catalog::pasteSlots(shop().database, shop().folder, CopyBuffer, currentId()); });
    }
    reloadValues();
}

void TFConf::AQueryConfTopicExecute()
{
    if (CurrentUnitId <= 0) {
        m_sections->clear();
    } else {
        platform::guarded(this, [this] {
            // The sections of the current slot are listed, keyed by topic_id for the lookup and
            // for moves.
            m_sections->setQuery(shop().database, catalog::slotSectionsSql(), {CurrentUnitId}, u"topic_id"_s);
        });
        markCurrentSelected(DBConfTopic);
    }
    SourceButtons();
}

void TFConf::AQueryConfStoreExecute()
{
    if (CurrentUnitId <= 0) {
        m_goods->clear();
    } else {
        platform::guarded(this, [this] {
            // The goods rows of the current slot are listed, keyed by their own id, as moveSources
            // expects.
            m_goods->setQuery(shop().database, catalog::slotGoodsSql(), {CurrentUnitId}, u"id"_s);
        });
        markCurrentSelected(DBConfStore);
    }
    SourceButtons();
}

void TFConf::SourceButtons()
{
    const auto state = [this](core::DataGrid *grid, core::db::SqlGridModel *model, QAction *add, QAction *del,
                              QAction *up, QAction *down) {
        // An inactive model counts as empty. E.g. with 3 rows and row 2 current, up is enabled and
        // down is not, since 2 < 2 fails.
        const int rows = model->isActive() ? model->rowCount() : 0;
        const int row = grid->currentRow();
        const bool current = rows > 0 && row >= 0;
        // Adding needs only a slot, even when its grid is empty.
        add->setEnabled(CurrentUnitId > 0);
        del->setEnabled(current);
        up->setEnabled(current && row > 0);
        down->setEnabled(current && row < rows - 1);
    };
    state(DBConfTopic, m_sections, AConfTopicAdd, AConfTopicDel, AUpConfTopic, ADownConfTopic);
    state(DBConfStore, m_goods, AConfStoreAdd, AConfStoreDel, AUpConfStore, ADownConfStore);
}

void TFConf::showFullName(core::DataGrid *grid)
{
    const int row = grid->currentRow();
    if (row < 0)
        return;
    // A section row shows its full path from the loaded paths; a goods row shows its name column.
    EFullTopicName->setText(grid == DBConfTopic ? catalog::sectionPath(m_topicPaths, m_sections->key(row))
                                                : m_goods->value(row, u"name"_s).toString());
}

void TFConf::AConfTopicAddExecute()
{
    if (CurrentUnitId <= 0)
        return;
    // The program's one section picker is reused; an empty result means the user cancelled.
    const auto section = core::TFTopicSelect::kept(m_kept)->choose(shop().database);
    if (!section)
        return;
    const qint64 topic = section->id;
    platform::guarded(this, [&] { catalog::addSlotSections(shop().database, CurrentUnitId, {topic}); });
    AQueryConfTopicExecute();
    core::selectKeyOrLastRow(DBConfTopic, 0, true);
    SourceButtons();
}

void TFConf::AConfStoreAddExecute()
{
    if (CurrentUnitId <= 0)
        return;
    const auto add = [this](const QList<qint64> &ids) {
        catalog::addSlotGoods(shop().database, CurrentUnitId, ids);
    };
    // The picked ids are written under the slot current at that moment. A false result means
    // nothing was added, so the grid is not queried again.
    if (!catalog::addPickedGoods(m_kept, this, shop(), add))
        return;
    AQueryConfStoreExecute();
    core::selectKeyOrLastRow(DBConfStore, 0, true);
    SourceButtons();
}

void TFConf::AConfTopicDelExecute()
{
    if (CurrentUnitId <= 0)
        return;
    const auto remove = [this](const QList<qint64> &ids) {
        catalog::removeSlotSections(shop().database, CurrentUnitId, ids);
    };
    // The selected rows are removed, or the current row when nothing is selected, after the
    // question; the grid is queried again only when rows were removed.
    if (catalog::removeAfterQuestion(this, DBConfTopic->selectedOrCurrentKeys(),
                                     catalog::deleteSlotSectionsQuestion(), remove))
        AQueryConfTopicExecute();
}

void TFConf::AConfStoreDelExecute()
{
    if (CurrentUnitId <= 0)
        return;
    const auto remove = [this](const QList<qint64> &ids) {
        catalog::removeSlotGoods(shop().database, CurrentUnitId, ids);
    };
    if (catalog::removeAfterQuestion(this, DBConfStore->selectedOrCurrentKeys(),
                                     catalog::deleteSlotGoodsQuestion(), remove))
        AQueryConfStoreExecute();
}

void TFConf::moveSources(core::DataGrid *grid, const QString &table, const QString &key, bool up)
{
    // Positions live in `pos`, counted within the rows whose conf_unit_id is the current slot. The
    // grid's model reloads after each move, and a failure anywhere in the move is caught here.
    platform::guarded(this, [&] {
        // A slot's sources are listed per slot.
        const core::OrderedGrid list{grid->selection(),
                                     shop().database,
                                     core::db::findShopTable(table),
                                     key,
                                     u"pos"_s,
                                     [grid] { grid->gridModel()->reload(); },
                                     core::ListOwner{u"conf_unit_id"_s, CurrentUnitId}};
        up ? core::MoveSelectedUp(list) : core::MoveSelectedDown(list);
    });
    // The current row has moved, so the up and down buttons are refreshed.
    SourceButtons();
}

} // namespace catalog
