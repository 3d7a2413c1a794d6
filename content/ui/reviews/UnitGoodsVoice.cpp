/*
 * Assembles the review window from two tab pages that share the window's context: the review list
 * first, then the block list. The pages are linked only through the callback set at the end, which
 * lets the review page pass a visitor's address to the block list page. Closing runs the review
 * page's check for marked reviews that have not been sent.
 */
#include "content/ui/reviews/UnitGoodsVoice.h"

#include "content/ui/reviews/ReviewBlockListPage.h"
#include "content/ui/reviews/ReviewsPage.h"
#include "platform/ui/Guarded.h"

#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace content {

TFGoodsVoice::TFGoodsVoice(QWidget *parent, platform::KeptWindows &kept, core::ListWindowHost host,
                           const core::StorefrontServices &storefront)
    : content::StorefrontTabsWindow(parent, kept, std::move(host), storefront,
                                    {.name = u"FGoodsVoice"_s,
                                     .title = u"Отзывы и голосования по товарам"_s,
                                     .size = QSize(980, 640),
                                     .tables = {u"store_comment"_s, u"comment_block"_s}})
{
    m_reviews = new content::ReviewsPage(context(), pageControl());
    m_blockList = new content::ReviewBlockListPage(context(), pageControl());
    addPage(m_reviews, u"Контроль отзывов"_s);
    addPage(m_blockList, u"Черный список"_s);
    // The callback captures this, so the review page reaches the block list page through the
    // window that owns both.
    m_reviews->setBlockAddress([this](const QString &address) { m_blockList->addToBlockList(address); });
}

TFGoodsVoice::~TFGoodsVoice() = default;

QWidget *TFGoodsVoice::firstFocus() const
{
    return m_reviews->list();
}

void TFGoodsVoice::confirmClose()
{
    // The check's result is not used here, so a send that fails does not change what this method
    // does next.
    platform::guarded(this, [this] { m_reviews->ATestChangesExecute(); });
}

} // namespace content
