#pragma once

// TFPriceList, "Формирователь прайс-листа в Excel": the three options of the
// price list (publishing::pricelist::PriceListOptions); "Готово" accepts them.

#include "publishing/pricelist/PriceListTexts.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;

namespace publishing {

class TFPriceList : public QDialog
{
    Q_OBJECT
public:
    explicit TFPriceList(QWidget *owner);

    void setOptions(const publishing::pricelist::PriceListOptions &options);
    publishing::pricelist::PriceListOptions options() const;

private:
    QGroupBox *RGType;         // "Данные в прайс-листе"
    QButtonGroup *RGTypeItems; // ids 0..3
    QCheckBox *CBPack;
    QCheckBox *CBDiscPrice;
    QPushButton *BOk;
    QPushButton *BCancel;
};

} // namespace publishing
