/*
 * The advert page of the section area: a grid of the advert groups placed on the selected section,
 * with add, edit, delete, move and manager actions whose dialogs arrive later through
 * connectAdvertWindows. loadSection stores the section id and rereads the list. Each action writes
 * to the open shop's database and then rereads the list through AdvRefreshExecute or refreshAt.
 * AdvButtonExecute then sets which actions are enabled from the row count, the current row and the
 * dialogs present. A Ctrl drag from the grid records the section and its selected groups in
 * m_drag, which areaLinks hands to the area, and copyDraggedPlacements writes them onto the
 * section where they are dropped.
 */
#include "catalog/ui/sections/UnitTopicAdverts.h"

#include "catalog/ui/sections/SectionArea.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridLayout.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// The page's grid is stored with the main window's grids.
const QString kLayoutSection = u"TFMain"_s;

} // namespace

// The list's model: `place_code` is shown as the caption of its line in the
// shop's "PlacesAdvert.txt" (the stored key when no line has it).
class TFTopicAdverts::PlacesModel : public core::db::SqlGridModel
{
public:
    using SqlGridModel::SqlGridModel;

    // Copied from the option lists on every refresh, so reloaded options show at the next load of
    // the page.
    QStringList places;

    // Only the shown text and tooltip of place_code are replaced; every other role still gives the
    // stored code.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariant value = SqlGridModel::data(index, role);
        if ((role == Qt::DisplayRole || role == Qt::ToolTipRole) && index.isValid() &&
            index.column() == columnOf(u"place_code"_s))
            return placeCaption(places, value.toString());
        return value;
    }
};

// The grid drags placements only with Ctrl held, and tells the page what goes.
class TFTopicAdverts::AdvertGrid : public core::DataGrid
{
public:
    AdvertGrid(TFTopicAdverts *page) : core::DataGrid(page), m_page(page) {}

protected:
    // Returning without calling the base class means a press and move without Ctrl starts no drag
    // at all.
    void startDrag(Qt::DropActions supportedActions) override
    {
        if (!(dragModifiers() & Qt::ControlModifier))
            return;
        // The pressed row goes with the selected ones.
        if (currentRow() >= 0)
            selection()->selectRow(currentRow());
        const QList<qint64> ids = selectedKeys();
        if (ids.isEmpty())
            return;
        // The dragged groups are recorded before the drag starts, so a drop on the tree already
        // finds them in m_drag.
        m_page->beginAdvertDrag(ids);
        core::DataGrid::startDrag(supportedActions);
    }

private:
    TFTopicAdverts *m_page;
};

