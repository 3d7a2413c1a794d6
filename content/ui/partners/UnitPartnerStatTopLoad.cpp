/*
 * A dialog for the partner rating. It shows the rating key, the period and the number of top
 * places, loaded from PartnerStatSettings in the constructor and written back with choices(). All
 * three are stored as indexes into their option lists, not as the values shown.
 */
#include "content/ui/partners/UnitPartnerStatTopLoad.h"

#include "content/ui/partners/PartnerRadioGroup.h"
#include "platform/ui/DialogSkeleton.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace content {

TFPartnerStatTopLoad::TFPartnerStatTopLoad(QWidget *parent, const content::partners::PartnerStatSettings &s)
    : QDialog(parent)
{
    setObjectName(u"FPartnerStatTopLoad"_s);
    setWindowTitle(u"Параметры рейтинга"_s);
    auto *skeleton = new platform::DialogSkeleton(this);
    RGSortType = new content::PartnerRadioGroup(
        u"Рейтинговать по"_s,
        {u"Количеству заказов"_s, u"Общему количеству посетителей"_s, u"Принятому количеству посетителей"_s,
         u"По соотношению принятое/общее количество посетителей"_s,
         u"По соотношению принятое количество посетителей/количество заказов"_s},
        this);
    RGSortType->setObjectName(u"RGSortType"_s);
    RGDateType = new content::PartnerRadioGroup(u"Период рейтинга"_s,
                                                {u"Сегодня"_s, u"Сегодня и вчера"_s, u"Последние 7 дней"_s,
                                                 u"Последние 30 дней"_s, u"За все время"_s},
                                                this);
    RGDateType->setObjectName(u"RGDateType"_s);
    CBHow = new QComboBox(this);
    CBHow->setObjectName(u"CBHow"_s);
    // The box lists kTopHows in order, so its index is the position in that table, not the number
    // of places. Index 1 means the table's second entry.
    for (const int how : content::partners::kTopHows)
        CBHow->addItem(QString::number(how));
    skeleton->body()->addWidget(RGSortType);
    skeleton->body()->addWidget(RGDateType);
    auto *form = new QFormLayout;
    form->addRow(u"Количество TOP-позиций"_s, CBHow);
    skeleton->body()->addLayout(form);
    RGSortType->setItemIndex(s.topSortType);
    RGDateType->setItemIndex(s.topDateType);
    // topHow is an index into kTopHows, matching how the box was filled above.
    CBHow->setCurrentIndex(s.topHow);
    QPushButton *ok = skeleton->addButton(u"&Сформировать"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton->addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TFPartnerStatTopLoad::choices(content::partners::PartnerStatSettings &s) const
{
    // A group or box with nothing chosen gives -1, and max stores it as 0, the first option.
    s.topSortType = std::max(0, RGSortType->itemIndex());
    s.topDateType = std::max(0, RGDateType->itemIndex());
    s.topHow = std::max(0, CBHow->currentIndex());
}

} // namespace content
