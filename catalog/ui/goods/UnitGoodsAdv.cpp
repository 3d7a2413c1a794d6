// The card's advert page: the advert groups shown on the goods' page of the
// storefront, each with its placement. Every change is written at once.
#include "catalog/ui/goods/UnitGoods.h"

#include "catalog/adverts/AdvertGroups.h"
#include "catalog/sections/SectionAdverts.h"
#include "core/shopdb/ShopTables.h"
#include "platform/ui/BusyCursor.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridMoves.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The list's model: `place_code` shows the caption its key has in the shop's
// "PlacesAdvert.txt"; a key the list lacks shows nothing.
class AdvertModel : public core::db::SqlGridModel
{
public:
    using SqlGridModel::SqlGridModel;

    // When null, no caption is looked up and the raw code is shown.
    const QList<catalog::CodedEntry> *places = nullptr;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariant value = SqlGridModel::data(index, role);
        // Only the display and tooltip roles are translated; every other role keeps the stored
        // code.
        if ((role == Qt::DisplayRole || role == Qt::ToolTipRole) && index.isValid() && places &&
            index.column() == columnOf(u"place_code"_s)) {
            const int entry = catalog::indexOfCode(*places, value.toString());
            // indexOfCode gives -1 for a code missing from the list, which shows as an empty cell.
            return entry < 0 ? QString() : places->at(entry).caption;
        }
        return value;
    }
};

} // namespace

void TFGoods::buildAdvertPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    auto *text = new QLabel(u"Рекламируемые товары подскажут покупателю, что еще можно приобрести вдобавок к "
                            u"понравившемуся товару. Таким образом, можно заинтересовать покупателя товарами, о "
                            u"которых он даже не подозревал."_s,
                            page);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addWidget(new QLabel(u"Перечень рекламных групп"_s, page));

    auto *model = new AdvertModel(this);
    // The model reads m_places through this pointer, so the list must live as long as the model,
    // which the card owns.
    model->places = &m_places;
    m_adv = model;
    m_adv->setColumns(catalog::sectionAdvertColumns());
    DBAdv = new core::DataGrid(page);
    DBAdv->setObjectName(u"DBAdv"_s);
    DBAdv->setGridModel(m_adv);
    DBAdv->setFitToWidth(true);

    using SP = QStyle::StandardPixmap;
    AdvAdd = core::makeGridAction(DBAdv, u"AdvAdd"_s, u"Добавить рекламную группу"_s, SP::SP_FileDialogNewFolder);
    AdvEdit = core::makeGridAction(DBAdv, u"AdvEdit"_s, u"Редактировать рекламную группу"_s,
                                   SP::SP_FileDialogDetailedView);
    AdvDel = core::makeGridAction(DBAdv, u"AdvDel"_s, u"Удалить рекламную группу"_s, SP::SP_TrashIcon);
    AdvUp = core::makeGridAction(DBAdv, u"AdvUp"_s, u"Переместить вверх"_s, SP::SP_ArrowUp);
    AdvDown = core::makeGridAction(DBAdv, u"AdvDown"_s, u"Переместить вниз"_s, SP::SP_ArrowDown);
    AdvManager =
        core::makeGridAction(DBAdv, u"AdvManager"_s, u"Менеджер рекламных групп"_s, SP::SP_FileDialogListView);
    // Each tooltip repeats its action's text, since the toolbar shows only icons.
    for (QAction *action : {AdvAdd, AdvEdit, AdvDel, AdvUp, AdvDown, AdvManager})
        action->setToolTip(action->text());
    AdvToolBar = new QToolBar(page);
    AdvToolBar->setObjectName(u"AdvToolBar"_s);
    AdvToolBar->setIconSize(QSize(16, 16));
    // The actions are placed in three groups: editing, moving and the manager.
    core::placeGridActions(AdvToolBar, DBAdv, {{AdvAdd, AdvEdit, AdvDel}, {AdvUp, AdvDown}, {AdvManager}});
    layout->addWidget(AdvToolBar);
    layout->addWidget(DBAdv, 1);

    connect(AdvAdd, &QAction::triggered, this, &TFGoods::AdvAddExecute);
    connect(AdvEdit, &QAction::triggered, this, &TFGoods::AdvEditExecute);
    connect(AdvDel, &QAction::triggered, this, &TFGoods::AdvDelExecute);
    connect(AdvUp, &QAction::triggered, this, &TFGoods::AdvUpExecute);
    connect(AdvDown, &QAction::triggered, this, &TFGoods::AdvDownExecute);
    connect(AdvManager, &QAction::triggered, this, &TFGoods::AdvManagerExecute);
    // Insert, Enter, Delete, Ctrl+Up/Down and a double click run the actions
    // while they are enabled. The grid takes Enter, so it never presses the
    // card's OK; on an empty list editing is disabled and Enter does nothing.
    platform::GridSelection *keys = DBAdv->selection();
    keys->setListEditorKeys(true);
    keys->setMoveKeys(true);
    // Builds a slot bound to one action, which fires it only while it is enabled.
    const auto when = [](QAction *action) {
        return [action] {
            if (action->isEnabled())
                action->trigger();
        };
    };
    connect(keys, &platform::GridSelection::insertRequested, this, when(AdvAdd));
    connect(keys, &platform::GridSelection::editRequested, this, when(AdvEdit));
    connect(keys, &platform::GridSelection::deleteRequested, this, when(AdvDel));
    connect(keys, &platform::GridSelection::moveUpRequested, this, when(AdvUp));
    connect(keys, &platform::GridSelection::moveDownRequested, this, when(AdvDown));
    connect(DBAdv, &QAbstractItemView::doubleClicked, this, when(AdvEdit));
    // Every change of the current row re-evaluates which buttons apply.
    connect(DBAdv, &core::DataGrid::currentRowChanged, this, [this] { AdvButtonExecute(); });

    // The main window's "Менеджер рекламных групп" preselects from this page
    // while it is on screen.
    const QPointer<TFGoods> card(this);
    // The callbacks hold a QPointer, so after the card is destroyed they report it as not showing,
    // give id 0 and do nothing.
    catalog::setAdvertListPage(catalog::AdvertListOwner::GoodsCard,
                               {[card] { return card && card->isVisible() && card->PCGoods->currentIndex() == AdvertPage; },
                                [card] { return card ? card->currentAdvertId() : 0; },
                                [card](qint64 advertId) {
                                    if (card)
                                        platform::guarded(card, [&] { card->advRefreshAt(advertId); });
                                }});
}

