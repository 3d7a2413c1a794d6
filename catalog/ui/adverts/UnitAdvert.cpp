#include "catalog/ui/adverts/UnitAdvert.h"

#include "catalog/adverts/AdvertGroups.h"
#include "catalog/characteristics/TreePanels.h"
#include "catalog/configurations/PickedPairs.h"
#include "catalog/goods/GoodsQuery.h"
#include "catalog/ui/CatalogWindows.h"
#include "catalog/ui/GoodsListEdits.h"
#include "core/shopdb/ShopTables.h"
#include "core/shopdb/TreeTable.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridLayout.h"
#include "core/widgets/GridMoves.h"
#include "core/widgets/htmleditor/HtmlButton.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

core::TreeEditorSetup advertSetup()
{
    core::TreeEditorSetup setup;
    setup.table = core::db::findShopTable(u"advert");
    setup.folderPicture = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    setup.itemPicture = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    setup.newNodeCaption = QString::fromUtf16(catalog::kNewAdvertCaption);
    setup.deleteQuestion = catalog::deleteAdvertQuestion();
    setup.typeCaption = u"Тип раздела"_s;
    setup.tables = {u"advert"_s, u"adv_store"_s};
    return setup;
}

} // namespace

TFAdvert::TFAdvert(const core::OpenShop &shop, QWidget *parent)
    : core::TreeListEditor(
          [this] {
              core::TreeEditorSetup setup = advertSetup();
              setup.loadPanel = [this](qint64 id, bool) {
                  MDescr->setPlainText(table().readFields(id, {u"descr"_s}).value(u"descr"_s).toString());
              };
              setup.panelValues = [this](qint64) { return QVariantMap{{u"descr"_s, MDescr->toPlainText()}}; };
              // A folder shows nothing on the right.
              setup.showItemParts = [this](bool isItem) {
                  m_isItem = isItem;
                  panel()->setVisible(isItem);
                  valuesArea()->setVisible(isItem);
              };
              setup.reloadValues = [this](qint64) { QueryValuesExecute(); };
              setup.valuesDropped = [this](qint64 target, const QList<qint64> &keys,
                                           Qt::KeyboardModifiers modifiers) {
                  if (modifiers & Qt::ControlModifier)
                      PasteValues(target, keys);
              };
              return setup;
          }(),
          shop.database, parent),
      CurrentAdvertId(CurrentId), m_shop(shop)
{
    setObjectName(u"TFAdvert"_s);
    setWindowTitle(u"Менеджер рекламных групп"_s);
    // After the editor's own handler: a group pressed down shows its goods at once.
    connect(TBType, &QAction::triggered, this, &TFAdvert::QueryValuesExecute);
    static_cast<QVBoxLayout *>(TVTree->parentWidget()->layout())
        ->insertWidget(0, new QLabel(u"Рекламные группы"_s, TVTree->parentWidget()));
    buildPanel();
    resize(980, 560);
}

void TFAdvert::buildPanel()
{
    auto *layout = static_cast<QVBoxLayout *>(panel()->layout());
    layout->addWidget(new QLabel(u"Краткое описание"_s, panel()));
    MDescr = new QPlainTextEdit(panel());
    MDescr->setObjectName(u"MDescr"_s);
    MDescr->setMaximumHeight(80);
    BBHTML = core::htmleditor::makeHtmlButton(MDescr, panel(), [this] { return catalog::htmlEditSource(m_shop); });
    BBHTML->setObjectName(u"BBHTML"_s);
    auto *descrRow = new QHBoxLayout;
    descrRow->addWidget(MDescr, 1);
    descrRow->addWidget(BBHTML, 0, Qt::AlignTop);
    layout->addLayout(descrRow);

    auto *values = static_cast<QVBoxLayout *>(valuesArea()->layout());
    values->addWidget(new QLabel(u"Перечень товаров рекламной группы"_s, valuesArea()));
    auto *bar = new QToolBar(valuesArea());
    bar->setIconSize(QSize(16, 16));
    values->addWidget(bar);
    m_values = new core::db::SqlGridModel(this);
    m_values->setColumns(catalog::advertGoodsColumns());
    m_values->setCellStyler([](const core::db::SqlGridModel &model, int row, int) {
        return catalog::goodsRowStyle(model.value(row, u"status"_s).toInt(), model.value(row, u"kind"_s).toInt(),
                                      model.value(row, u"active"_s).toBool(),
                                      model.value(row, u"how"_s).toLongLong());
    });
    DBValues = new core::DataGrid(valuesArea());
    DBValues->setObjectName(u"DBValues"_s);
    DBValues->setGridModel(m_values);
    DBValues->setDragEnabled(true);
    DBValues->setFitToWidth(true);
    values->addWidget(DBValues, 1);

    using SP = QStyle::StandardPixmap;
    AddValue = core::makeGridAction(DBValues, u"AddValue"_s, u"Добавить товар"_s, SP::SP_FileDialogNewFolder);
    DelValue = core::makeGridAction(DBValues, u"DelValue"_s, u"Удалить товар"_s, SP::SP_TrashIcon);
    UpValue = core::makeGridAction(DBValues, u"UpValue"_s, u"Переместить вверх"_s, SP::SP_ArrowUp);
    DownValue = core::makeGridAction(DBValues, u"DownValue"_s, u"Переместить вниз"_s, SP::SP_ArrowDown);
    AFormDesign = new QAction(u"Видимость столбцов"_s, this);
    AFormDesign->setObjectName(u"AFormDesign"_s);
    core::placeGridActions(bar, DBValues, {{AddValue, DelValue}, {UpValue, DownValue}});
    if (QMenu *menu = DBValues->findChild<QMenu *>()) {
        menu->addSeparator();
        menu->addAction(AFormDesign);
    }
    connect(AddValue, &QAction::triggered, this, &TFAdvert::AddValueExecute);
    connect(DelValue, &QAction::triggered, this, &TFAdvert::DelValueExecute);
    connect(UpValue, &QAction::triggered, this, &TFAdvert::UpValueExecute);
    connect(DownValue, &QAction::triggered, this, &TFAdvert::DownValueExecute);
    connect(AFormDesign, &QAction::triggered, this, [this] { DBValues->editColumns(); });

    core::routeGridKeys(DBValues, this, AddValue, DelValue, UpValue, DownValue);
    connect(DBValues, &core::DataGrid::currentRowChanged, this, &TFAdvert::ValueButtonsExecute);
}

