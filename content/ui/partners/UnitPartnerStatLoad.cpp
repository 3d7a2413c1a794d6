/*
 * A dialog for a statistics query. It takes start and end calendars with times and a partner
 * filter from a PartnerStatSettings value, and values() writes the user's choices back into such a
 * value. A partner ID field sits inside the filter group and is enabled only while the second
 * option is chosen. Clicking a calendar day resets that side's time, so a fresh pick covers whole
 * days. setTimesVisible only hides the time editors; values() still writes their times.
 */
#include "content/ui/partners/UnitPartnerStatLoad.h"

#include "content/ui/partners/PartnerRadioGroup.h"
#include "platform/ui/DialogSkeleton.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

namespace content {

TFPartnerStatLoad::TFPartnerStatLoad(QWidget *parent, const content::partners::PartnerStatSettings &s)
    : QDialog(parent)
{
    setObjectName(u"FPartnerStatLoad"_s);
    setWindowTitle(u"Параметры запроса статистики"_s);
    auto *skeleton = new platform::DialogSkeleton(this);
    auto *period = new QGroupBox(u"Период статистики"_s, this);
    auto *grid = new QGridLayout(period);
    MCStart = new QCalendarWidget(this);
    MCStart->setObjectName(u"MCStart"_s);
    MCEnd = new QCalendarWidget(this);
    MCEnd->setObjectName(u"MCEnd"_s);
    TEStart = new QTimeEdit(this);
    TEStart->setObjectName(u"TEStart"_s);
    TEStart->setDisplayFormat(u"HH:mm"_s);
    TEEnd = new QTimeEdit(this);
    TEEnd->setObjectName(u"TEEnd"_s);
    TEEnd->setDisplayFormat(u"HH:mm"_s);
    grid->addWidget(new QLabel(u"Начиная с (включительно)"_s, this), 0, 0);
    grid->addWidget(new QLabel(u"и заканчивая (включительно)"_s, this), 0, 1);
    grid->addWidget(MCStart, 1, 0);
    grid->addWidget(MCEnd, 1, 1);
    grid->addWidget(TEStart, 2, 0);
    grid->addWidget(TEEnd, 2, 1);
    skeleton->body()->addWidget(period);
    RGFilter = new content::PartnerRadioGroup(u"Статистика партнеров"_s,
                                              {u"всех"_s, u"для партнеров ID (через запятую):"_s}, this);
    RGFilter->setObjectName(u"RGFilter"_s);
    EPartIds = new QLineEdit(this);
    EPartIds->setObjectName(u"EPartIds"_s);
    // The ID field goes into the radio group's own layout, so it appears under the options inside
    // the same frame.
    RGFilter->layout()->addWidget(EPartIds);
    skeleton->body()->addWidget(RGFilter);
    connect(RGFilter, &content::PartnerRadioGroup::chosen, EPartIds,
            [this](int index) { EPartIds->setEnabled(index == 1); });
    // clicked is emitted by user clicks, not by setSelectedDate, so the times loaded from the
    // settings below are not overwritten.
    connect(MCStart, &QCalendarWidget::clicked, TEStart, [this] { TEStart->setTime(QTime(0, 0)); });
    // The end time 23:59:59 includes the whole last day, although the HH:mm format shows it as
    // 23:59.
    connect(MCEnd, &QCalendarWidget::clicked, TEEnd, [this] { TEEnd->setTime(QTime(23, 59, 59)); });

    MCStart->setSelectedDate(s.startDate);
    MCEnd->setSelectedDate(s.endDate);
    TEStart->setTime(s.startTime);
    TEEnd->setTime(s.endTime);
    RGFilter->setItemIndex(s.partFilter);
    EPartIds->setText(s.partIds);
    // The enabled state is set here from the stored filter, so the field matches the option chosen
    // at opening.
    EPartIds->setEnabled(s.partFilter == 1);

    QPushButton *ok = skeleton->addButton(u"&Запросить"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton->addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TFPartnerStatLoad::setTimesVisible(bool visible)
{
    TEStart->setVisible(visible);
    TEEnd->setVisible(visible);
}

void TFPartnerStatLoad::values(content::partners::PartnerStatSettings &s) const
{
    s.startDate = MCStart->selectedDate();
    s.endDate = MCEnd->selectedDate();
    s.startTime = TEStart->time();
    s.endTime = TEEnd->time();
    // A group with no option chosen (-1) is stored as 0, the "all partners" filter.
    s.partFilter = std::max(0, RGFilter->itemIndex());
    s.partIds = EPartIds->text();
}

} // namespace content