qint64 TFGoods::currentAdvertId() const
{
    return DBAdv->currentKey();
}

// The list is read again, then the given group is made current; when it is no longer listed, the
// buttons stay as the refresh left them.
void TFGoods::advRefreshAt(qint64 advertId)
{
    AdvRefreshExecute();
    if (advertId > 0 && DBAdv->setCurrentKey(advertId))
        AdvButtonExecute();
}

void TFGoods::AdvRefreshExecute()
{
    // On a failed query the list is emptied and its buttons disabled before the error goes on to
    // the caller's guarded.
    try {
        m_adv->setQuery(m_shop.database, catalog::goodsAdvertsSql(), {SelectedGoodsId}, u"id"_s);
    } catch (...) {
        m_adv->clear();
        AdvButtonExecute();
        throw;
    }
    // After a refresh with rows but nothing current, the first row becomes current.
    if (m_adv->rowCount() > 0 && DBAdv->currentRow() < 0)
        DBAdv->selection()->setCurrentRow(0);
    AdvButtonExecute();
}

void TFGoods::AdvButtonExecute()
{
    const int row = DBAdv->currentRow();
    // advertButtons decides each button from the row count, the current row and its key; with no
    // current row the key passed is 0.
    const catalog::AdvertButtons buttons =
        catalog::advertButtons(m_adv->rowCount(), row, row >= 0 ? m_adv->key(row) : 0);
    AdvEdit->setEnabled(buttons.edit);
    AdvDel->setEnabled(buttons.remove);
    AdvUp->setEnabled(buttons.up);
    AdvDown->setEnabled(buttons.down);
}

