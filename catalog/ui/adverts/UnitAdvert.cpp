/*
 * Builds the advert group manager on the shared tree-and-values window. The constructor passes a
 * declarative description of the `advert` tree and its `adv_store` goods list, then adds a
 * description memo and the goods-list actions. The base calls loadPanel and panelValues to read
 * and write a group's `descr`, and calls showItemParts to hide the right side for folders. Adding
 * and removing goods go through the catalog helpers, keyed by currentId(). A Ctrl-drop onto the
 * tree comes in through valuesDropped and reaches PasteValues, which selects the target before
 * adding the goods to it.
 */
#include "catalog/ui/adverts/UnitAdvert.h"

#include "catalog/adverts/AdvertGroups.h"
#include "catalog/goods/GoodsQuery.h"
#include "catalog/ui/GoodsListEdits.h"
#include "catalog/ui/GoodsWindows.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/htmleditor/HtmlButton.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

// The values part names `adv_store` as the ordered table with `adv_id` as its owner column, and
// the goods list is built from advertGoodsColumns and advertGoodsSql.
TFAdvert::TFAdvert(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop,
                   QWidget *parent)
    : core::TreeValuesWindow(
          {.window = u"TFAdvert"_s,
           .caption = u"Менеджер рекламных групп"_s,
           .size = {980, 560},
           .table = u"advert"_s,
           .tables = {u"advert"_s, u"adv_store"_s},
           .newNodeCaption = QString::fromUtf16(catalog::kNewAdvertCaption),
           .deleteQuestion = catalog::deleteAdvertQuestion(),
           .treeLabel = u"Рекламные группы"_s,
           .treeLabelOverTools = true,
           .keepLayout = true,
           .takesValueDrops = true,
           .values = {.columns = catalog::advertGoodsColumns(),
                      .listSql = catalog::advertGoodsSql(),
                      .orderedTable = u"adv_store"_s,
                      .ownerColumn = u"adv_id"_s,
                      .actionCaptions = {u"Добавить товар"_s, QString(), u"Удалить товар"_s}},
           .host = host},
          shop, parent),
      m_kept(kept)
{
    keepGridLayout(valueGrid());
    // This runs after the base constructor, so panel() and valuesArea() already exist with the
    // vertical layouts that buildPanel casts to.
    buildPanel();
}

void TFAdvert::loadPanel(qint64 id, bool)
{
    // Only the `descr` field of row `id` is read. A missing value gives an invalid QVariant, and
    // toString() turns it into an empty memo.
    MDescr->setPlainText(table().readFields(id, {u"descr"_s}).value(u"descr"_s).toString());
}

QVariantMap TFAdvert::panelValues()
{
    // The memo goes back under the same `descr` key that loadPanel reads.
    return {{u"descr"_s, MDescr->toPlainText()}};
}

void TFAdvert::showItemParts(bool isItem)
{
    // Folders hide both the description panel and the goods list, because only a group has a
    // description and goods.
    panel()->setVisible(isItem);
    valuesArea()->setVisible(isItem);
}

void TFAdvert::valuesDropped(qint64 nodeId, const QList<qint64> &keys, Qt::KeyboardModifiers modifiers)
{
    // A drop without Ctrl does nothing.
    if (modifiers & Qt::ControlModifier)
        PasteValues(nodeId, keys);
}

void TFAdvert::buildPanel()
{
    // static_cast relies on the base having given panel() a QVBoxLayout; valuesArea() below is
    // cast the same way.
    auto *layout = static_cast<QVBoxLayout *>(panel()->layout());
    layout->addWidget(new QLabel(u"Краткое описание"_s, panel()));
    MDescr = new QPlainTextEdit(panel());
    MDescr->setObjectName(u"MDescr"_s);
    MDescr->setMaximumHeight(80);
    // The lambda is asked for the editor's source each time the button is used, so it reads the
    // shop() current at that moment.
    BBHTML = core::htmleditor::makeHtmlButton(m_kept, MDescr, panel(),
                                              [this] { return catalog::htmlEditSource(m_kept, shop()); });
    BBHTML->setObjectName(u"BBHTML"_s);
    auto *descrRow = new QHBoxLayout;
    descrRow->addWidget(MDescr, 1);
    descrRow->addWidget(BBHTML, 0, Qt::AlignTop);
    layout->addLayout(descrRow);

    auto *values = static_cast<QVBoxLayout *>(valuesArea()->layout());
    values->addWidget(new QLabel(u"Перечень товаров рекламной группы"_s, valuesArea()));
    // The column argument is ignored, so every cell of a row shares the style that goodsRowStyleOf
    // gives that row.
    valueModel()->setCellStyler([](const core::db::SqlGridModel &model, int row, int) {
        return catalog::goodsRowStyleOf(model, row);
    });
    placeValueList(values);
    AFormDesign = new QAction(u"Видимость столбцов"_s, this);
    AFormDesign->setObjectName(u"AFormDesign"_s);
    // The action goes into the grid's own context menu, found as a QMenu child of the grid. When
    // the grid has no such child, the action is made but appears nowhere.
    if (QMenu *menu = valueGrid()->findChild<QMenu *>()) {
        menu->addSeparator();
        menu->addAction(AFormDesign);
    }
    connect(addValueAction(), &QAction::triggered, this, &TFAdvert::AddValueExecute);
    connect(deleteValueAction(), &QAction::triggered, this, &TFAdvert::DelValueExecute);
    connect(AFormDesign, &QAction::triggered, this, [this] { valueGrid()->editColumns(); });
}

void TFAdvert::AddValueExecute()
{
    // With no group selected (id 0 or less) there is nothing to add goods to.
    if (currentId() <= 0)
        return;
    // currentId() is read when the picker calls back, so the goods go to the group selected at
    // that moment.
    const auto add = [this](const QList<qint64> &ids) {
        catalog::addGoodsToAdvert(shop().database, currentId(), ids);
    };
    // When addPickedGoods returns false, the list is not reloaded.
    if (!catalog::addPickedGoods(m_kept, this, shop(), add))
        return;
    reloadValuesAndSelect(0, true);
}

void TFAdvert::DelValueExecute()
{
    if (currentId() <= 0)
        return;
    const auto remove = [this](const QList<qint64> &ids) {
        catalog::removeGoodsFromAdvert(shop().database, currentId(), ids);
    };
    // The grid's selected keys are removed only after the question is answered, and the list
    // reloads only when removeAfterQuestion reports true.
    if (catalog::removeAfterQuestion(this, valueGrid()->selectedKeys(), catalog::deleteAdvertGoodsQuestion(),
                                     remove))
        reloadValues();
}

void TFAdvert::PasteValues(qint64 targetId, const QList<qint64> &goodsIds)
{
    // The drag records the group shown when the drop happened as its source, so acceptsGoodsDrop
    // can judge it against the target.
    const catalog::AdvertGoodsDrag drag{currentId(), goodsIds};
    // The flag starts true, so if isItemNode fails inside guarded, the target is treated as a
    // folder.
    bool folder = true;
    platform::guarded(this, [&] { folder = !isItemNode(targetId); });
    if (!catalog::acceptsGoodsDrop(drag, targetId, folder))
        return;
    selectNode(targetId); // saves the source group, shows the target
    // If the selection did not move to the target, nothing is added.
    if (currentId() != targetId)
        return;
    {
        // The busy cursor covers only the insert; the reload afterwards runs with the normal
        // cursor.
        const platform::BusyCursor busy;
        platform::guarded(this, [&] { catalog::addGoodsToAdvert(shop().database, targetId, goodsIds); });
    }
    reloadValues();
}

} // namespace catalog
