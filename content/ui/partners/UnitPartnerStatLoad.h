#pragma once

// "Параметры запроса статистики" (TFPartnerStatLoad): the period, the times
// (visits only) and the partner filter of the visits, daily and monthly
// statistics; over content/partners/PartnerStats.h.

#include "content/partners/PartnerStats.h"

#include <QDialog>

class QCalendarWidget;
class QLineEdit;
class QTimeEdit;
class QWidget;

namespace content {
class PartnerRadioGroup;
}

namespace content {

class TFPartnerStatLoad : public QDialog
{
    Q_OBJECT
public:
    TFPartnerStatLoad(QWidget *parent, const content::partners::PartnerStatSettings &settings);
    void setTimesVisible(bool visible);
    // The dialog's values written into `settings` (the times too).
    void values(content::partners::PartnerStatSettings &settings) const;

private:
    QCalendarWidget *MCStart;
    QCalendarWidget *MCEnd;
    QTimeEdit *TEStart;
    QTimeEdit *TEEnd;
    content::PartnerRadioGroup *RGFilter;
    QLineEdit *EPartIds;
};

} // namespace content
