#include "catalog/ui/configurations/UnitConf.h"

#include "catalog/characteristics/TreePanels.h"
#include "catalog/configurations/Configurations.h"
#include "catalog/configurations/PickedPairs.h"
#include "catalog/ui/CatalogWindows.h"
#include "catalog/ui/GoodsListEdits.h"
#include "catalog/ui/configurations/UnitConfUnit.h"
#include "core/shopdb/SectionTree.h"
#include "core/shopdb/ShopTables.h"
#include "core/shopdb/TreeTable.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridLayout.h"
#include "core/widgets/GridMoves.h"
#include "core/widgets/UnitTopicSelect.h"
#include "core/widgets/htmleditor/HtmlButton.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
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
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

core::TreeEditorSetup confSetup()
{
    core::TreeEditorSetup setup;
    setup.table = core::db::findShopTable(u"conf");
    setup.folderPicture = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    setup.itemPicture = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    setup.newNodeCaption = QString::fromUtf16(catalog::kNewConfCaption);
    setup.deleteQuestion = catalog::deleteConfQuestion();
    setup.typeCaption = u"Тип раздела"_s;
    setup.tables = {u"conf"_s, u"conf_unit"_s, u"conf_topic"_s, u"conf_store"_s};
    return setup;
}

// A titled box with a tool bar over a grid; the grid's actions go to both.
core::DataGrid *gridBox(QSplitter *into, const QString &title, const QString &name, core::db::SqlGridModel *model,
                        bool titles, QToolBar **bar)
{
    auto *box = new QGroupBox(title, into);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    *bar = new QToolBar(box);
    (*bar)->setIconSize(QSize(16, 16));
    auto *grid = new core::DataGrid(box);
    grid->setObjectName(name);
    grid->setGridModel(model);
    grid->setFitToWidth(true);
    if (!titles)
        grid->horizontalHeader()->hide();
    layout->addWidget(*bar);
    layout->addWidget(grid, 1);
    into->addWidget(box);
    return grid;
}

void markCurrentSelected(core::DataGrid *grid)
{
    if (grid->model()->rowCount() > 0) {
        if (grid->currentRow() < 0)
            grid->selection()->setCurrentRow(0);
        grid->selection()->selectRow(grid->currentRow());
    }
}

} // namespace

TFConf::TFConf(const core::OpenShop &shop, QWidget *parent)
    : core::TreeListEditor(
          [this] {
              core::TreeEditorSetup setup = confSetup();
              setup.loadPanel = [this](qint64 id, bool) {
                  const QVariantMap row = table().readFields(id, catalog::confPanelColumns());
                  MDescr->setPlainText(row.value(u"descr"_s).toString());
                  const int sort = row.value(u"sort_type"_s).toInt();
                  RGSortType->button(sort == 1 ? 1 : 0)->setChecked(true);
              };
              setup.panelValues = [this](qint64) {
                  return QVariantMap{{u"descr"_s, MDescr->toPlainText()},
                                     {u"sort_type"_s, qMax(0, RGSortType->checkedId())}};
              };
              // A folder shows only its description.
              setup.showItemParts = [this](bool isItem) {
                  m_isItem = isItem;
                  valuesArea()->setVisible(isItem);
              };
              setup.reloadValues = [this](qint64) { QueryValuesExecute(); };
              setup.valuesDropped = [this](qint64 target, const QList<qint64> &keys,
                                           Qt::KeyboardModifiers modifiers) {
                  if (modifiers & Qt::ControlModifier)
                      slotsDropped(target, keys);
              };
              return setup;
          }(),
          shop.database, parent),
      CurrentConfId(CurrentId), m_shop(shop)
{
    setObjectName(u"TFConf"_s);
    setWindowTitle(u"Конфигуратор товаров"_s);
    // After the editor's own handler: a configuration pressed down shows its slots at once.
    connect(TBType, &QAction::triggered, this, &TFConf::QueryValuesExecute);
    static_cast<QVBoxLayout *>(TVTree->parentWidget()->layout())
        ->insertWidget(0, new QLabel(u"Конфигурации"_s, TVTree->parentWidget()));
    buildPanel();
    UnitEditor = new TFConfUnit(this);
    UnitEditor->setShop(shop);
    resize(980, 640);
}