TFTopicAdverts::TFTopicAdverts(const core::OpenShop &shop, const SectionOptions &options, QWidget *parent)
    : SectionPageWidget(parent), m_shop(shop), m_options(options)
{
    setObjectName(u"TSAdv"_s);
    DBAdv = new AdvertGrid(this);
    DBAdv->setObjectName(u"DBAdv"_s);
    // The grid's layout is kept with the main window's grids, and loadSection points it at the
    // open shop's folder each time.
    m_layouts = std::make_unique<core::ShopGridLayouts>(kLayoutSection, QList<core::DataGrid *>{DBAdv});
    m_model = new PlacesModel(DBAdv);
    m_model->setColumns(sectionAdvertColumns());
    DBAdv->setGridModel(m_model);
    DBAdv->setFitToWidth(true);
    DBAdv->setDragEnabled(true);
    DBAdv->setDragDropMode(QAbstractItemView::DragOnly);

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
    for (QAction *action : {AdvAdd, AdvEdit, AdvDel, AdvUp, AdvDown, AdvManager})
        action->setToolTip(action->text());
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(u"ToolBar"_s);
    ToolBar->setObjectName(u"ToolBarAdv"_s);
    ToolBar->setIconSize(QSize(16, 16));
    core::placeGridActions(ToolBar, DBAdv, {{AdvAdd, AdvEdit, AdvDel}, {AdvUp, AdvDown}, {AdvManager}});

    // Each action's handler runs inside platform::guarded with this page, so a platform::Failure
    // from the database calls below goes there instead of out of the Qt slot.
    const auto guard = [this](void (TFTopicAdverts::*work)()) {
        return [this, work] { platform::guarded(this, [&] { (this->*work)(); }); };
    };
    connect(AdvAdd, &QAction::triggered, this, guard(&TFTopicAdverts::AdvAddExecute));
    connect(AdvEdit, &QAction::triggered, this, guard(&TFTopicAdverts::AdvEditExecute));
    connect(AdvDel, &QAction::triggered, this, guard(&TFTopicAdverts::AdvDelExecute));
    connect(AdvUp, &QAction::triggered, this, guard(&TFTopicAdverts::AdvUpExecute));
    connect(AdvDown, &QAction::triggered, this, guard(&TFTopicAdverts::AdvDownExecute));
    connect(AdvManager, &QAction::triggered, this, guard(&TFTopicAdverts::runManager));
    // Insert, Enter, Delete, Ctrl+Up and Ctrl+Down on the grid, and a double
    // click, run the actions while they are enabled.
    platform::GridSelection *keys = DBAdv->selection();
    keys->setListEditorKeys(true);
    keys->setMoveKeys(true);
    // Keys and double clicks follow the enabled state, so for example Enter on an empty list does
    // nothing while AdvEdit is disabled.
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
    connect(DBAdv, &core::DataGrid::currentRowChanged, this, [this] { AdvButtonExecute(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(DBAdv, 1);
    // The actions start in the state of an empty list with no dialogs connected.
    AdvButtonExecute();
}

TFTopicAdverts::~TFTopicAdverts() = default;

void TFTopicAdverts::connectAdvertWindows(AdvertWindows windows)
{
    // Add, Edit and Manager depend on whether the dialogs exist, so their state is worked out
    // again once they are given.
    m_windows = std::move(windows);
    AdvButtonExecute();
}

void TFTopicAdverts::loadSection(qint64 topicId)
{
    m_topicId = topicId;
    // The layout follows the open shop's folder on every load, since the shop may have been
    // swapped between loads.
    m_layouts->follow(m_shop.folder);
    AdvRefreshExecute();
}

void TFTopicAdverts::saveSection(qint64 topicId)
{
    (void)topicId;
    // The section id is not needed: every action writes its placements at once, so only the grid
    // layout is left to save.
    m_layouts->save();
}

void TFTopicAdverts::hideEvent(QHideEvent *event)
{
    // The main window hides its pages before it closes: the layout is kept then.
    m_layouts->save();
    SectionPageWidget::hideEvent(event);
}

qint64 TFTopicAdverts::currentGroupId() const
{
    return DBAdv->currentKey();
}

void TFTopicAdverts::refreshAt(qint64 groupId)
{
    // The refresh makes row 0 current; when the group is found it becomes current instead,
    // otherwise row 0 stays.
    AdvRefreshExecute();
    if (groupId > 0 && DBAdv->setCurrentKey(groupId))
        AdvButtonExecute();
}

void TFTopicAdverts::AdvRefreshExecute()
{
    m_model->places = m_options.placesAdvert;
    // A section id of 0 or below means no section is selected, so the list is emptied.
    if (m_topicId <= 0) {
        m_model->clear();
    } else {
        try {
            // Rows are keyed by the id column, which currentGroupId and selectedKeys use as the
            // group's id.
            m_model->setQuery(m_shop.database, sectionAdvertsSql(), {m_topicId}, u"id"_s);
        } catch (...) {
            // An empty list, not the previous section's placements, under the message.
            m_model->clear();
            AdvButtonExecute();
            // The failure is passed on to the caller, which may be loadSection or a guarded
            // action.
            throw;
        }
        // The first row is made current so that Edit and Delete apply without a click.
        if (m_model->rowCount() > 0)
            DBAdv->selection()->setCurrentRow(0);
    }
    AdvButtonExecute();
}

void TFTopicAdverts::AdvButtonExecute()
{
    const int row = DBAdv->currentRow();
    // Add only needs the dialog and a section, Edit also needs advertButtons to allow it, and
    // Delete and the moves rest on advertButtons alone.
    const AdvertButtons buttons = advertButtons(m_model->rowCount(), row, row >= 0 ? m_model->key(row) : 0);
    const bool dialog = bool(m_windows.placementDialog);
    AdvAdd->setEnabled(dialog && m_topicId > 0);
    AdvEdit->setEnabled(dialog && buttons.edit);
    AdvDel->setEnabled(buttons.remove);
    AdvUp->setEnabled(buttons.up);
    AdvDown->setEnabled(buttons.down);
    AdvManager->setEnabled(bool(m_windows.advertManager));
}

void TFTopicAdverts::AdvAddExecute()
{
    if (!m_windows.placementDialog || m_topicId <= 0)
        return;
    PlacementRequest request;
    request.chooseGroup = true;
    request.typeEditable = placementTypeEditable(readSectionPicture(m_shop.database, m_topicId));
    // A cancelled dialog, or no group chosen (advId 0 or below), writes nothing.
    if (!m_windows.placementDialog(this, request) || request.placement.advId <= 0)
        return;
    {
        const platform::BusyCursor busy;
        // A group the section has already is left as it is.
        addPlacement(m_shop.database, m_topicId, request.placement);
    }
    // The new group becomes the current row after the refresh.
    refreshAt(request.placement.advId);
}

void TFTopicAdverts::AdvEditExecute()
{
    const qint64 advId = currentGroupId();
    if (!m_windows.placementDialog || m_topicId <= 0 || advId <= 0)
        return;
    PlacementRequest request;
    // The placement is read again from the database rather than from the grid; if the section has
    // the group twice, the last match is kept.
    for (const AdvertPlacement &placement : readPlacements(m_shop.database, m_topicId)) {
        if (placement.advId == advId)
            request.placement = placement;
    }
    // The placement is gone since the list was read: nothing to edit.
    if (request.placement.advId != advId) {
        AdvRefreshExecute();
        return;
    }
    request.groupName = m_model->value(DBAdv->currentRow(), u"name"_s).toString();
    request.chooseGroup = false;
    request.typeEditable = placementTypeEditable(readSectionPicture(m_shop.database, m_topicId));
    if (!m_windows.placementDialog(this, request))
        return;
    // The dialog cannot change the group of a placement.
    request.placement.advId = advId;
    {
        const platform::BusyCursor busy;
        editPlacement(m_shop.database, m_topicId, request.placement);
    }
    refreshAt(advId);
}

void TFTopicAdverts::AdvDelExecute()
{
    if (m_topicId <= 0)
        return;
    // The current row joins the selection, as in startDrag, so Delete also acts on the row under
    // the cursor when it was not selected.
    if (DBAdv->currentRow() >= 0)
        DBAdv->selection()->selectRow(DBAdv->currentRow());
    const QList<qint64> ids = DBAdv->selectedKeys();
    if (ids.isEmpty() || !platform::Messages::askYesNo(this, u"Удалить выбранные рекламные группы?"_s))
        return;
    removePlacements(m_shop.database, m_topicId, ids);
    AdvRefreshExecute();
}

void TFTopicAdverts::AdvUpExecute()
{
    move(core::MoveDirection::Up);
}

void TFTopicAdverts::AdvDownExecute()
{
    move(core::MoveDirection::Down);
}

void TFTopicAdverts::move(core::MoveDirection direction)
{
    const qint64 advId = currentGroupId();
    if (m_topicId <= 0 || advId <= 0)
        return;
    movePlacement(m_shop.database, m_topicId, advId, direction);
    AdvRefreshExecute();
    // Only the moved row is selected, current at its new place.
    core::selectKeyOrLastRow(DBAdv, advId, false);
    AdvButtonExecute();
}

void TFTopicAdverts::runManager()
{
    if (!m_windows.advertManager)
        return;
    // The manager may rename or remove groups; the group current before it ran is sought again,
    // and row 0 stays current if that group is gone.
    const qint64 before = currentGroupId();
    m_windows.advertManager();
    refreshAt(before);
}

void TFTopicAdverts::beginAdvertDrag(const QList<qint64> &advIds)
{
    // The source section is kept with the groups, so the area can refuse a drop back on the same
    // section and copyPlacements knows where the placements come from.
    m_drag.topicId = m_topicId;
    m_drag.advIds = advIds;
    emit advertDragStarted(advertDragStatus());
}

AdvertPageLinks TFTopicAdverts::areaLinks()
{
    return {DBAdv, [this] { return advertDrag(); }};
}

bool TFTopicAdverts::isDragSource(const QObject *source) const
{
    // A null source never counts as this grid.
    return source && source == DBAdv;
}

bool TFTopicAdverts::copyDraggedPlacements(qint64 targetTopicId)
{
    bool copied = false;
    {
        const platform::BusyCursor busy;
        copied = copyPlacements(m_shop.database, m_drag, targetTopicId);
    }
    // The list is reread only when the target is the section this page shows; copies to other
    // sections, or a copy that failed, leave it unchanged.
    if (copied && targetTopicId == m_topicId)
        AdvRefreshExecute();
    return copied;
}

} // namespace catalog
