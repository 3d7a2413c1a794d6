#pragma once

// "Редактировать отзыв" (TFGoodsVoiceEdit): a review's type, goods, sender
// and text, for an edit of a fetched review (the goods fixed) or a new comment
// of the shop's administrator (content/reviews/Reviews.h). Made on first use
// and kept by the review window.

#include "content/reviews/Reviews.h"
#include "core/shopdb/OpenShop.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFGoodsVoiceEdit : public QDialog
{
    Q_OBJECT
public:
    explicit TFGoodsVoiceEdit(QWidget *parent = nullptr);

    void setShop(const core::OpenShop &shop) { m_shop = shop; }

    // Fills the dialog. With `editing` the goods cannot be changed, and
    // "Готово" refuses the separators the storefront's change records cannot
    // carry (a new comment goes out form-encoded, where they are harmless).
    void start(const content::reviews::ReviewText &review, qint64 goodsId, const QString &goodsName, bool editing);
    content::reviews::ReviewText review() const;

    qint64 PickedGoodsId = 0;

    void BSelectClick();
    void BOkClick();

private:
    core::OpenShop m_shop;
    bool m_editing = false;
    QComboBox *CBType = nullptr;
    QLineEdit *EGoods = nullptr;
    QPushButton *BSelect = nullptr;
    QLineEdit *EName = nullptr;
    QLineEdit *EEmail = nullptr;
    QPlainTextEdit *MText = nullptr;
    QPushButton *BOk = nullptr;
};