void TFConf::buildPanel()
{
    auto *layout = static_cast<QVBoxLayout *>(panel()->layout());
    layout->addWidget(new QLabel(u"Краткое описание"_s, panel()));
    MDescr = new QPlainTextEdit(panel());
    MDescr->setObjectName(u"MDescr"_s);
    MDescr->setMaximumHeight(70);
    BBHTML = core::htmleditor::makeHtmlButton(MDescr, panel(), [this] { return catalog::htmlEditSource(m_shop); });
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
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions.at(i), sort);
        RGSortType->addButton(radio, i);
        sortRow->addWidget(radio);
    }
    RGSortType->button(0)->setChecked(true);
    values->addWidget(sort);

    // The slot panel's width and the section panel's height are the user's,
    // kept with the window's layout.
    SPSlots = new QSplitter(Qt::Horizontal, valuesArea());
    SPSlots->setObjectName(u"SPSlots"_s);
    SPSlots->setChildrenCollapsible(false);
    SPSources = new QSplitter(Qt::Vertical, SPSlots);
    SPSources->setObjectName(u"SPSources"_s);
    SPSources->setChildrenCollapsible(false);
    values->addWidget(SPSlots, 1);

    using SP = QStyle::StandardPixmap;
    QToolBar *bar = nullptr;
    m_slots = new core::db::SqlGridModel(this);
    m_slots->setColumns({core::db::GridColumn{.field = u"name"_s, .title = u"Наименование"_s, .width = 200}});
    DBValues = gridBox(SPSlots, u"Комплектующие"_s, u"DBValues"_s, m_slots, false, &bar);
    SPSlots->addWidget(SPSources);
    SPSlots->setStretchFactor(0, 2);
    SPSlots->setStretchFactor(1, 3);
    DBValues->setDragEnabled(true);
    AddValue = core::makeGridAction(DBValues, u"AddValue"_s, u"Добавить значение"_s, SP::SP_FileDialogNewFolder);
    EditValue =
        core::makeGridAction(DBValues, u"EditValue"_s, u"Редактировать значение"_s, SP::SP_FileDialogDetailedView);
    DelValue = core::makeGridAction(DBValues, u"DelValue"_s, u"Удалить значение"_s, SP::SP_TrashIcon);
    UpValue = core::makeGridAction(DBValues, u"UpValue"_s, u"Переместить вверх"_s, SP::SP_ArrowUp);
    DownValue = core::makeGridAction(DBValues, u"DownValue"_s, u"Переместить вниз"_s, SP::SP_ArrowDown);
    CopyValues = core::makeGridAction(DBValues, u"CopyValues"_s, u"Копировать комплектующие"_s,
                                      SP::SP_DialogSaveButton, QKeySequence(u"Ctrl+C"_s));
    PasteValues = core::makeGridAction(DBValues, u"PasteValues"_s, u"Вставить комплектующие"_s,
                                       SP::SP_DialogApplyButton, QKeySequence(u"Ctrl+V"_s));
    core::placeGridActions(bar, DBValues,
                           {{AddValue, EditValue, DelValue}, {UpValue, DownValue}, {CopyValues, PasteValues}});
    core::routeGridKeys(DBValues, this, AddValue, DelValue, UpValue, DownValue, EditValue);

    m_sections = new core::db::SqlGridModel(this);
    DBConfTopic = gridBox(SPSources, u"Состав №1 (товары из разделов)"_s, u"DBConfTopic"_s, m_sections, false,
                          &bar);
    AConfTopicAdd = core::makeGridAction(DBConfTopic, u"AConfTopicAdd"_s, u"Добавить раздел"_s,
                                         SP::SP_FileDialogNewFolder);
    AConfTopicDel = core::makeGridAction(DBConfTopic, u"AConfTopicDel"_s, u"Удалить разделы"_s, SP::SP_TrashIcon);
    AUpConfTopic = core::makeGridAction(DBConfTopic, u"AUpConfTopic"_s, u"Переместить вверх"_s, SP::SP_ArrowUp);
    ADownConfTopic =
        core::makeGridAction(DBConfTopic, u"ADownConfTopic"_s, u"Переместить вниз"_s, SP::SP_ArrowDown);
    core::placeGridActions(bar, DBConfTopic, {{AConfTopicAdd, AConfTopicDel}, {AUpConfTopic, ADownConfTopic}});
    core::routeGridKeys(DBConfTopic, this, AConfTopicAdd, AConfTopicDel, AUpConfTopic, ADownConfTopic);

    m_goods = new core::db::SqlGridModel(this);
    m_goods->setColumns({core::db::GridColumn{.field = u"code"_s, .title = u"Артикул"_s, .width = 90},
                         core::db::GridColumn{.field = u"name"_s, .title = u"Наименование"_s, .width = 240}});
    DBConfStore = gridBox(SPSources, u"Состав №2 (конкретные товары)"_s, u"DBConfStore"_s, m_goods, true, &bar);
    AConfStoreAdd = core::makeGridAction(DBConfStore, u"AConfStoreAdd"_s, u"Добавить товары"_s,
                                         SP::SP_FileDialogNewFolder);
    AConfStoreDel = core::makeGridAction(DBConfStore, u"AConfStoreDel"_s, u"Удалить товары"_s, SP::SP_TrashIcon);
    AUpConfStore = core::makeGridAction(DBConfStore, u"AUpConfStore"_s, u"Переместить вверх"_s, SP::SP_ArrowUp);
    ADownConfStore =
        core::makeGridAction(DBConfStore, u"ADownConfStore"_s, u"Переместить вниз"_s, SP::SP_ArrowDown);
    core::placeGridActions(bar, DBConfStore, {{AConfStoreAdd, AConfStoreDel}, {AUpConfStore, ADownConfStore}});
    core::routeGridKeys(DBConfStore, this, AConfStoreAdd, AConfStoreDel, AUpConfStore, ADownConfStore);

    EFullTopicName = new QLineEdit(this);
    EFullTopicName->setObjectName(u"EFullTopicName"_s);
    EFullTopicName->setReadOnly(true);
    EFullTopicName->setFrame(false);
    values->addWidget(EFullTopicName);

    connect(AddValue, &QAction::triggered, this, &TFConf::AddValueExecute);
    connect(EditValue, &QAction::triggered, this, &TFConf::EditValueExecute);
    connect(DelValue, &QAction::triggered, this, &TFConf::DelValueExecute);
    connect(UpValue, &QAction::triggered, this, [this] { moveRows(DBValues, u"conf_unit"_s, u"id"_s, true); });
    connect(DownValue, &QAction::triggered, this, [this] { moveRows(DBValues, u"conf_unit"_s, u"id"_s, false); });
    connect(CopyValues, &QAction::triggered, this, &TFConf::CopyValuesExecute);
    connect(PasteValues, &QAction::triggered, this, &TFConf::PasteValuesExecute);
    connect(AConfTopicAdd, &QAction::triggered, this, &TFConf::AConfTopicAddExecute);
    connect(AConfTopicDel, &QAction::triggered, this, &TFConf::AConfTopicDelExecute);
    connect(AUpConfTopic, &QAction::triggered, this,
            [this] { moveRows(DBConfTopic, u"conf_topic"_s, u"topic_id"_s, true); });
    connect(ADownConfTopic, &QAction::triggered, this,
            [this] { moveRows(DBConfTopic, u"conf_topic"_s, u"topic_id"_s, false); });
    connect(AConfStoreAdd, &QAction::triggered, this, &TFConf::AConfStoreAddExecute);
    connect(AConfStoreDel, &QAction::triggered, this, &TFConf::AConfStoreDelExecute);
    connect(AUpConfStore, &QAction::triggered, this,
            [this] { moveRows(DBConfStore, u"conf_store"_s, u"id"_s, true); });
    connect(ADownConfStore, &QAction::triggered, this,
            [this] { moveRows(DBConfStore, u"conf_store"_s, u"id"_s, false); });
    connect(DBValues, &core::DataGrid::currentRowChanged, this, &TFConf::ValueButtonsExecute);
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
    if (!event->spontaneous()) {
        // The section paths are read anew: sections may have been renamed since.
        platform::guarded(this, [this] {
            m_topicPaths = core::sectionPaths(core::loadSectionRows(m_shop.database));
        });
        QHash<qint64, QString> paths;
        for (const QString &line : std::as_const(m_topicPaths)) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0)
                paths.insert(line.left(eq).toLongLong(), line.mid(eq + 1));
        }
        m_sections->setColumns({core::db::GridColumn{.field = u"topic_id"_s, .title = u"Раздел"_s, .width = 300,
                                                     .kind = core::db::GridColumn::Kind::Lookup, .lookup = paths}});
        EFullTopicName->clear();
        CurrentUnitId = 0;
        CopyBuffer.clear();
        CopySourceConfId = 0;
        CopyCount = 0;
        m_isItem = false;
        valuesArea()->hide();
        const core::WindowLayout layout(m_shop.folder, objectName());
        layout.loadGeometry(*this);
        layout.loadGrid(u"DBConfStore"_s, *DBConfStore);
        layout.loadSplitter(u"SPSlots"_s, *SPSlots);
        layout.loadSplitter(u"SPSources"_s, *SPSources);
    }
    core::TreeListEditor::showEvent(event);
}