void TFGoods::AdvAddExecute()
{
    platform::guarded(this, [&] {
        catalog::AdvertPlacementRequest request;
        // A new placement starts with placeType -1 and one column. The dialog allows no change of
        // place type or the one-time flag, but lets the user choose the group.
        request.placeType = -1;
        request.colNum = 1;
        request.keepLastKeys = true; // the keys the dialog held last
        request.placeTypeEnabled = false;
        request.oneTimeEnabled = false;
        request.groupChoiceEnabled = true;
        const catalog::AdvertPlacementResult placed = catalog::editAdvertPlacement(this, m_shop, request);
        // A cancelled dialog, or one with no group chosen, writes nothing.
        if (!placed.accepted || placed.advertId <= 0)
            return;
        {
            // The busy cursor covers only the write; its scope ends before the refresh.
            const platform::BusyCursor busy;
            // A group the goods has already is left as it is.
            catalog::addGoodsAdvert(m_shop.database, SelectedGoodsId,
                                    {int(placed.advertId), placed.newName, placed.placeCode, placed.dirName,
                                     placed.colNum, placed.compare});
        }
        AdvRefreshExecute();
    });
}

void TFGoods::AdvEditExecute()
{
    const int row = DBAdv->currentRow();
    const qint64 advertId = row >= 0 ? m_adv->key(row) : 0;
    // With no current row, or a key of 0 or below, there is nothing to edit.
    if (advertId <= 0)
        return;
    platform::guarded(this, [&] {
        const core::AdvertAssignment stored = catalog::readGoodsAdvert(m_shop.database, SelectedGoodsId, advertId);
        if (stored.advertId == 0) { // gone since the list was read
            AdvRefreshExecute();
            return;
        }
        catalog::AdvertPlacementRequest request;
        request.advertId = advertId;
        request.advertName = m_adv->value(row, u"name"_s).toString();
        request.newName = stored.newName;
        request.placeType = -1;
        request.colNum = stored.columns;
        request.compare = stored.compare;
        request.placeCode = stored.placeCode;
        request.dirName = stored.dirName;
        request.placeTypeEnabled = false;
        request.oneTimeEnabled = false;
        request.groupChoiceEnabled = false; // the group of a placement is not exchanged here
        const catalog::AdvertPlacementResult placed = catalog::editAdvertPlacement(this, m_shop, request);
        if (!placed.accepted)
            return;
        {
            const platform::BusyCursor busy;
            catalog::editGoodsAdvert(m_shop.database, SelectedGoodsId,
                                     {int(advertId), placed.newName, placed.placeCode, placed.dirName, placed.colNum,
                                      placed.compare});
        }
        // After the write the list is read again and the edited group is made current once more.
        advRefreshAt(advertId);
    });
}

void TFGoods::AdvDelExecute()
{
    // The current row is selected first, so it is among the keys deleted.
    if (DBAdv->currentRow() >= 0)
        DBAdv->selection()->selectRow(DBAdv->currentRow());
    const QList<qint64> ids = DBAdv->selectedKeys();
    // Nothing is removed when no row is selected or the user answers No.
    if (ids.isEmpty() || !platform::Messages::askYesNo(this, u"Действительно удалить выбранные рекламные группы?"_s))
        return;
    platform::guarded(this, [&] {
        catalog::removeGoodsAdverts(m_shop.database, SelectedGoodsId, ids);
        AdvRefreshExecute();
    });
}

void TFGoods::AdvUpExecute()
{
    platform::guarded(this, [&] {
        // The move reorders the store_adv rows by their pos column, keyed by id, then reloads the
        // list through the callback.
        core::MoveSelectedUp({DBAdv->selection(), m_shop.database, core::db::findShopTable(u"store_adv"), u"id"_s,
                              u"pos"_s, [this] { m_adv->reload(); }});
    });
    // The buttons are updated even when the move fails, since this runs outside guarded.
    AdvButtonExecute();
}

void TFGoods::AdvDownExecute()
{
    platform::guarded(this, [&] {
        core::MoveSelectedDown({DBAdv->selection(), m_shop.database, core::db::findShopTable(u"store_adv"), u"id"_s,
                                u"pos"_s, [this] { m_adv->reload(); }});
    });
    AdvButtonExecute();
}

void TFGoods::AdvManagerExecute()
{
    // The manager runs with this card as its owner and the card's shop.
    platform::guarded(this, [&] { catalog::runAdvertManagerAction(this, m_shop); });
}
