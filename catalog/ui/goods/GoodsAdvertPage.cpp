/*
 * The goods card's advert-group page shows a grid of the goods' advert placements, read with
 * goodsAdvertsSql for the card's goodsId. Its toolbar actions write each change to the shop
 * database at once and then re-read the list. AdvRefreshExecute reloads the grid, and
 * AdvButtonExecute enables edit, delete and move from the current row through advertButtons; the
 * action handlers end with one or both of them. load only reads the placement captions and empties
 * the grid, and the list itself is read on activate. advertList gives the advert manager callbacks
 * onto this page that do nothing once the page is destroyed.
 */
#include "catalog/ui/goods/GoodsAdvertPage.h"

#include "catalog/adverts/AdvertGroups.h"
#include "catalog/sections/SectionAdverts.h"
#include "catalog/ui/goods/GoodsCardContext.h"
#include "core/shopdb/ShopTables.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridMoves.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// The list's model: `place_code` shows the caption its key has in the shop's
// "PlacesAdvert.txt"; a key the list lacks shows nothing.
class AdvertModel : public core::db::SqlGridModel
{
public:
    // The model keeps a reference to the page's m_places, not a copy, so captions follow each load
    // that reassigns that list.
    AdvertModel(const QList<CodedEntry> &places, QObject *parent) : SqlGridModel(parent), m_places(places) {}

    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariant value = SqlGridModel::data(index, role);
        // Only the display and tooltip roles turn the key into a caption; any other role gets the
        // raw stored key.
        if ((role == Qt::DisplayRole || role == Qt::ToolTipRole) && index.isValid() &&
            index.column() == columnOf(u"place_code"_s)) {
            // A key found in the list, for example at entry 3, shows m_places[3].caption; a key
            // not in the list gives -1 here and an empty cell.
            const int entry = indexOfCode(m_places, value.toString());
            return entry < 0 ? QString() : m_places.at(entry).caption;
        }
        return value;
    }

private:
    const QList<CodedEntry> &m_places;
};

} // namespace

GoodsAdvertPage::GoodsAdvertPage(const GoodsCardContext &card, QWidget *parent)
    : GoodsCardPage(card, u"GoodsAdvertPage"_s, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *text =
        new QLabel(u"Рекламируемые товары подскажут покупателю, что еще можно приобрести вдобавок к "
                   u"понравившемуся товару. Таким образом, можно заинтересовать покупателя товарами, о "
                   u"которых он даже не подозревал."_s,
                   this);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addWidget(new QLabel(u"Перечень рекламных групп"_s, this));

    // The model is bound to m_places while the list is still empty; captions appear only after
    // load has read the file.
    m_adv = new AdvertModel(m_places, this);
    m_adv->setColumns(sectionAdvertColumns());
    DBAdv = new core::DataGrid(this);
    DBAdv->setObjectName(u"DBAdv"_s);
    DBAdv->setGridModel(m_adv);
    DBAdv->setFitToWidth(true);

    using SP = QStyle::StandardPixmap;
    AdvAdd =
        core::makeGridAction(DBAdv, u"AdvAdd"_s, u"Добавить рекламную группу"_s, SP::SP_FileDialogNewFolder);
    AdvEdit = core::makeGridAction(DBAdv, u"AdvEdit"_s, u"Редактировать рекламную группу"_s,
                                   SP::SP_FileDialogDetailedView);
    AdvDel = core::makeGridAction(DBAdv, u"AdvDel"_s, u"Удалить рекламную группу"_s, SP::SP_TrashIcon);
    AdvUp = core::makeGridAction(DBAdv, u"AdvUp"_s, u"Переместить вверх"_s, SP::SP_ArrowUp);
    AdvDown = core::makeGridAction(DBAdv, u"AdvDown"_s, u"Переместить вниз"_s, SP::SP_ArrowDown);
    AdvManager = core::makeGridAction(DBAdv, u"AdvManager"_s, u"Менеджер рекламных групп"_s,
                                      SP::SP_FileDialogListView);
    // Each tooltip repeats the action's text, so the toolbar's icon-only buttons still name what
    // they do.
    for (QAction *action : {AdvAdd, AdvEdit, AdvDel, AdvUp, AdvDown, AdvManager})
        action->setToolTip(action->text());
    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(u"AdvToolBar"_s);
    toolBar->setIconSize(QSize(16, 16));
    // The actions are placed in three groups: add/edit/delete, the two moves, and the manager.
    core::placeGridActions(toolBar, DBAdv, {{AdvAdd, AdvEdit, AdvDel}, {AdvUp, AdvDown}, {AdvManager}});
    layout->addWidget(toolBar);
    layout->addWidget(DBAdv, 1);

    connect(AdvAdd, &QAction::triggered, this, &GoodsAdvertPage::AdvAddExecute);
    connect(AdvEdit, &QAction::triggered, this, &GoodsAdvertPage::AdvEditExecute);
    connect(AdvDel, &QAction::triggered, this, &GoodsAdvertPage::AdvDelExecute);
    connect(AdvUp, &QAction::triggered, this, &GoodsAdvertPage::AdvUpExecute);
    connect(AdvDown, &QAction::triggered, this, &GoodsAdvertPage::AdvDownExecute);
    connect(AdvManager, &QAction::triggered, this, &GoodsAdvertPage::AdvManagerExecute);
    // Insert, Enter, Delete, Ctrl+Up/Down and a double click run the actions
    // while they are enabled. The grid takes Enter, so it never presses the
    // card's OK; on an empty list editing is disabled and Enter does nothing.
    core::routeGridKeys(DBAdv, this, AdvAdd, AdvDel, AdvUp, AdvDown, AdvEdit);
    // Moving to another row re-evaluates which actions apply to it.
    connect(DBAdv, &core::DataGrid::currentRowChanged, this, [this] { AdvButtonExecute(); });
}

