// The goods page's operations: the goods card, the buffer, removal, duplicate,
// moves and sorting, and the binding of the main window's goods actions.
#include "catalog/descriptions/DescrRenderer.h"
#include "catalog/goods/GoodsPage.h"
#include "catalog/goods/GoodsSort.h"
#include "catalog/ui/goods/UnitGoodsPage.h"
#include "catalog/ui/goods/UnitSortType.h"
#include "catalog/ui/sections/SectionArea.h"
#include "core/channel/ConnectionSettings.h"
#include "core/shopdb/ShopTables.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridMoves.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

} // namespace

// Clears the grid's selection and, only when `row` lies in 0..rowCount()-1, makes that row current
// and its only selected row. A row of -1 leaves nothing selected: that is findKey's result for a
// missing key, or rowCount()-1 of an empty list.
void TSGoods::selectOnly(int row)
{
    {
        const QSignalBlocker quiet(DBGoods); // refreshed once, below
        core::DataGrid::HoldCurrent hold(DBGoods);
        DBGoods->selection()->clearSelection();
        if (row >= 0 && row < m_goods->rowCount()) {
            DBGoods->selection()->setCurrentRow(row);
            DBGoods->selection()->selectRow(row);
        }
    }
    // This runs after the inner block has closed, so the signal blocker and the held current row
    // are gone and the buttons see the final selection.
    GoodsButtonsExecute();
}

// Opens the card in Add mode on its first page for the page's section. It then reloads and focuses
// the last row. It does nothing unless actionSection() is positive and a card is set.
void TSGoods::AddGoodsExecute()
{
    if (actionSection() <= 0 || !m_card)
        return;
    catalog::GoodsCardRequest request;
    request.mode = catalog::GoodsCardMode::Add;
    request.startPage = 0;
    request.topicId = SelectedTopicId;
    // Resetting the start page here means a page chosen earlier through the quick information
    // never carries over into an add.
    GoodsCardStartPage = 0;
    platform::guarded(owner(), [&] { m_card(owner(), shop(), request); });
    // A goods added to the section takes its highest position: the last row.
    QueryGoodsExecute();
    // After an add into an empty section that still yields no rows, this is rowCount()-1 = -1, and
    // selectOnly leaves the list unselected.
    selectOnly(m_goods->rowCount() - 1);
    DBGoods->setFocus();
}

// Needs a focused goods. The row and the id are taken before the card opens, because the reload
// after it can move the goods or drop it from the section.
void TSGoods::EditGoodsExecute()
{
    if (SelectedGoodsId <= 0 || actionSection() <= 0 || !m_card)
        return;
    const int rememberedRow = DBGoods->currentRow();
    const qint64 rememberedGoods = SelectedGoodsId;
    catalog::GoodsCardRequest request;
    request.mode = catalog::GoodsCardMode::Edit;
    // The start page is used once and then reset to 0. A page set by a double click in the quick
    // information applies to this one open only.
    request.startPage = GoodsCardStartPage;
    request.topicId = SelectedTopicId;
    request.goodsId = SelectedGoodsId;
    GoodsCardStartPage = 0;
    platform::guarded(owner(), [&] { m_card(owner(), shop(), request); });
    QueryGoodsExecute();
    // The edited goods where it is now; when it left the section, the row now
    // at its place (the last row when the list got shorter).
    int row = m_goods->findKey(rememberedGoods);
    if (row < 0)
        row = qMin(rememberedRow, m_goods->rowCount() - 1);
    selectOnly(row);
}

// Both Copy and Cut use this. It stores the selected ids together with the section they came from,
// shows the buffer's count on status panel 2, and refreshes the buttons so Paste can follow the
// buffer.
void TSGoods::fillBuffer(bool copy)
{
    const QList<qint64> ids = DBGoods->selectedKeys();
    // With no selection, or while the page does not show the tree's section, the buffer keeps what
    // it held.
    if (ids.isEmpty() || actionSection() <= 0)
        return;
    if (copy)
        m_buffer.copy(ids, SelectedTopicId);
    else
        m_buffer.cut(ids, SelectedTopicId);
    status(2, catalog::goodsBufferText(m_buffer.count()));
    GoodsButtonsExecute();
}

void TSGoods::CopyGoodsExecute()
{
    fillBuffer(true);
}

void TSGoods::CutGoodsExecute()
{
    fillBuffer(false);
}

