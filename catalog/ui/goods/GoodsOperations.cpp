// The goods page's operations: the goods card, the buffer, removal,
// duplicate, moves and sorting.

#include "catalog/ui/goods/GoodsOperations.h"

#include "catalog/goods/GoodsPage.h"
#include "catalog/ui/goods/GoodsGrid.h"
#include "catalog/ui/goods/UnitGoodsPage.h"
#include "catalog/ui/goods/UnitSortType.h"
#include "core/shopdb/ShopTables.h"
#include "core/widgets/GridMoves.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QScopeGuard>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace catalog {

GoodsOperations::GoodsOperations(TSGoods &page, GoodsGrid &grid, platform::KeptWindows &kept,
                                 const core::ListWindowHost &host)
    : QObject(&page), m_page(page), m_grid(grid),
      m_card([&kept, host](const core::OpenShop &shop, const GoodsCardRequest &request) {
          // The runner holds kept by reference and host by value, so kept must outlive this
          // object.
          return runGoodsCard(kept, host, shop, request);
      })
{
}

void GoodsOperations::AddGoodsExecute()
{
    // An actionSection() of zero or less means there is no section to act on, and the action does
    // nothing.
    if (m_page.actionSection() <= 0 || !m_card)
        return;
    GoodsCardRequest request;
    request.mode = GoodsCardMode::Add;
    request.startPage = 0;
    request.topicId = m_page.SelectedTopicId;
    // The start page serves a single card: it is reset so the next card opens on page 0 unless
    // something sets it again.
    m_page.GoodsCardStartPage = 0;
    platform::guarded(m_page.owner(), [&] { m_card(m_page.shop(), request); });
    // A goods added to the section takes its highest position: the last row.
    m_page.QueryGoodsExecute();
    m_page.selectOnly(m_grid.rows()->rowCount() - 1);
    m_grid.setFocus();
}

void GoodsOperations::EditGoodsExecute()
{
    if (m_page.SelectedGoodsId <= 0 || m_page.actionSection() <= 0 || !m_card)
        return;
    // The row and the id are taken before the card runs, because the requery after it rebuilds the
    // grid.
    const int rememberedRow = m_grid.currentRow();
    const qint64 rememberedGoods = m_page.SelectedGoodsId;
    GoodsCardRequest request;
    request.mode = GoodsCardMode::Edit;
    request.startPage = m_page.GoodsCardStartPage;
    request.topicId = m_page.SelectedTopicId;
    request.goodsId = m_page.SelectedGoodsId;
    m_page.GoodsCardStartPage = 0;
    platform::guarded(m_page.owner(), [&] { m_card(m_page.shop(), request); });
    m_page.QueryGoodsExecute();
    // The edited goods where it is now; when it left the section, the row now
    // at its place (the last row when the list got shorter).
    int row = m_grid.rows()->findKey(rememberedGoods);
    if (row < 0)
        row = qMin(rememberedRow, m_grid.rows()->rowCount() - 1);
    m_page.selectOnly(row);
}

void GoodsOperations::fillBuffer(bool copy)
{
    const QList<qint64> ids = m_grid.selectedKeys();
    if (ids.isEmpty() || m_page.actionSection() <= 0)
        return;
    // The buffer records the source section together with the ids. Status slot 2 shows how many
    // goods it holds.
    if (copy)
        m_buffer.copy(ids, m_page.SelectedTopicId);
    else
        m_buffer.cut(ids, m_page.SelectedTopicId);
    m_page.status(2, goodsBufferText(m_buffer.count()));
    m_page.GoodsButtonsExecute();
}

void GoodsOperations::CopyGoodsExecute()
{
    fillBuffer(true);
}

void GoodsOperations::CutGoodsExecute()
{
    fillBuffer(false);
}

void GoodsOperations::PasteGoodsExecute()
{
    if (m_buffer.count() == 0 || m_page.actionSection() <= 0)
        return;
    // The count and the cut mode are read before pasting, because after a cut the buffer may be
    // empty.
    const int count = m_buffer.count();
    const bool cut = !m_buffer.isCopy();
    PasteResult result;
    bool done = false;
    {
        platform::BusyCursor busy;
        m_page.status(0, pasteProgressText());
        m_page.progress(0, count);
        // The guard hides the progress bar (-1) on any exit from the block, failure included. The
        // bar reaches count only after a successful paste.
        const auto hide = qScopeGuard([this] { m_page.progress(0, -1); });
        done = platform::guarded(m_page.owner(), [&] {
            result = pasteGoods(m_page.shop().database, m_buffer, m_page.SelectedTopicId);
        });
        if (done)
            m_page.progress(count, count);
    }
    if (done) {
        // One message is shown for each goods already present in the target section.
        for (const QString &name : std::as_const(result.alreadyPresent))
            platform::Messages::information(m_page.owner(), alreadyInSectionText(name),
                                            platform::Messages::captionFor(m_page.owner()));
        if (cut && m_buffer.count() == 0)
            m_page.status(2, goodsBufferText(0));
    }
    // The list is queried again even when the paste failed.
    m_page.QueryGoodsExecute();
}