AdvertListPage GoodsAdvertPage::advertList()
{
    // The manager may keep these callbacks after the page is gone. Through the QPointer they then
    // report "not visible" and key 0, and relocation does nothing.
    const QPointer<GoodsAdvertPage> page(this);
    return {[page] { return page && page->isVisible(); },
            [page] { return page ? page->DBAdv->currentKey() : 0; },
            [page](qint64 advertId) {
                // Relocation runs inside platform::guarded against the page's window, so a failing
                // refresh is handled there and not inside the manager.
                if (page)
                    platform::guarded(page->window(), [&] { page->advRefreshAt(advertId); });
            }};
}

void GoodsAdvertPage::load(const GoodsForm &)
{
    // The captions file is looked up in the shop's folder. Clearing the model drops the previous
    // goods' rows until activate reads the new list.
    m_places = readCodeList(QDir(card().shop.folder).filePath(QString::fromUtf16(kPlacesAdvertFile)));
    m_adv->clear();
}

void GoodsAdvertPage::advRefreshAt(qint64 advertId)
{
    AdvRefreshExecute();
    // An advertId of 0 or less only refreshes. If setCurrentKey fails because the group is gone,
    // the row chosen by the refresh stays current. The buttons are re-evaluated because the
    // current row may have moved.
    if (advertId > 0 && DBAdv->setCurrentKey(advertId))
        AdvButtonExecute();
}

void GoodsAdvertPage::AdvRefreshExecute()
{
    // If the query throws, the grid is emptied and the actions disabled to match before the
    // exception goes on to the caller, so no stale rows stay editable.
    try {
        m_adv->setQuery(card().shop.database, goodsAdvertsSql(), {card().goodsId}, u"id"_s);
    } catch (...) {
        m_adv->clear();
        AdvButtonExecute();
        throw;
    }
    // An existing current row is kept; only a list without one gets its first row made current.
    if (m_adv->rowCount() > 0 && DBAdv->currentRow() < 0)
        DBAdv->selection()->setCurrentRow(0);
    AdvButtonExecute();
}

void GoodsAdvertPage::AdvButtonExecute()
{
    const int row = DBAdv->currentRow();
    // With no current row, advertButtons gets key 0 along with the row count and row -1.
    const AdvertButtons buttons = advertButtons(m_adv->rowCount(), row, row >= 0 ? m_adv->key(row) : 0);
    AdvEdit->setEnabled(buttons.edit);
    AdvDel->setEnabled(buttons.remove);
    AdvUp->setEnabled(buttons.up);
    AdvDown->setEnabled(buttons.down);
}

