/*
 * A dialog for setting partner parameters in bulk. It lays out six check boxes in a grid, each
 * beside its editor in the same row, and editing a value ticks that row's box. The caller fills
 * the editors from the current partner with setCurrent and then shows the dialog. showEvent reads
 * the work regime that setCurrent stored, so setCurrent must come first. When the dialog is shown
 * it clears every tick, so params() returns only the values the user touched since then.
 */
#include "content/ui/partners/UnitPartnerParam.h"

#include "content/partners/PartnerSettings.h"
#include "content/ui/partners/PartnerRadioGroup.h"
#include "platform/ui/DialogSkeleton.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace content {

TFPartnerParam::TFPartnerParam(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FPartnerParam"_s);
    setWindowTitle(u"Параметры партнера"_s);
    auto *skeleton = new platform::DialogSkeleton(this);
    auto *grid = new QGridLayout;
    const QStringList captions{u"Для процента с продаж"_s, u"Для оплаты за посетителей"_s,
                               u"Состояние счета"_s,       u"Характеристика"_s,
                               u"Тип партнерства"_s,       u"Дата последней авторизации:"_s};
    const QStringList names{u"CBMultProc"_s, u"CBMultClick"_s,  u"CBActive"_s,
                            u"CBStatus"_s,   u"CBWorkRegime"_s, u"CBLastDate"_s};
    // The count of 6 matches both string lists and the size of CB. CB[i] sits in row i, beside the
    // editor placed in row i below.
    for (int i = 0; i < 6; ++i) {
        CB[i] = new QCheckBox(captions[i], this);
        CB[i]->setObjectName(names[i]);
        grid->addWidget(CB[i], i, 0, Qt::AlignTop);
    }
    EMultProc = new QLineEdit(this);
    EMultProc->setObjectName(u"EMultProc"_s);
    EMultClick = new QLineEdit(this);
    EMultClick->setObjectName(u"EMultClick"_s);
    RGActive = new content::PartnerRadioGroup({}, {u"Заблокирован"_s, u"Рабочий режим"_s}, this, false);
    RGActive->setObjectName(u"RGActive"_s);
    RGStatus = new content::PartnerRadioGroup({},
                                              {u"Партнер-новичок"_s, u"Проверенный партнер"_s,
                                               u"Подозрительный партнер"_s, u"Партнер-нарушитель"_s},
                                              this);
    RGStatus->setObjectName(u"RGStatus"_s);
    RGWorkRegime = new content::PartnerRadioGroup(
        {}, {u"Процент от продажи товара"_s, u"Оплата за посетителей"_s}, this);
    RGWorkRegime->setObjectName(u"RGWorkRegime"_s);
    DELastDate = new QDateEdit(this);
    DELastDate->setObjectName(u"DELastDate"_s);
    DELastDate->setDisplayFormat(u"dd.MM.yyyy"_s);
    DELastDate->setCalendarPopup(true);
    grid->addWidget(EMultProc, 0, 1);
    grid->addWidget(EMultClick, 1, 1);
    grid->addWidget(RGActive, 2, 1);
    grid->addWidget(RGStatus, 3, 1);
    grid->addWidget(RGWorkRegime, 4, 1);
    grid->addWidget(DELastDate, 5, 1);
    skeleton->body()->addLayout(grid);
    // Changing a value ticks its box.
    connect(EMultProc, &QLineEdit::textEdited, CB[0], [this] { CB[0]->setChecked(true); });
    connect(EMultClick, &QLineEdit::textEdited, CB[1], [this] { CB[1]->setChecked(true); });
    connect(RGActive, &content::PartnerRadioGroup::chosen, CB[2], [this] { CB[2]->setChecked(true); });
    connect(RGStatus, &content::PartnerRadioGroup::chosen, CB[3], [this] { CB[3]->setChecked(true); });
    connect(RGWorkRegime, &content::PartnerRadioGroup::chosen, CB[4], [this] { CB[4]->setChecked(true); });
    // Unlike textEdited, dateChanged also fires on a programmatic setDate, which is why setCurrent
    // blocks this editor's signals.
    connect(DELastDate, &QDateEdit::dateChanged, CB[5], [this] { CB[5]->setChecked(true); });
    QPushButton *ok = skeleton->addButton(u"&Назначить"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton->addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TFPartnerParam::setCurrent(const QString &multProc, const QString &multClick, int active, int status,
                                int workRegime, const QDate &lastDate)
{
    m_workRegime = workRegime;
    EMultProc->setText(multProc);
    EMultClick->setText(multClick);
    RGActive->setItemIndex(active);
    RGStatus->setItemIndex(status);
    // The group has only two options, so regime 2 (both ways) or any larger value becomes -1, no
    // option chosen. For example, 1 stays 1 and 2 becomes -1.
    RGWorkRegime->setItemIndex(workRegime < 2 ? workRegime : -1);
    // Without the blocker, setDate would emit dateChanged and tick CB[5] while the dialog is
    // visible.
    const QSignalBlocker quiet(DELastDate);
    // An invalid last date is shown as today.
    DELastDate->setDate(lastDate.isValid() ? lastDate : QDate::currentDate());
}

void TFPartnerParam::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimized window;
    // returning here keeps the user's ticks. Only a show started by the program resets the dialog.
    if (event->spontaneous())
        return;
    // Clearing the boxes here also undoes any ticks that setCurrent's radio updates may have
    // caused, so the dialog always opens with nothing applied.
    for (QCheckBox *box : CB)
        box->setChecked(false);
    // A partner paying both ways cannot have its type changed here: the group and its box are
    // disabled, and the group is left with no option chosen.
    const bool both = m_workRegime == 2;
    RGWorkRegime->setEnabled(!both);
    CB[4]->setEnabled(!both);
    if (both)
        RGWorkRegime->setItemIndex(-1);
}

content::partners::PartnerParams TFPartnerParam::params() const
{
    // Each field not ticked keeps the value PartnerParams gives it by default.
    content::partners::PartnerParams p;
    if (CB[0]->isChecked())
        p.multProc = content::partners::moneyOrZero(EMultProc->text());
    if (CB[1]->isChecked())
        p.multClick = content::partners::moneyOrZero(EMultClick->text());
    // A ticked box whose group has no option chosen (index -1) leaves the field untouched.
    if (CB[2]->isChecked() && RGActive->itemIndex() >= 0)
        p.active = RGActive->itemIndex();
    if (CB[3]->isChecked() && RGStatus->itemIndex() >= 0)
        p.status = RGStatus->itemIndex();
    // The type is changed only when the current partner does not pay both ways.
    if (m_workRegime < 2 && CB[4]->isChecked() && RGWorkRegime->itemIndex() >= 0)
        p.workRegime = RGWorkRegime->itemIndex();
    if (CB[5]->isChecked())
        p.lastDate = DELastDate->date();
    return p;
}

} // namespace content
