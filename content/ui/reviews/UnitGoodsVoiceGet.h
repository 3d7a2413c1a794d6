#pragma once

// "Параметры запроса отзывов" (TFGoodsVoiceGet): what a fetch of reviews asks
// for, all reviews of a period or the reviews of one goods
// (content/reviews/Reviews.h). Made on first use and kept by the review
// window, so the choice stays from one fetch to the next.

#include "core/shopdb/OpenShop.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFGoodsVoiceGet : public QDialog
{
    Q_OBJECT
public:
    explicit TFGoodsVoiceGet(QWidget *parent = nullptr);

    void setShop(const core::OpenShop &shop) { m_shop = shop; }

    // After "Запросить": 0 and the period's days for all reviews, the goods
    // and 0 for one goods.
    qint64 PickedGoodsId = 0;
    int LastDays = 0;

    void BSelectClick();
    void BOkClick();

private:
    void choiceChanged();

    core::OpenShop m_shop;
    qint64 m_goodsId = 0; // the goods picked, kept while the period is chosen
    QRadioButton *RBAll = nullptr;
    QRadioButton *RBGoods = nullptr;
    QComboBox *CBPeriod = nullptr;
    QLineEdit *EGoods = nullptr;
    QPushButton *BSelect = nullptr;
    QPushButton *BOk = nullptr;
};
