#pragma once

// "Отзывы и голосования по товарам" (TFGoodsVoice): the moderation of
// visitors' goods reviews and the review IP block list, over
// content/reviews (the working copies, change records and requests) and
// content/listing (the exchange step and the listing replies). Reviews and
// blocked addresses are fetched from and sent to "/admin/comment.php" through
// the program's request channel. The window is a frame (StorefrontTabsWindow)
// over one class per tab: ReviewsPage "Контроль отзывов" and
// ReviewBlockListPage "Черный список".

#include "content/ui/StorefrontTabsWindow.h"

namespace content {
class ReviewBlockListPage;
class ReviewsPage;

class TFGoodsVoice : public content::StorefrontTabsWindow
{
    Q_OBJECT
public:
    TFGoodsVoice(QWidget *parent, platform::KeptWindows &kept, core::ListWindowHost host,
                 const core::StorefrontServices &storefront);
    ~TFGoodsVoice() override;

protected:
    QWidget *firstFocus() const override;
    // Reviews marked and not yet sent are offered to be sent.
    void confirmClose() override;

private:
    content::ReviewsPage *m_reviews = nullptr;
    content::ReviewBlockListPage *m_blockList = nullptr;
};

} // namespace content