void TFAdvert::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        const core::WindowLayout layout(m_shop.folder, objectName());
        layout.loadGeometry(*this);
        layout.loadGrid(u"DBValues"_s, *DBValues);
        // Nothing shows on the right until a group is selected (an empty tree selects none).
        m_isItem = false;
        valuesArea()->hide();
    }
    core::TreeListEditor::showEvent(event);
}

void TFAdvert::done(int result)
{
    const core::WindowLayout layout(m_shop.folder, objectName());
    layout.saveGeometry(*this);
    layout.saveGrid(u"DBValues"_s, *DBValues);
    core::TreeListEditor::done(result);
}

void TFAdvert::QueryValuesExecute()
{
    if (CurrentAdvertId <= 0 || !m_isItem) {
        m_values->clear();
    } else {
        const platform::BusyCursor busy;
        platform::guarded(this, [this] {
            m_values->setQuery(m_shop.database, catalog::advertGoodsSql(), {CurrentAdvertId}, u"id"_s);
        });
        if (m_values->rowCount() > 0) {
            DBValues->selection()->setCurrentRow(0);
            DBValues->selection()->selectRow(0);
        }
    }
    ValueButtonsExecute();
}

void TFAdvert::ValueButtonsExecute()
{
    const bool group = CurrentAdvertId > 0 && m_isItem;
    const int rows = m_values->isActive() ? m_values->rowCount() : 0;
    const int row = DBValues->currentRow();
    AddValue->setEnabled(group);
    DelValue->setEnabled(group && rows > 0);
    UpValue->setEnabled(group && rows > 0 && row > 0);
    DownValue->setEnabled(group && rows > 0 && row < rows - 1);
}

void TFAdvert::AddValueExecute()
{
    if (CurrentAdvertId <= 0)
        return;
    const auto add = [this](const QList<qint64> &ids) {
        catalog::addGoodsToAdvert(m_shop.database, CurrentAdvertId, ids);
    };
    if (!catalog::addPickedGoods(this, m_shop, add))
        return;
    QueryValuesExecute();
    core::selectKeyOrLastRow(DBValues, 0, true);
    ValueButtonsExecute();
}

void TFAdvert::DelValueExecute()
{
    if (CurrentAdvertId <= 0)
        return;
    const auto remove = [this](const QList<qint64> &ids) {
        catalog::removeGoodsFromAdvert(m_shop.database, CurrentAdvertId, ids);
    };
    if (catalog::removeAfterQuestion(this, DBValues->selectedKeys(), catalog::deleteAdvertGoodsQuestion(),
                                     remove))
        QueryValuesExecute();
}

void TFAdvert::move(bool up)
{
    platform::guarded(this, [&] {
        const core::OrderedGrid list{DBValues->selection(),
                                     m_shop.database,
                                     core::db::findShopTable(u"adv_store"),
                                     u"id"_s,
                                     u"pos"_s,
                                     [this] { m_values->reload(); },
                                     {u"adv_id"_s, CurrentAdvertId}};
        up ? core::MoveSelectedUp(list) : core::MoveSelectedDown(list);
    });
    ValueButtonsExecute();
}

void TFAdvert::UpValueExecute()
{
    move(true);
}

void TFAdvert::DownValueExecute()
{
    move(false);
}

bool TFAdvert::isFolder(qint64 id)
{
    if (id == CurrentAdvertId)
        return !TBType->isChecked();
    return catalog::storedAsFolder(table(), id);
}

void TFAdvert::PasteValues(qint64 targetId, const QList<qint64> &goodsIds)
{
    const catalog::AdvertGoodsDrag drag{CurrentAdvertId, goodsIds};
    bool folder = true;
    platform::guarded(this, [&] { folder = isFolder(targetId); });
    if (!catalog::acceptsGoodsDrop(drag, targetId, folder))
        return;
    for (QTreeWidgetItemIterator it(TVTree); *it; ++it) {
        if (core::TreeEditorView::idOf(*it) == targetId) {
            TVTree->setCurrentItem(*it); // saves the source group, shows the target
            break;
        }
    }
    if (CurrentAdvertId != targetId)
        return;
    {
        const platform::BusyCursor busy;
        platform::guarded(this, [&] { catalog::addGoodsToAdvert(m_shop.database, targetId, goodsIds); });
    }
    QueryValuesExecute();
}
