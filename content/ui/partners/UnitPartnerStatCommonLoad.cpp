/*
 * A dialog that asks for the period of the common statistics report: two date editors whose values
 * the caller reads with startDate and endDate after acceptance. The defaults run from one month
 * before `today` to the day before it.
 */
#include "content/ui/partners/UnitPartnerStatCommonLoad.h"

#include "platform/ui/DialogSkeleton.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace content {

TFPartnerStatCommonLoad::TFPartnerStatCommonLoad(QWidget *parent, const QDate &today) : QDialog(parent)
{
    setObjectName(u"FPartnerStatCommonLoad"_s);
    setWindowTitle(u"Период статистического отчета"_s);
    auto *skeleton = new platform::DialogSkeleton(this);
    auto *form = new QFormLayout;
    const auto dateEdit = [this](const QString &name, const QDate &date) {
        auto *edit = new QDateEdit(date, this);
        edit->setObjectName(name);
        edit->setDisplayFormat(u"dd.MM.yyyy"_s);
        edit->setCalendarPopup(true);
        return edit;
    };
    // addMonths keeps the day of the month where it can and otherwise takes the last day of the
    // shorter month. For example, the 31st gives the last day of the previous month when that
    // month has 30 days.
    DEStart = dateEdit(u"DEStart"_s, today.addMonths(-1));
    // The default period ends yesterday; nothing here keeps the start before the end.
    DEEnd = dateEdit(u"DEEnd"_s, today.addDays(-1));
    form->addRow(u"Начальная дата периода"_s, DEStart);
    form->addRow(u"Конечная дата периода"_s, DEEnd);
    skeleton->body()->addLayout(form);
    QPushButton *ok = skeleton->addButton(u"&Сформировать"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton->addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QDate TFPartnerStatCommonLoad::startDate() const
{
    return DEStart->date();
}

QDate TFPartnerStatCommonLoad::endDate() const
{
    return DEEnd->date();
}

} // namespace content