void GoodsOperations::DelGoodsExecute()
{
    const QList<qint64> ids = m_grid.selectedKeys();
    if (ids.isEmpty() || m_page.actionSection() <= 0)
        return;
    if (!platform::Messages::askYesNo(m_page.owner(), removeGoodsQuestion(),
                                      platform::Messages::captionFor(m_page.owner())))
        return;
    {
        platform::BusyCursor busy;
        platform::guarded(m_page.owner(), [&] {
            removeGoodsFromSection(m_page.shop().database, m_page.SelectedTopicId, ids);
        });
    }
    m_page.QueryGoodsExecute();
}

void GoodsOperations::DoubGoodsExecute()
{
    if (m_grid.selectedCount() == 0 || m_page.SelectedGoodsId <= 0 || m_page.actionSection() <= 0)
        return;
    qint64 copy = 0;
    const core::OpenShop current = m_page.shop();
    platform::guarded(m_page.owner(), [&] {
        // duplicateGoods returns the new goods' id. If the call fails, copy stays 0 and nothing is
        // selected.
        copy = duplicateGoods(current.database, current.folder, m_page.SelectedGoodsId,
                              m_page.SelectedTopicId, m_renderer);
    });
    m_page.QueryGoodsExecute();
    if (copy > 0)
        m_page.selectOnly(m_grid.rows()->findKey(copy));
}

void GoodsOperations::moveSelected(bool up)
{
    if (m_page.actionSection() <= 0)
        return;
    {
        const QSignalBlocker quiet(&m_grid); // refreshed once, below
        core::DataGrid::HoldCurrent hold(&m_grid);
        // Positions are kept in topic_store's pos column, keyed by id and limited to rows whose
        // topic_id is the selected section. The reload callback refreshes the grid's rows.
        const core::OrderedGrid grid{m_grid.selection(),
                                     m_page.shop().database,
                                     core::db::findShopTable(u"topic_store"),
                                     u"id"_s,
                                     u"pos"_s,
                                     [this] { m_grid.rows()->reload(); },
                                     {u"topic_id"_s, m_page.SelectedTopicId}};
        platform::guarded(m_page.owner(), [&] {
            if (up)
                core::MoveSelectedUp(grid);
            else
                core::MoveSelectedDown(grid);
        });
    }
    // This runs after the blocker and hold are released, so the buttons reflect the new positions.
    m_page.GoodsButtonsExecute();
}

void GoodsOperations::UpGoodsExecute()
{
    moveSelected(true);
}

void GoodsOperations::DownGoodsExecute()
{
    moveSelected(false);
}

TFSortType *GoodsOperations::sortTypeWindow()
{
    // The dialog is created once, owned by the page's owner, and reused by later sorts.
    if (!m_sortType)
        m_sortType = new TFSortType(m_page.owner());
    return m_sortType;
}

void GoodsOperations::sortBy(GoodsSortKey key, bool descending)
{
    // A sort is skipped when there is no section or the section has no goods.
    if (m_page.actionSection() <= 0 || m_grid.rows()->rowCount() == 0)
        return;
    const qint64 remembered = m_page.SelectedGoodsId;
    {
        platform::BusyCursor busy;
        platform::guarded(m_page.owner(), [&] {
            sortSectionGoods(m_page.shop().database, m_page.SelectedTopicId, key, descending);
        });
    }
    m_page.QueryGoodsExecute();
    // The goods that was selected before the sort is selected again at its new row.
    m_page.selectOnly(m_grid.rows()->findKey(remembered));
}

void GoodsOperations::sortByChoice(bool descending)
{
    TFSortType *dialog = sortTypeWindow();
    // A cancelled dialog, or one with no key chosen, leaves the order unchanged.
    if (platform::Messages::runModal(dialog) != QDialog::Accepted || !dialog->sortKey())
        return;
    sortBy(*dialog->sortKey(), descending);
}

void GoodsOperations::ASortAZExecute()
{
    sortByChoice(false);
}

void GoodsOperations::ASortZAExecute()
{
    sortByChoice(true);
}

void GoodsOperations::ASort01Execute()
{
    // The fixed price orders skip the dialog and sort by StoredPrice.
    sortBy(GoodsSortKey::StoredPrice, false);
}

void GoodsOperations::ASort10Execute()
{
    sortBy(GoodsSortKey::StoredPrice, true);
}

} // namespace catalog
