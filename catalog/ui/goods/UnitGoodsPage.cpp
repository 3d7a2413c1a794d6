// The goods page: the frame over its parts, the loading of the grid, the
// refresh after every cursor move, the keys and the mouse, the search.
#include "catalog/ui/goods/UnitGoodsPage.h"

#include "catalog/goods/GoodsPage.h"
#include "catalog/goods/GoodsQuery.h"
#include "catalog/ui/descriptions/DescrWindows.h"
#include "catalog/ui/goods/GoodsGrid.h"
#include "catalog/ui/goods/GoodsQuickInfo.h"
#include "catalog/ui/goods/GoodsSearchBox.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridLayout.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

TSGoods::TSGoods(platform::KeptWindows &kept, const core::ListWindowHost &listHost, QWidget *parent)
    : catalog::SectionPageWidget(parent), m_kept(kept)
{
    setObjectName(u"TSGoods"_s);
    m_descriptionView = [&kept](const core::OpenShop &shop, qint64 goodsId) {
        catalog::viewGoodsDescription(kept, shop, goodsId);
    };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    m_toolRow = new QHBoxLayout;
    m_toolRow->setContentsMargins(0, 0, 0, 0);
    m_toolRow->addStretch(1); // the search box stands at the right edge
    m_searchBox = new catalog::GoodsSearchBox(this);
    m_toolRow->addWidget(m_searchBox);
    layout->addLayout(m_toolRow);

    DBGoods = new catalog::GoodsGrid(this);
    layout->addWidget(DBGoods, 1);

    PGoodsInfo = new catalog::GoodsQuickInfo(this);
    layout->addWidget(PGoodsInfo);
    // Kept with the main window's layouts, under its name.
    m_layouts = std::make_unique<core::ShopGridLayouts>(u"TFMain"_s, QList<core::DataGrid *>{DBGoods} +
                                                                         PGoodsInfo->grids());

    m_operations = new catalog::GoodsOperations(*this, *DBGoods, kept, listHost);

    // The grid's Insert, Delete, Enter and a double click run the page's add,
    // removal and edit while the main window's action of each is enabled (the
    // page keeps their state in m_actionStates).
    m_addKey = new QAction(this);
    m_removeKey = new QAction(this);
    m_editKey = new QAction(this);
    connect(m_addKey, &QAction::triggered, this, &TSGoods::AddGoodsExecute);
    connect(m_removeKey, &QAction::triggered, this, &TSGoods::DelGoodsExecute);
    connect(m_editKey, &QAction::triggered, this, [this] {
        GoodsButtonsExecute();
        if (SelectedGoodsId > 0)
            EditGoodsExecute();
    });
    core::routeGridKeys(DBGoods, this, m_addKey, m_removeKey, nullptr, nullptr, m_editKey);

    // After the grid's own selection keys, so Qt asks this filter first.
    DBGoods->installEventFilter(this);
    DBGoods->viewport()->installEventFilter(this);

    connect(DBGoods, &core::DataGrid::currentRowChanged, this, &TSGoods::GoodsButtonsExecute);
    connect(PGoodsInfo, &catalog::GoodsQuickInfo::editAsked, this, &TSGoods::editFromQuickInfo);
    connect(PGoodsInfo, &catalog::GoodsQuickInfo::detailsToggled, this, &TSGoods::AFastGoodsPreviewExecute);
    connect(PGoodsInfo, &catalog::GoodsQuickInfo::descriptionAsked, this, &TSGoods::showDescription);
    connect(m_searchBox, &catalog::GoodsSearchBox::searchAsked, this, &TSGoods::ESearchKeyPress);
}

TSGoods::~TSGoods() = default;

void TSGoods::saveSection(qint64 topicId)
{
    (void)topicId; // goods are written at once: only the columns are kept
    m_layouts->save();
}

void TSGoods::hideEvent(QHideEvent *event)
{
    // The main window hides its pages before it closes: the layouts are kept then.
    m_layouts->save();
    catalog::SectionPageWidget::hideEvent(event);
}

void TSGoods::setHost(Host host)
{
    m_host = std::move(host);
}

core::OpenShop TSGoods::shop() const
{
    return m_host.shop ? m_host.shop() : core::OpenShop{};
}