void TFConf::done(int result)
{
    const core::WindowLayout layout(m_shop.folder, objectName());
    layout.saveGeometry(*this);
    layout.saveGrid(u"DBConfStore"_s, *DBConfStore);
    // Panels never laid out (only folders were shown) have no sizes to keep.
    for (QSplitter *splitter : {SPSlots, SPSources}) {
        if (!splitter->sizes().contains(0))
            layout.saveSplitter(splitter->objectName(), *splitter);
    }
    core::TreeListEditor::done(result);
}

void TFConf::QueryValuesExecute()
{
    if (CurrentConfId <= 0 || !m_isItem) {
        m_slots->clear();
    } else {
        const platform::BusyCursor busy;
        platform::guarded(this, [this] {
            m_slots->setQuery(m_shop.database, catalog::slotsSql(), {CurrentConfId}, u"id"_s);
        });
        markCurrentSelected(DBValues);
    }
    ValueButtonsExecute();
}

void TFConf::ValueButtonsExecute()
{
    const bool conf = CurrentConfId > 0 && m_isItem;
    const int rows = m_slots->isActive() ? m_slots->rowCount() : 0;
    const int row = DBValues->currentRow();
    const bool any = conf && rows > 0 && row >= 0;
    AddValue->setEnabled(conf);
    PasteValues->setEnabled(conf && CopyCount > 0);
    EditValue->setEnabled(any);
    DelValue->setEnabled(any);
    CopyValues->setEnabled(any);
    UpValue->setEnabled(any && row > 0);
    DownValue->setEnabled(any && row < rows - 1);
    CurrentUnitId = any ? m_slots->key(row) : 0;
    AQueryConfStoreExecute();
    AQueryConfTopicExecute();
}