void TSGoods::PasteGoodsExecute()
{
    if (m_buffer.count() == 0 || actionSection() <= 0)
        return;
    // The count and the kind are read before pasting, because pasteGoods works on m_buffer. A cut
    // that empties it is noticed below through these saved values.
    const int count = m_buffer.count();
    const bool cut = !m_buffer.isCopy();
    catalog::PasteResult result;
    bool done = false;
    {
        platform::BusyCursor busy;
        status(0, catalog::pasteProgressText());
        if (m_host.showProgress)
            m_host.showProgress(0, count);
        // The guard hides the progress bar, with a negative total, on every exit from this block,
        // including an exception thrown through it.
        const auto hide = qScopeGuard([this] {
            if (m_host.showProgress)
                m_host.showProgress(0, -1);
        });
        // `done` is the result of guarded and gates the messages below. The reload at the end runs
        // in either case.
        done = platform::guarded(
            owner(), [&] { result = catalog::pasteGoods(shop().database, m_buffer, SelectedTopicId); });
        if (done && m_host.showProgress)
            m_host.showProgress(count, count);
    }
    if (done) {
        // Each goods name already present in the target section gets its own information box.
        for (const QString &name : std::as_const(result.alreadyPresent))
            platform::Messages::information(owner(), catalog::alreadyInSectionText(name),
                                            platform::Messages::captionFor(owner()));
        // Only a cut that left the buffer empty clears the buffer text on panel 2; a copy keeps
        // its buffer for further pastes.
        if (cut && m_buffer.count() == 0)
            status(2, catalog::goodsBufferText(0));
    }
    QueryGoodsExecute();
}

void TSGoods::DelGoodsExecute()
{
    const QList<qint64> ids = DBGoods->selectedKeys();
    if (ids.isEmpty() || actionSection() <= 0)
        return;
    // A "no" answer returns before anything is removed, so the list is not reloaded either.
    if (!platform::Messages::askYesNo(owner(), catalog::removeGoodsQuestion(),
                                      platform::Messages::captionFor(owner())))
        return;
    {
        platform::BusyCursor busy;
        platform::guarded(owner(),
                          [&] { catalog::removeGoodsFromSection(shop().database, SelectedTopicId, ids); });
    }
    QueryGoodsExecute();
}

void TSGoods::DoubGoodsExecute()
{
    // Only the focused goods (SelectedGoodsId) is duplicated, even when several rows are selected.
    if (DBGoods->selectedCount() == 0 || SelectedGoodsId <= 0 || actionSection() <= 0)
        return;
    qint64 copy = 0;
    // The open shop is taken once, so the database and the folder handed to duplicateGoods belong
    // to the same moment.
    const core::OpenShop current = shop();
    platform::guarded(owner(), [&] {
        copy = catalog::duplicateGoods(current.database, current.folder, SelectedGoodsId, SelectedTopicId,
                                       m_renderer);
    });
    QueryGoodsExecute();
    // A copy id of 0 (nothing made) leaves the reloaded list as it is.
    if (copy > 0)
        selectOnly(m_goods->findKey(copy));
}

// Moves the selected rows one step through the `pos` order of topic_store rows keyed by `id`,
// limited to rows whose topic_id is this section. The grid reloads the goods list through the
// callback after it writes.
void TSGoods::moveSelected(bool up)
{
    if (actionSection() <= 0)
        return;
    {
        const QSignalBlocker quiet(DBGoods); // refreshed once, below
        core::DataGrid::HoldCurrent hold(DBGoods);
        const core::OrderedGrid grid{DBGoods->selection(),
                                     shop().database,
                                     core::db::findShopTable(u"topic_store"),
                                     u"id"_s,
                                     u"pos"_s,
                                     [this] { m_goods->reload(); },
                                     {u"topic_id"_s, SelectedTopicId}};
        platform::guarded(owner(), [&] {
            if (up)
                core::MoveSelectedUp(grid);
            else
                core::MoveSelectedDown(grid);
        });
    }
    GoodsButtonsExecute();
}

void TSGoods::UpGoodsExecute()
{
    moveSelected(true);
}

void TSGoods::DownGoodsExecute()
{
    moveSelected(false);
}

// The sort dialog is created on first use, with the current owner as its parent, and is kept in
// m_sortType for later calls.
TFSortType *TSGoods::sortTypeWindow()
{
    if (!m_sortType)
        m_sortType = new TFSortType(owner());
    return m_sortType;
}

// Does nothing on an empty list. The focused goods' id is kept so that it can be selected again at
// the place the sort gave it.
void TSGoods::sortBy(catalog::GoodsSortKey key, bool descending)
{
    if (actionSection() <= 0 || m_goods->rowCount() == 0)
        return;
    const qint64 remembered = SelectedGoodsId;
    {
        platform::BusyCursor busy;
        platform::guarded(
            owner(), [&] { catalog::sortSectionGoods(shop().database, SelectedTopicId, key, descending); });
    }
    QueryGoodsExecute();
    selectOnly(m_goods->findKey(remembered));
}