QWidget *TSGoods::owner()
{
    return m_host.owner ? m_host.owner() : window();
}

void TSGoods::status(int panel, const QString &text) const
{
    if (m_host.showStatus)
        m_host.showStatus(panel, text);
}

void TSGoods::progress(qint64 done, qint64 total) const
{
    if (m_host.showProgress)
        m_host.showProgress(done, total);
}

void TSGoods::setActionEnabled(const QString &action, bool enabled)
{
    m_actionStates.insert(action, enabled);
    if (QAction *key = action == u"AddGoods"_s    ? m_addKey
                       : action == u"DelGoods"_s  ? m_removeKey
                       : action == u"EditGoods"_s ? m_editKey
                                                  : nullptr)
        key->setEnabled(enabled);
    if (m_host.enableAction)
        m_host.enableAction(action, enabled);
}

void TSGoods::loadSection(qint64 topicId)
{
    SelectedTopicId = topicId;
    m_layouts->follow(shop().folder);
    // The quick information is shown or not as the user left it (Vendbase.ini),
    // read again for each shop opened.
    if (shop().folder != m_fastInfoShop) {
        m_fastInfoShop = shop().folder;
        PGoodsInfo->readSetting();
    }
    // The address and the section's own name are read once per load, not per
    // row; the address again when a modal window over the page closes (event).
    m_shopAddress.clear();
    m_sectionSeo.clear();
    if (topicId > 0) {
        platform::guarded(owner(), [&] {
            readShopAddress();
            m_sectionSeo = catalog::sectionSeoPsu(shop().database, topicId);
        });
    }
    QueryGoodsExecute();
}

void TSGoods::QueryGoodsExecute()
{
    core::db::SqlGridModel *goods = DBGoods->rows();
    if (SelectedTopicId <= 0) {
        goods->clear();
        DBGoods->setEnabled(false);
        GoodsButtonsExecute();
        return;
    }
    DBGoods->setEnabled(true);
    {
        const platform::BusyCursor busy;
        const QSignalBlocker quiet(DBGoods); // refreshed once, below
        core::DataGrid::HoldCurrent hold(DBGoods);
        // The whole table's count changes only with what reloads the grid.
        if (!platform::guarded(owner(), [&] {
                const QSqlDatabase db = shop().database;
                goods->setQuery(db, catalog::goodsInSectionSql(), {SelectedTopicId}, u"id"_s,
                                catalog::goodsInSectionOrder());
                m_allGoods = catalog::allGoodsCount(db);
            }))
            goods->clear();
        if (goods->rowCount() > 0) {
            DBGoods->selection()->setCurrentRow(0);
            if (PendingGoodsId > 0) {
                DBGoods->setCurrentKey(PendingGoodsId);
                PendingGoodsId = 0;
            }
        }
    }
    GoodsButtonsExecute();
}

void TSGoods::GoodsButtonsExecute()
{
    PGoodsInfo->clear();
    static const QString kSectionActions[] = {
        u"AddGoods"_s,  u"EditGoods"_s,      u"DelGoods"_s,        u"UpGoods"_s,
        u"DownGoods"_s, u"CopyGoods"_s,      u"PasteGoods"_s,      u"CutGoods"_s,
        u"DoubGoods"_s, u"SetInfoToGoods"_s, u"SetParamToGoods"_s, u"SetDiscountToGoods"_s};
    static const QString kSorts[] = {u"ASortAZ"_s, u"ASortZA"_s, u"ASort01"_s, u"ASort10"_s};
    if (actionSection() < 1) {
        SelectedGoodsId = 0;
        for (const QString &action : kSectionActions)
            setActionEnabled(action, false);
        for (const QString &action : kSorts)
            setActionEnabled(action, false);
        // The panels speak of the goods section; another section shows none of it.
        for (const int panel : {0, 3, 4})
            status(panel, {});
        return;
    }
    for (const QString &action : kSectionActions)
        setActionEnabled(action, action != u"EditGoods"_s);
    setActionEnabled(u"PasteGoods"_s, goodsBuffer().count() > 0);
    showSectionAddress();

    const core::db::SqlGridModel *goods = DBGoods->rows();
    const int row = DBGoods->currentRow();
    const bool hasRows = goods->rowCount() > 0 && row >= 0;
    for (const QString &action :
         {u"DelGoods"_s, u"CopyGoods"_s, u"CutGoods"_s, u"DoubGoods"_s, u"UpGoods"_s, u"DownGoods"_s})
        setActionEnabled(action, hasRows);
    for (const QString &action : kSorts)
        setActionEnabled(action, hasRows);
    setActionEnabled(u"EditGoods"_s, hasRows);
    SelectedGoodsId = hasRows ? goods->key(row) : 0;
    if (hasRows)
        AFastGoodsPreviewExecute();

    status(0, catalog::goodsCountsText(m_allGoods, goods->rowCount()));
    status(3, catalog::selectedGoodsText(DBGoods->selectedCount()));
    status(4, catalog::sectionAndGoodsIdsText(SelectedTopicId, SelectedGoodsId));
}