void TFConf::AddValueExecute()
{
    if (CurrentConfId <= 0)
        return;
    qint64 id = 0;
    if (!platform::guarded(this, [&] { id = catalog::beginNewSlot(m_shop.database, CurrentConfId); }))
        return;
    CurrentUnitId = id;
    UnitEditor->setUnitId(id);
    UnitEditor->setSlotText({});
    bool keep = platform::Messages::runModal(UnitEditor) == QDialog::Accepted;
    if (keep) {
        const catalog::SlotText text = UnitEditor->slotText();
        keep = platform::guarded(this,
                                 [&] { catalog::finishNewSlot(m_shop.database, id, text.name, text.descr); });
    }
    if (!keep) {
        // A cancelled or failed slot leaves no row, record or picture behind;
        // the id (and its picture's name) is never handed out again.
        platform::guarded(this, [&] { catalog::discardNewSlot(m_shop.database, m_shop.folder, id); });
        CurrentUnitId = 0;
        QueryValuesExecute();
        ValueButtonsExecute();
        return;
    }
    QueryValuesExecute();
    core::selectKeyOrLastRow(DBValues, id, false);
    ValueButtonsExecute();
}

void TFConf::EditValueExecute()
{
    if (CurrentUnitId <= 0)
        return;
    const qint64 id = CurrentUnitId;
    catalog::SlotText slot;
    platform::guarded(this, [&] { slot = catalog::readSlot(m_shop.database, id); });
    UnitEditor->setUnitId(id);
    UnitEditor->setSlotText(slot);
    if (platform::Messages::runModal(UnitEditor) != QDialog::Accepted)
        return;
    const catalog::SlotText text = UnitEditor->slotText();
    platform::guarded(this, [&] { catalog::editSlot(m_shop.database, id, text.name, text.descr); });
    QueryValuesExecute();
    core::selectKeyOrLastRow(DBValues, id, false);
    ValueButtonsExecute();
}

void TFConf::DelValueExecute()
{
    const QList<qint64> ids = DBValues->selectedOrCurrentKeys();
    if (ids.isEmpty() || !platform::Messages::askYesNo(this, catalog::deleteSlotsQuestion(), windowTitle()))
        return;
    {
        const platform::BusyCursor busy;
        platform::guarded(this, [&] { catalog::deleteSlots(m_shop.database, ids); });
    }
    QueryValuesExecute();
}

void TFConf::CopyValuesExecute()
{
    if (DBValues->currentRow() >= 0)
        DBValues->selection()->selectRow(DBValues->currentRow());
    CopyBuffer = DBValues->selectedKeys();
    CopySourceConfId = CurrentConfId;
    CopyCount = int(CopyBuffer.size());
    ValueButtonsExecute();
}

bool TFConf::isConfiguration(qint64 id)
{
    if (id == CurrentConfId)
        return TBType->isChecked();
    return !catalog::storedAsFolder(table(), id);
}

