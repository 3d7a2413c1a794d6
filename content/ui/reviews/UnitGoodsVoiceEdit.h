#pragma once

// "Редактировать отзыв" (TFGoodsVoiceEdit): a review's type, goods, sender
// and text, for an edit of a fetched review (the goods fixed) or a new comment
// of the shop's administrator (content/reviews/Reviews.h). Made on first use
// and kept by the review window.

#include "content/reviews/Reviews.h"
#include "core/shopdb/OpenShop.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace platform {
class KeptWindows;
}

namespace content {

class TFGoodsVoiceEdit : public QDialog
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows (the goods picker).
    TFGoodsVoiceEdit(QWidget *parent, platform::KeptWindows &kept);

    // The review as "Готово" took it, and its goods.
    struct Edited
    {
        content::reviews::ReviewText review;
        qint64 goodsId = 0;
    };
    // Runs the dialog modally over a review of the shop. With `editing` the
    // goods cannot be changed, and "Готово" refuses the separators the
    // storefront's change records cannot carry (a new comment goes out
    // form-encoded, where they are harmless). Nothing when cancelled.
    std::optional<Edited> edit(const core::OpenShop &shop, const content::reviews::ReviewText &review,
                               qint64 goodsId, const QString &goodsName, bool editing);

    void BSelectClick();
    void BOkClick();

private:
    void start(const content::reviews::ReviewText &review, qint64 goodsId, const QString &goodsName,
               bool editing);
    content::reviews::ReviewText review() const;

    platform::KeptWindows &m_kept;
    core::OpenShop m_shop;
    bool m_editing = false;
    qint64 m_goodsId = 0;
    QComboBox *CBType = nullptr;
    QLineEdit *EGoods = nullptr;
    QPushButton *BSelect = nullptr;
    QLineEdit *EName = nullptr;
    QLineEdit *EEmail = nullptr;
    QPlainTextEdit *MText = nullptr;
    QPushButton *BOk = nullptr;
};

} // namespace content