void TSGoods::AFastGoodsPreviewExecute()
{
    if (DBGoods->isSelecting() || (m_host.isOpenPage && !m_host.isOpenPage()))
        return;
    ++m_previewRuns;
    showGoodsAddress();
    if (SelectedGoodsId <= 0)
        return;
    if (!PGoodsInfo->detailsShown()) {
        PGoodsInfo->clearDetails();
        return;
    }
    PGoodsInfo->showGoods(owner(), shop(), SelectedGoodsId);
}

void TSGoods::readShopAddress()
{
    m_shopAddress = m_host.shopAddress ? m_host.shopAddress() : QString();
}

void TSGoods::showSectionAddress()
{
    PGoodsInfo->setSectionAddress(
        catalog::sectionAddress(m_shopAddress, SelectedTopicId, m_sectionSeo));
}

void TSGoods::showGoodsAddress()
{
    const int row = DBGoods->currentRow();
    const QString seo = row >= 0 ? DBGoods->rows()->value(row, u"seo_psu"_s).toString() : QString();
    PGoodsInfo->setGoodsAddress(catalog::goodsAddress(m_shopAddress, SelectedGoodsId, seo));
}

bool TSGoods::event(QEvent *event)
{
    // The address may have changed while a modal window was over the page
    // (the connection parameters): once the page can be used again, it is
    // read again and the addresses shown are made anew.
    if (event->type() == QEvent::WindowUnblocked && actionSection() > 0) {
        platform::guarded(owner(), [&] { readShopAddress(); });
        showSectionAddress();
        if (SelectedGoodsId > 0)
            showGoodsAddress();
    }
    return catalog::SectionPageWidget::event(event);
}

void TSGoods::showDescription()
{
    if (SelectedGoodsId <= 0 || !m_descriptionView)
        return;
    platform::guarded(owner(), [&] { m_descriptionView(shop(), SelectedGoodsId); });
}

void TSGoods::editFromQuickInfo(int startPage)
{
    if (startPage >= 0)
        GoodsCardStartPage = startPage;
    EditGoodsExecute();
}

void TSGoods::selectOnly(int row)
{
    DBGoods->selectOnly(row);
    GoodsButtonsExecute();
}

void TSGoods::selectMarked(int mark)
{
    if (actionSection() <= 0 || DBGoods->rows()->rowCount() == 0)
        return;
    QList<qint64> ids;
    if (!platform::guarded(owner(), [&] {
            ids = catalog::markedGoods(shop().database, SelectedTopicId, catalog::GoodsMark(mark));
        }))
        return;
    DBGoods->selectOnlyKeys(ids);
    GoodsButtonsExecute();
}