void TFConf::PasteValuesExecute()
{
    // Also into the configuration the slots come from: a second copy each.
    if (CopyCount == 0 || CurrentConfId <= 0 || !TBType->isChecked())
        return;
    {
        const platform::BusyCursor busy;
        platform::guarded(this, [&] {
            catalog::pasteSlots(m_shop.database, m_shop.folder, CopyBuffer, CurrentConfId);
        });
    }
    QueryValuesExecute();
}

void TFConf::slotsDropped(qint64 targetId, const QList<qint64> &slotIds)
{
    CopyValuesExecute();
    if (CopyCount == 0) {
        CopyBuffer = slotIds;
        CopyCount = int(slotIds.size());
        CopySourceConfId = CurrentConfId;
    }
    bool conf = false;
    platform::guarded(this, [&] { conf = isConfiguration(targetId); });
    // A drop on the slots' own configuration or on a folder is refused.
    if (!conf || targetId == CopySourceConfId)
        return;
    for (QTreeWidgetItemIterator it(TVTree); *it; ++it) {
        if (core::TreeEditorView::idOf(*it) == targetId) {
            TVTree->setCurrentItem(*it);
            break;
        }
    }
    if (CurrentConfId == targetId)
        PasteValuesExecute();
}

void TFConf::AQueryConfTopicExecute()
{
    if (CurrentUnitId <= 0) {
        m_sections->clear();
    } else {
        platform::guarded(this, [this] {
            m_sections->setQuery(m_shop.database, catalog::slotSectionsSql(), {CurrentUnitId}, u"topic_id"_s);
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
            m_goods->setQuery(m_shop.database, catalog::slotGoodsSql(), {CurrentUnitId}, u"id"_s);
        });
        markCurrentSelected(DBConfStore);
    }
    SourceButtons();
}

void TFConf::SourceButtons()
{
    const auto state = [this](core::DataGrid *grid, core::db::SqlGridModel *model, QAction *add, QAction *del,
                              QAction *up, QAction *down) {
        const int rows = model->isActive() ? model->rowCount() : 0;
        const int row = grid->currentRow();
        const bool current = rows > 0 && row >= 0;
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
    EFullTopicName->setText(grid == DBConfTopic
                                ? catalog::sectionPath(m_topicPaths, m_sections->key(row))
                                : m_goods->value(row, u"name"_s).toString());
}

void TFConf::AConfTopicAddExecute()
{
    if (CurrentUnitId <= 0)
        return;
    const auto section = TFTopicSelect::instance(this)->choose(m_shop.database);
    if (!section)
        return;
    const qint64 topic = section->id;
    platform::guarded(this, [&] { catalog::addSlotSections(m_shop.database, CurrentUnitId, {topic}); });
    AQueryConfTopicExecute();
    core::selectKeyOrLastRow(DBConfTopic, 0, true);
    SourceButtons();
}

void TFConf::AConfStoreAddExecute()
{
    if (CurrentUnitId <= 0)
        return;
    const auto add = [this](const QList<qint64> &ids) {
        catalog::addSlotGoods(m_shop.database, CurrentUnitId, ids);
    };
    if (!catalog::addPickedGoods(this, m_shop, add))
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
        catalog::removeSlotSections(m_shop.database, CurrentUnitId, ids);
    };
    if (catalog::removeAfterQuestion(this, DBConfTopic->selectedOrCurrentKeys(),
                                     catalog::deleteSlotSectionsQuestion(), remove))
        AQueryConfTopicExecute();
}

void TFConf::AConfStoreDelExecute()
{
    if (CurrentUnitId <= 0)
        return;
    const auto remove = [this](const QList<qint64> &ids) {
        catalog::removeSlotGoods(m_shop.database, CurrentUnitId, ids);
    };
    if (catalog::removeAfterQuestion(this, DBConfStore->selectedOrCurrentKeys(),
                                     catalog::deleteSlotGoodsQuestion(), remove))
        AQueryConfStoreExecute();
}

void TFConf::moveRows(core::DataGrid *grid, const QString &table, const QString &key, bool up)
{
    platform::guarded(this, [&] {
        // Slots are listed per configuration, their sources per slot.
        const core::ListOwner owner = table == u"conf_unit"_s ? core::ListOwner{u"conf_id"_s, CurrentConfId}
                                                              : core::ListOwner{u"conf_unit_id"_s, CurrentUnitId};
        const core::OrderedGrid list{grid->selection(),
                                     m_shop.database,
                                     core::db::findShopTable(table),
                                     key,
                                     u"pos"_s,
                                     [grid] { grid->gridModel()->reload(); },
                                     owner};
        up ? core::MoveSelectedUp(list) : core::MoveSelectedDown(list);
    });
    if (grid == DBValues)
        ValueButtonsExecute();
    else
        SourceButtons();
}
