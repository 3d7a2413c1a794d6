/*
 * Dialog for one account operation: the partner id, a credit, debit or fine, the amount and a
 * description. Each program-made showing resets the amount, picks the first operation and clears
 * the description, but keeps the partner id left by setPartnerId. On Выполнить the fields go to
 * readAccountOperation. A bad field is reported and focused; a good read is stored for operation()
 * and the dialog accepts.
 */
#include "content/ui/partners/UnitPartnerAccountAdd.h"

#include "content/ui/partners/PartnerRadioGroup.h"
#include "core/base/Money.h"
#include "core/widgets/UnitCalc.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/MessageService.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace content {

TFPartnerAccountAdd::TFPartnerAccountAdd(QWidget *parent, platform::KeptWindows &kept)
    : QDialog(parent), m_kept(kept)
{
    setObjectName(u"FPartnerAccountAdd"_s);
    setWindowTitle(u"Операция со счетом партнера"_s);
    auto *skeleton = new platform::DialogSkeleton(this);
    auto *form = new QFormLayout;
    EPartnerId = new QLineEdit(this);
    EPartnerId->setObjectName(u"EPartnerId"_s);
    RGOperate = new content::PartnerRadioGroup(
        u"Операция"_s, {u"Зачисление"_s, u"Списание"_s, u"Штрафование"_s}, this, false);
    RGOperate->setObjectName(u"RGOperate"_s);
    ESuma = new QLineEdit(this);
    ESuma->setObjectName(u"ESuma"_s);
    auto *calc = new QToolButton(this);
    calc->setObjectName(u"BCalc"_s);
    calc->setText(u"…"_s);
    calc->setToolTip(u"Калькулятор"_s);
    auto *sumRow = new QHBoxLayout;
    sumRow->addWidget(ESuma, 1);
    sumRow->addWidget(calc);
    MNotice = new QPlainTextEdit(this);
    MNotice->setObjectName(u"MNotice"_s);
    MNotice->installEventFilter(this);
    form->addRow(u"ID партнера"_s, EPartnerId);
    form->addRow(RGOperate);
    form->addRow(u"Сумма"_s, sumRow);
    form->addRow(u"Описание операции"_s, MNotice);
    skeleton->body()->addLayout(form);
    BOk = skeleton->addButton(u"&Выполнить"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton->addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(BOk, &QPushButton::clicked, this, &TFPartnerAccountAdd::BOkClick);
    connect(calc, &QToolButton::clicked, this, &TFPartnerAccountAdd::BCalcClick);
}

void TFPartnerAccountAdd::setPartnerId(const QString &id)
{
    EPartnerId->setText(id);
}

void TFPartnerAccountAdd::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised dialog,
    // so only the program's own show resets what the user typed.
    if (event->spontaneous())
        return;
    // The amount starts as a default Money written as locale text with two decimals.
    ESuma->setText(core::Money().toLocaleText(2));
    RGOperate->setItemIndex(0);
    MNotice->clear();
    ESuma->setFocus();
}

bool TFPartnerAccountAdd::eventFilter(QObject *watched, QEvent *event)
{
    // Enter sends the operation wherever the focus is, the description included.
    if (watched == MNotice && event->type() == QEvent::KeyPress) {
        // A plain text edit would insert a new line on Enter; here the key is consumed and sent to
        // Выполнить instead, so the description cannot take line breaks from the keyboard.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BOk->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFPartnerAccountAdd::BCalcClick()
{
    // When pick gives no text, the amount is left as typed.
    if (const std::optional<QString> text = core::TFCalc::kept(m_kept)->pick())
        ESuma->setText(*text);
}

void TFPartnerAccountAdd::BOkClick()
{
    namespace cp = content::partners;
    const auto read = cp::readAccountOperation(
        {EPartnerId->text(), ESuma->text(), std::max(0, RGOperate->itemIndex()), MNotice->toPlainText()});
    if (const auto *bad = std::get_if<cp::BadField>(&read)) {
        platform::Messages::error(this, cp::badFieldMessage(*bad), windowTitle());
        // bad->objectName names the field's edit, for example "ESuma". Only a QLineEdit is focused
        // and selected; if no edit has that name, the focus stays where it was.
        if (auto *edit = findChild<QLineEdit *>(bad->objectName)) {
            edit->setFocus();
            edit->selectAll();
        }
        return;
    }
    // m_operation is set only here, so operation() holds a read operation only after the dialog
    // was accepted.
    m_operation = std::get<cp::ReadOperation>(read);
    accept();
}

} // namespace content
