#pragma once

// The review window's tab "Контроль отзывов" (TFGoodsVoice): visitors' goods
// reviews fetched from the storefront, edited, marked for removal and sent
// back, comments added in the administrator's name (content/reviews/Reviews.h).

#include "content/ui/StorefrontPage.h"

#include <functional>

class QPlainTextEdit;
class QSplitter;
namespace content {
class TFGoodsVoiceEdit;
class TFGoodsVoiceGet;
} // namespace content

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

namespace content {

class ReviewsPage : public StorefrontPage
{
    Q_OBJECT
public:
    ReviewsPage(StorefrontPageContext &shared, QWidget *parent);

    void load() override;
    void clear() override;
    void loadLayout(const core::WindowLayout &layout) override;
    void saveLayout(const core::WindowLayout &layout) const override;

    // "Заблокировать этот IP-адрес" hands the visitor's address to the block list.
    void setBlockAddress(std::function<void(const QString &)> block) { m_block = std::move(block); }
    // The list, which has the focus when the window opens.
    QWidget *list() const;

    void AGoodsVoiceGetExecute();
    void AGoodsVoiceSendExecute();
    void AGoodsVoiceEditExecute();
    void AGoodsVoiceAddExecute();
    void AGoodsVoiceDelExecute();
    // Offers to send the marked reviews; false when they were to be sent and
    // could not be (they are kept, and what was to follow does not run).
    bool ATestChangesExecute();
    void AGoodsPageExecute();
    void AMailToExecute();
    void ACommGoBlockIPExecute();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *reviewAction(const QString &name, const QString &caption, void (ReviewsPage::*run)());
    bool sendReviewChanges();
    void openReviews(qint64 key = 0, bool selectIt = false);
    void updateReviewActions();
    void showReviewText();
    void copyReviewField(const QString &field);

    std::function<void(const QString &)> m_block;
    core::DataGrid *DBReviews = nullptr;
    core::db::SqlGridModel *QReviews = nullptr;
    QPlainTextEdit *MText = nullptr;
    QSplitter *SPReviews = nullptr;

    // Dialogs, made on first use and kept.
    TFGoodsVoiceGet *m_get = nullptr;
    TFGoodsVoiceEdit *m_edit = nullptr;
};

} // namespace content
