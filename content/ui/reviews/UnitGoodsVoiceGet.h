#pragma once

// "Параметры запроса отзывов" (TFGoodsVoiceGet): what a fetch of reviews asks
// for, all reviews of a period or the reviews of one goods
// (content/reviews/Reviews.h). Made on first use and kept by the review
// window, so the choice stays from one fetch to the next.

#include "core/shopdb/OpenShop.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class KeptWindows;
}

namespace content {

class TFGoodsVoiceGet : public QDialog
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows (the goods picker).
    TFGoodsVoiceGet(QWidget *parent, platform::KeptWindows &kept);

    // What a fetch asks for: 0 and the period's days for all reviews, the
    // goods and 0 for one goods.
    struct Query
    {
        qint64 goodsId = 0;
        int lastDays = 0;
    };
    // Runs the dialog modally ("Выбрать" picks from the shop's goods): the
    // query taken with "Запросить", nothing when cancelled.
    std::optional<Query> choose(const core::OpenShop &shop);

    void BSelectClick();
    void BOkClick();

private:
    void choiceChanged();

    platform::KeptWindows &m_kept;
    core::OpenShop m_shop;
    Query m_query;
    qint64 m_goodsId = 0; // the goods picked, kept while the period is chosen
    QRadioButton *RBAll = nullptr;
    QRadioButton *RBGoods = nullptr;
    QComboBox *CBPeriod = nullptr;
    QLineEdit *EGoods = nullptr;
    QPushButton *BSelect = nullptr;
    QPushButton *BOk = nullptr;
};

} // namespace content
