#pragma once

// "Параметры рейтинга" (TFPartnerStatTopLoad): the sort key, period and number
// of places of the partner rating, over content/partners/PartnerStats.h.

#include "content/partners/PartnerStats.h"

#include <QDialog>

class QComboBox;

namespace content {
class PartnerRadioGroup;
}

namespace content {

class TFPartnerStatTopLoad : public QDialog
{
    Q_OBJECT
public:
    TFPartnerStatTopLoad(QWidget *parent, const content::partners::PartnerStatSettings &settings);
    // The three choices written into `settings`.
    void choices(content::partners::PartnerStatSettings &settings) const;

private:
    content::PartnerRadioGroup *RGSortType;
    content::PartnerRadioGroup *RGDateType;
    QComboBox *CBHow;
};

} // namespace content