void GoodsAdvertPage::AdvAddExecute()
{
    platform::guarded(window(), [&] {
        AdvertPlacementRequest request;
        // A new placement opens with placement type -1 and one column. The type and one-time
        // switches are locked, and the group can be chosen.
        request.placeType = -1;
        request.colNum = 1;
        request.keepLastKeys = true; // the keys the dialog held last
        request.placeTypeEnabled = false;
        request.oneTimeEnabled = false;
        request.groupChoiceEnabled = true;
        const AdvertPlacementResult placed =
            editAdvertPlacement(card().kept, card().host, card().shop, request);
        // Cancelling, or accepting without a group (id 0 or less), writes nothing and skips the
        // refresh.
        if (!placed.accepted || placed.advertId <= 0)
            return;
        {
            // The busy cursor covers only the database write; it is released before the list is
            // re-read.
            const platform::BusyCursor busy;
            // A group the goods has already is left as it is.
            addGoodsAdvert(card().shop.database, card().goodsId,
                           {int(placed.advertId), placed.newName, placed.placeCode, placed.dirName,
                            placed.colNum, placed.compare});
        }
        AdvRefreshExecute();
    });
}

void GoodsAdvertPage::AdvEditExecute()
{
    // There is nothing to edit without a current row or with a non-positive key.
    const int row = DBAdv->currentRow();
    const qint64 advertId = row >= 0 ? m_adv->key(row) : 0;
    if (advertId <= 0)
        return;
    platform::guarded(window(), [&] {
        const core::AdvertAssignment stored = readGoodsAdvert(card().shop.database, card().goodsId, advertId);
        if (stored.advertId == 0) { // gone since the list was read
            AdvRefreshExecute();
            return;
        }
        AdvertPlacementRequest request;
        request.advertId = advertId;
        // The group's name is taken from the grid row; the placement fields come from the stored
        // assignment just read.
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
        const AdvertPlacementResult placed =
            editAdvertPlacement(card().kept, card().host, card().shop, request);
        if (!placed.accepted)
            return;
        {
            const platform::BusyCursor busy;
            editGoodsAdvert(card().shop.database, card().goodsId,
                            {int(advertId), placed.newName, placed.placeCode, placed.dirName, placed.colNum,
                             placed.compare});
        }
        // Reloading through advRefreshAt keeps the edited group current instead of falling back to
        // the first row.
        advRefreshAt(advertId);
    });
}

void GoodsAdvertPage::AdvDelExecute()
{
    // The current row is added to the selection, so Delete acts on it even when the user selected
    // nothing.
    if (DBAdv->currentRow() >= 0)
        DBAdv->selection()->selectRow(DBAdv->currentRow());
    const QList<qint64> ids = DBAdv->selectedKeys();
    // If no keys are selected or the user answers No, nothing is removed.
    if (ids.isEmpty() ||
        !platform::Messages::askYesNo(window(), u"Действительно удалить выбранные рекламные группы?"_s))
        return;
    platform::guarded(window(), [&] {
        removeGoodsAdverts(card().shop.database, card().goodsId, ids);
        AdvRefreshExecute();
    });
}

void GoodsAdvertPage::AdvUpExecute()
{
    platform::guarded(window(), [&] {
        // The selected rows are moved by swapping `pos` values in the store_adv table keyed by
        // `id`; the callback reloads the model after the write.
        core::MoveSelectedUp({DBAdv->selection(), card().shop.database, core::db::findShopTable(u"store_adv"),
                              u"id"_s, u"pos"_s, [this] { m_adv->reload(); }});
    });
    // The buttons are re-evaluated after the move, or after a failure, because the current row's
    // position decides whether up and down still apply.
    AdvButtonExecute();
}

void GoodsAdvertPage::AdvDownExecute()
{
    platform::guarded(window(), [&] {
        core::MoveSelectedDown({DBAdv->selection(), card().shop.database,
                                core::db::findShopTable(u"store_adv"), u"id"_s, u"pos"_s,
                                [this] { m_adv->reload(); }});
    });
    AdvButtonExecute();
}

void GoodsAdvertPage::AdvManagerExecute()
{
    // The manager gets this page's advertList, so it can read the current group and relocate it
    // once it closes.
    platform::guarded(window(),
                      [&] { runAdvertManagerAction(card().kept, card().host, card().shop, advertList()); });
}

} // namespace catalog
