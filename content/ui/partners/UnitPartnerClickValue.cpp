/*
 * Dialog editing one tariff: visitors per buyer, the sum paid per 1000 visitors, and the currency.
 * setValues fills the fields and rebuilds the currency list, with each choice's id as item data,
 * then selects the given currency. ОК closes only when the count is positive, and the caller then
 * reads count(), sumText() and currencyId().
 */
#include "content/ui/partners/UnitPartnerClickValue.h"

#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace content {

TFPartnerClickValue::TFPartnerClickValue(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FPartnerClickValue"_s);
    setWindowTitle(u"Редактирование тарифного условия"_s);
    auto *skeleton = new platform::DialogSkeleton(this);
    auto *form = new QFormLayout;
    ECount = new QLineEdit(this);
    ECount->setObjectName(u"ECount"_s);
    ESuma = new QLineEdit(this);
    ESuma->setObjectName(u"ESuma"_s);
    CBCurr = new QComboBox(this);
    CBCurr->setObjectName(u"CBCurr"_s);
    form->addRow(u"Число посетителей на одного покупателя"_s, ECount);
    form->addRow(u"Сумма оплаты за 1000 посетителей"_s, ESuma);
    form->addRow(u"Валюта"_s, CBCurr);
    skeleton->body()->addLayout(form);
    BOk = skeleton->addButton(u"&ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton->addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(BOk, &QPushButton::clicked, this, &TFPartnerClickValue::BOkClick);
}

void TFPartnerClickValue::setValues(const QString &count, const QString &sum,
                                    const QList<content::partners::CurrencyChoice> &currencies,
                                    qint64 currencyId)
{
    ECount->setText(count);
    ESuma->setText(sum);
    CBCurr->clear();
    for (const auto &c : currencies)
        CBCurr->addItem(c.name, c.id);
    // findData gives -1 for an id not in the list, which leaves no currency selected; currencyId()
    // then returns 0.
    CBCurr->setCurrentIndex(CBCurr->findData(currencyId));
    ECount->setFocus();
    ECount->selectAll();
}

int TFPartnerClickValue::count() const
{
    // toInt gives 0 for a non-number, so both "abc" and "0" are refused by BOkClick; " 5 " reads
    // as 5 after trimming.
    return ECount->text().trimmed().toInt();
}

QString TFPartnerClickValue::sumText() const
{
    // The sum is returned untrimmed and unchecked, and ОК does not look at it.
    return ESuma->text();
}

qint64 TFPartnerClickValue::currencyId() const
{
    return CBCurr->currentIndex() < 0 ? 0 : CBCurr->currentData().toLongLong();
}

void TFPartnerClickValue::BOkClick()
{
    // A count of 0 or below keeps the dialog open after the warning.
    if (count() <= 0) {
        platform::Messages::warning(
            this, u"Число посетителей на одного покупателя не может быть отрицательным или равно нулю!"_s);
        return;
    }
    accept();
}

} // namespace content
