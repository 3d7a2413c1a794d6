#pragma once

// The goods page's operations on the section's goods: the goods card for
// adding and editing, the buffer (catalog::GoodsBuffer: copy, cut, paste),
// removal from the section, duplicate (catalog::duplicateGoods), moves, and
// sorting (catalog::sortSectionGoods, TFSortType). Each runs for the section
// the page acts on and leaves the page's list refreshed.

#include "catalog/goods/GoodsBuffer.h"
#include "catalog/goods/GoodsDuplicate.h"
#include "catalog/goods/GoodsSort.h"
#include "catalog/ui/GoodsWindows.h"

#include <QObject>

#include <functional>

namespace catalog {

class GoodsGrid;
class TFSortType;
class TSGoods;

class GoodsOperations : public QObject
{
    Q_OBJECT
public:
    using GoodsCard = std::function<qint64(const core::OpenShop &, const GoodsCardRequest &)>;

    // The card is kept in `kept`, the program's kept windows, and made with
    // `host`, the program's list-window host.
    GoodsOperations(TSGoods &page, GoodsGrid &grid, platform::KeptWindows &kept,
                    const core::ListWindowHost &host);

    // The goods card; the catalogue's own unless replaced (tests replace it).
    void setGoodsCard(GoodsCard card) { m_card = std::move(card); }
    // Renders the duplicate's description page; without it the copy gets no page.
    void setDescriptionRenderer(DescriptionPageRenderer renderer) { m_renderer = std::move(renderer); }
    const GoodsBuffer &buffer() const { return m_buffer; }
    GoodsBuffer &buffer() { return m_buffer; }

    void AddGoodsExecute();
    void EditGoodsExecute();
    void CopyGoodsExecute();
    void CutGoodsExecute();
    void PasteGoodsExecute();
    void DelGoodsExecute();
    void DoubGoodsExecute();
    void UpGoodsExecute();
    void DownGoodsExecute();
    void ASortAZExecute();
    void ASortZAExecute();
    void ASort01Execute();
    void ASort10Execute();

    // The sort dialog, made on first use and kept.
    TFSortType *sortTypeWindow();

private:
    void fillBuffer(bool copy);
    void moveSelected(bool up);
    void sortBy(GoodsSortKey key, bool descending);
    // The sort dialog's choice, then the sort.
    void sortByChoice(bool descending);

    TSGoods &m_page;
    GoodsGrid &m_grid;
    GoodsCard m_card;
    DescriptionPageRenderer m_renderer;
    GoodsBuffer m_buffer;
    TFSortType *m_sortType = nullptr;
};

} // namespace catalog
