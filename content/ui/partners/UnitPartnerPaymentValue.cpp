/*
 * A dialog that edits one payment method: its name, its rate against the base currency, a flag to
 * divide rather than multiply by that rate, and a description. setMethod loads the fields and
 * method() reads them back. The HTML button beside the description opens the program's editor
 * through the kept-windows registry. That editor takes its source from the shop set with setShop
 * when the button is used, so setShop should be called before the user can press it.
 */
#include "content/ui/partners/UnitPartnerPaymentValue.h"

#include "core/widgets/htmleditor/HtmlButton.h"
#include "platform/ui/DialogSkeleton.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace content {

TFPartnerPaymentValue::TFPartnerPaymentValue(QWidget *parent, platform::KeptWindows &kept)
    : QDialog(parent), m_kept(kept)
{
    setObjectName(u"FPartnerPaymentValue"_s);
    setWindowTitle(u"Способ расчета с партнерами"_s);
    resize(480, 360);
    auto *skeleton = new platform::DialogSkeleton(this);
    auto *form = new QFormLayout;
    EName = new QLineEdit(this);
    EName->setObjectName(u"EName"_s);
    EName->setMaxLength(255);
    ERate = new QLineEdit(this);
    ERate->setObjectName(u"ERate"_s);
    CBDivision = new QCheckBox(u"Не умножать, а делить на курс"_s, this);
    CBDivision->setObjectName(u"CBDivision"_s);
    form->addRow(u"Наименование"_s, EName);
    form->addRow(u"Курс по отношению к базовой валюте"_s, ERate);
    form->addRow(QString(), CBDivision);
    skeleton->body()->addLayout(form);
    auto *row = new QHBoxLayout;
    MDescr = new QPlainTextEdit(this);
    MDescr->setObjectName(u"MDescr"_s);
    QToolButton *html = core::htmleditor::makeHtmlButton(m_kept, MDescr, this, [this] {
        // m_shop is read each time the editor opens, not when the button is built, so a later
        // setShop still takes effect.
        return core::htmleditor::HtmlEditSource{m_shop, {}};
    });
    html->setObjectName(u"BHtmlMDescr"_s);
    row->addWidget(MDescr, 1);
    row->addWidget(html, 0, Qt::AlignTop);
    form->addRow(u"Краткое описание"_s, row);
    QPushButton *ok = skeleton->addButton(u"&ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton->addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TFPartnerPaymentValue::setMethod(const content::partners::PaymentMethod &method)
{
    EName->setText(method.name);
    // Showing the rate in the locale's format means method() must parse it back the same way.
    ERate->setText(method.multiplex.toLocaleText(4));
    CBDivision->setChecked(method.division);
    MDescr->setPlainText(method.descr);
    // Focus goes to the name each time a method is loaded, ready for typing.
    EName->setFocus();
}

content::partners::PaymentMethod TFPartnerPaymentValue::method() const
{
    // Brace order follows PaymentMethod's fields: name, description, rate and division flag. A
    // rate that is not a number becomes 0.
    return {EName->text(), MDescr->toPlainText(), content::partners::moneyOrZero(ERate->text()),
            CBDivision->isChecked()};
}

} // namespace content