void TSGoods::ASortAZExecute()
{
    TFSortType *dialog = sortTypeWindow();
    // A cancelled dialog, or one with no sort key chosen, sorts nothing. AZ and ZA share the
    // dialog and differ only in direction.
    if (platform::Messages::runModal(dialog) != QDialog::Accepted || !dialog->sortKey())
        return;
    sortBy(*dialog->sortKey(), false);
}

void TSGoods::ASortZAExecute()
{
    TFSortType *dialog = sortTypeWindow();
    if (platform::Messages::runModal(dialog) != QDialog::Accepted || !dialog->sortKey())
        return;
    sortBy(*dialog->sortKey(), true);
}

void TSGoods::ASort01Execute()
{
    // The price sorts skip the dialog and always sort by StoredPrice.
    sortBy(catalog::GoodsSortKey::StoredPrice, false);
}

void TSGoods::ASort10Execute()
{
    sortBy(catalog::GoodsSortKey::StoredPrice, true);
}

// Every link captures `this`, so the section area may use them only while the page exists.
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

namespace catalog {

void bindGoodsPage(core::MainWindowBinder &binder, TSGoods *page, SectionArea &area)
{
    QWidget *main = binder.ownerWindow();
    TSGoods::Host host;
    // The host's lambdas capture `binder` and `area` by reference, so both must outlive the page's
    // use of its host.
    host.shop = [&binder] {
        return binder.openShop();
    };
    host.owner = [&binder] { return binder.ownerWindow(); };
    host.showStatus = [main](int panel, const QString &text) {
        // The status text goes to the main window's child label named StatusPanel plus the panel
        // number. A missing label is ignored.
        if (auto *label = main->findChild<QLabel *>(u"StatusPanel%1"_s.arg(panel)))
            label->setText(text);
    };
    host.showProgress = [&binder](qint64 done, qint64 total) { binder.showProgress(done, total); };
    host.enableAction = [main](const QString &name, bool enabled) {
        // Only the main window's direct children are searched for the action, so an action owned
        // elsewhere is not enabled or disabled.
        if (auto *action = main->findChild<QAction *>(name, Qt::FindDirectChildrenOnly))
            action->setEnabled(enabled);
    };
    host.selectSection = [&area](qint64 topicId) { return area.showSection(topicId); };
    // The address alone: a user name or password stays in the keyring.
    host.shopAddress = [&binder] {
        // The connection settings are loaded again at each call, so the address follows edits made
        // since the last section load.
        return core::channel::ShopConnectionStore({0, binder.openShop().folder, false}).load().url;
    };
    host.isOpenPage = [&area] { return area.openPage() == SectionPage::Goods; };
    host.selectedSection = [&area] { return area.SelectedTopicId(); };
    page->setHost(std::move(host));
    // The duplicate hands the renderer the open shop's folder of the moment.
    page->setDescriptionRenderer(&descriptions::renderDuplicatePage);

    if (auto *bar = main->findChild<QToolBar *>(u"TBGoods"_s))
        page->setToolBar(bar);
    if (auto *menu = main->findChild<QMenu *>(u"PMGoods"_s))
        page->setContextMenu(menu);

    // This table pairs each main-window action name with the page method it runs. Each entry is
    // bound through a pointer-to-member call on `page`.
    const std::pair<const char16_t *, void (TSGoods::*)()> actions[] = {
        {u"AddGoods", &TSGoods::AddGoodsExecute},   {u"EditGoods", &TSGoods::EditGoodsExecute},
        {u"DelGoods", &TSGoods::DelGoodsExecute},   {u"CopyGoods", &TSGoods::CopyGoodsExecute},
        {u"CutGoods", &TSGoods::CutGoodsExecute},   {u"PasteGoods", &TSGoods::PasteGoodsExecute},
        {u"DoubGoods", &TSGoods::DoubGoodsExecute}, {u"UpGoods", &TSGoods::UpGoodsExecute},
        {u"DownGoods", &TSGoods::DownGoodsExecute}, {u"ASortAZ", &TSGoods::ASortAZExecute},
        {u"ASortZA", &TSGoods::ASortZAExecute},     {u"ASort01", &TSGoods::ASort01Execute},
        {u"ASort10", &TSGoods::ASort10Execute},
    };
    for (const auto &[name, operation] : actions)
        binder.bind(QStringView(name), [page, operation] { (page->*operation)(); });
    // "Видимость столбцов" of the goods tool bar: the goods grid's column dialog.
    binder.bind(u"AFormDesignGoods", [page] { page->editColumns(); });
}

// Order matters here: the page is installed in the area and given its links before bindGoodsPage.
// The host's isOpenPage and selectedSection read that area.
TSGoods *addGoodsPage(SectionArea &area, core::MainWindowBinder &binder)
{
    auto *page = new TSGoods;
    area.setPage(SectionPage::Goods, page);
    area.setGoodsPageLinks(page->areaLinks());
    bindGoodsPage(binder, page, area);
    return page;
}

} // namespace catalog