bool TSGoods::gridKey(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    const bool ctrl = mods == Qt::ControlModifier;
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt)
        return false;
    if (ctrl) {
        switch (key) {
        case Qt::Key_Up:
            UpGoodsExecute();
            return true;
        case Qt::Key_Down:
            DownGoodsExecute();
            return true;
        case Qt::Key_C:
            CopyGoodsExecute();
            return true;
        case Qt::Key_V:
            PasteGoodsExecute();
            return true;
        case Qt::Key_X:
            CutGoodsExecute();
            return true;
        case Qt::Key_D:
            DoubGoodsExecute();
            return true;
        case Qt::Key_O:
            PGoodsInfo->toggleDetails();
            return true;
        case Qt::Key_1:
            selectMarked(int(catalog::GoodsMark::InStock));
            return true;
        case Qt::Key_2:
            selectMarked(int(catalog::GoodsMark::Absent));
            return true;
        case Qt::Key_3:
            selectMarked(int(catalog::GoodsMark::Expected));
            return true;
        case Qt::Key_4:
            selectMarked(int(catalog::GoodsMark::OnOrder));
            return true;
        case Qt::Key_0:
            selectMarked(int(catalog::GoodsMark::NoQuantity));
            return true;
        default:
            break;
        }
    }
    // The shared selection keys and the list keys (routeGridKeys), the cursor
    // held still until they are done: a moved cursor then reports itself once,
    // an unmoved one is refreshed here.
    const qint64 before = DBGoods->currentKey();
    bool handled = false;
    {
        core::DataGrid::HoldCurrent hold(DBGoods);
        handled = DBGoods->selection()->handleKey(event);
    }
    // During a Shift selection the grid reports the row once, at its end; each
    // step still clears the quick information of the row left (it is read
    // again when the selection ends).
    if (handled && (DBGoods->currentKey() == before || DBGoods->isSelecting()))
        GoodsButtonsExecute();
    return handled;
}

bool TSGoods::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == DBGoods) {
        // A Shift or mouse selection over many rows reads the quick
        // information once, at its end: the grid reports the row then.
        if (type == QEvent::KeyPress)
            return gridKey(static_cast<QKeyEvent *>(event));
        return false;
    }
    if (watched == DBGoods->viewport()) {
        if (type == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            GoodsDragShift = mouse->modifiers();
            if (mouse->modifiers().testFlag(Qt::ControlModifier))
                status(0, catalog::dragHintText(mouse->modifiers().testFlag(Qt::AltModifier)));
        }
        return false;
    }
    return catalog::SectionPageWidget::eventFilter(watched, event);
}

void TSGoods::ESearchKeyPress()
{
    platform::guarded(owner(), [this] {
        const catalog::GoodsSearch::Step step = m_searchBox->next(shop().database);
        if (!step.match) {
            platform::Messages::information(owner(), u"Ничего не найдено..."_s,
                                            platform::Messages::captionFor(owner()));
            return;
        }
        if (step.match->topicId == SelectedTopicId) {
            DBGoods->setCurrentKey(step.match->storeId);
            return;
        }
        // The tree's change loads the hit's section, and the load finds the goods.
        PendingGoodsId = step.match->storeId;
        if (!m_host.selectSection || !m_host.selectSection(step.match->topicId))
            PendingGoodsId = 0;
    });
}

qint64 TSGoods::actionSection() const
{
    if (m_host.isOpenPage && !m_host.isOpenPage())
        return 0;
    if (m_host.selectedSection && m_host.selectedSection() != SelectedTopicId)
        return 0;
    return SelectedTopicId;
}

void TSGoods::followSectionArea()
{
    // The page is loaded whenever it opens for the tree's section, so only
    // leaving that state needs telling here.
    if (actionSection() <= 0 && SelectedTopicId > 0)
        GoodsButtonsExecute();
}

void TSGoods::spendGoodsBuffer()
{
    goodsBuffer().spend();
    GoodsButtonsExecute();
}

catalog::GoodsGroup TSGoods::groupSelection() const
{
    return DBGoods->group(SelectedTopicId);
}

void TSGoods::restoreSelection(const catalog::GoodsGroup &selection)
{
    DBGoods->restoreGroup(selection);
    GoodsButtonsExecute();
}

catalog::GoodsPageLinks TSGoods::areaLinks()
{
    catalog::GoodsPageLinks links;
    links.grid = DBGoods;
    links.groupSelection = [this] { return groupSelection(); };
    links.restoreSelection = [this](const catalog::GoodsGroup &selection) { restoreSelection(selection); };
    links.buffer = [this]() -> catalog::GoodsBuffer & { return goodsBuffer(); };
    links.paste = [this] { PasteGoodsExecute(); };
    links.follow = [this] { followSectionArea(); };
    return links;
}

void TSGoods::editColumns()
{
    DBGoods->editColumns();
}

} // namespace catalog
