#pragma once

// "Отзывы и голосования по товарам" (TFGoodsVoice): the moderation of
// visitors' goods reviews and the review IP block list, over
// content/reviews (the working copies, change records and requests) and
// content/listing (the exchange step and the listing replies). Reviews and
// blocked addresses are fetched from and sent to "/admin/comment.php" through
// the program's request channel. The window is split by page: UnitGoodsVoice.cpp
// the frame, UnitGoodsVoiceReviews.cpp "Контроль отзывов",
// UnitGoodsVoiceBlock.cpp "Черный список".

#include "content/listing/ListingReply.h"
#include "core/channel/RequestChannel.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/StorefrontServices.h"

#include <QDialog>
#include <QHash>

class QAction;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class TFBlockListAdd;
class TFGoodsVoiceEdit;
class TFGoodsVoiceGet;

namespace core::channel {
class StorefrontFooter;
}

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

class TFGoodsVoice : public QDialog
{
    Q_OBJECT
public:
    TFGoodsVoice(QWidget *parent, const core::StorefrontServices &storefront);
    ~TFGoodsVoice() override;

    // Before each showing.
    void setShop(const core::OpenShop &shop);

    // The opening sequence (run when the window is shown).
    void AInitExecute();

    // "Контроль отзывов".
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

    // "Черный список".
    void ABlockListRefreshExecute();
    void ABlockListAddExecute();
    void ABlockListRemoveExecute();

    QAction *action(const QString &name) const { return m_actions.value(name); }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *addAction(const QString &name, const QString &caption, void (TFGoodsVoice::*run)());
    void buildReviewsPage(QWidget *page);
    void buildBlockPage(QWidget *page);
    // "Добавить" of the block list, the dialog starting with `address`.
    void addToBlockList(const QString &address);

    // The exchange step: sends with the tabs disabled; false after a failed
    // request (the channel told the user).
    bool exchange(const core::channel::Request &request, core::channel::Reply &reply);
    // Loads a listing reply's section in place of the table's rows (one
    // transaction) with the progress bar; false (the reason shown, the old
    // rows kept) when it cannot be loaded.
    bool loadListing(const core::channel::Reply &reply, QStringView section, QStringView table,
                     content::listing::ListingCounts &counts);
    bool sendReviewChanges();

    void openReviews(qint64 key = 0, bool selectIt = false);
    void updateReviewActions();
    void showReviewText();
    void copyReviewField(const QString &field);
    void openBlockList();
    void updateBlockActions();
    void saveLayouts() const;

    core::StorefrontServices m_storefront;
    core::OpenShop m_shop;
    QHash<QString, QAction *> m_actions;

    QTabWidget *PCMain = nullptr;
    core::channel::StorefrontFooter *m_footer = nullptr; // TBServer, PBLoad, BClose

    core::DataGrid *DBReviews = nullptr;
    core::db::SqlGridModel *QReviews = nullptr;
    QPlainTextEdit *MText = nullptr;
    QSplitter *SPReviews = nullptr;

    core::DataGrid *DBBlock = nullptr;
    core::db::SqlGridModel *QBlock = nullptr;

    // Dialogs, made on first use and kept.
    TFGoodsVoiceGet *m_get = nullptr;
    TFGoodsVoiceEdit *m_edit = nullptr;
    TFBlockListAdd *m_blockAdd = nullptr;
};
