/*
 * Builds the options dialog and moves values between its widgets and an OptionsFields record in
 * both directions. The constructor makes three top-level check boxes, a group with the two
 * interval edits, the time-correction edit and a group with three log-message check boxes, then
 * stacks them in a DialogSkeleton body in that order. setFields loads a record into the widgets
 * and fields() reads them back field by field, so a record passed through both returns as it was
 * unless the user changed something.
 */
#include "watch/ui/UnitOptions.h"

#include "platform/ui/DialogSkeleton.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace watch {

namespace {

// The object name lets the box be found by name. The parent takes ownership, so callers never
// delete it.
QCheckBox *optionsCheckBox(const QString &caption, const QString &name, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

// No validator is set, so whatever text is typed reaches OptionsFields unchanged. Only the width
// is limited, to 90 pixels.
QLineEdit *optionsNumberEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaximumWidth(90);
    return edit;
}

} // namespace

TFOptions::TFOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FOptions"_s);
    setWindowTitle(u"Настройки"_s);

    m_hideOnStart = optionsCheckBox(u"Сворачивать программу при запуске"_s, u"CBHideOnStart"_s, this);
    m_showBot = optionsCheckBox(u"Отображать заходы поисковых роботов"_s, u"CBShowBot"_s, this);
    m_notSilentWork = optionsCheckBox(u"Сообщать об ошибках при работе с сервером"_s, u"CBNotSilentWork"_s, this);

    auto *intervals = new QGroupBox(u"Интервал обновления данных"_s, this);
    // The interval edits are parented to the group box, so the form layout built on that box
    // places them inside its frame.
    m_timeLog = optionsNumberEdit(u"ETimeLog"_s, intervals);
    m_timeStat = optionsNumberEdit(u"ETimeStat"_s, intervals);
    auto *intervalForm = new QFormLayout(intervals);
    intervalForm->addRow(u"Журнала, сек"_s, m_timeLog);
    intervalForm->addRow(u"Статистики, сек"_s, m_timeStat);
    m_timePlus = optionsNumberEdit(u"ETimePlus"_s, this);
    // This layout has no parent yet. It becomes owned when addLayout puts it into the skeleton
    // body below.
    auto *timePlusForm = new QFormLayout;
    timePlusForm->addRow(u"Корректировка времени, сек:"_s, m_timePlus);

    auto *messages = new QGroupBox(u"Выводимые сообщения журнала"_s, this);
    m_logEnter = optionsCheckBox(u"Вход посетителя в магазин"_s, u"CBLogEnter"_s, messages);
    m_logBuy = optionsCheckBox(u"Перемещение товара в корзину"_s, u"CBLogBuy"_s, messages);
    m_logOrder = optionsCheckBox(u"Оформление заказа"_s, u"CBLogOrder"_s, messages);
    auto *messageLayout = new QVBoxLayout(messages);
    messageLayout->addWidget(m_logEnter);
    messageLayout->addWidget(m_logBuy);
    messageLayout->addWidget(m_logOrder);

    auto *skeleton = new platform::DialogSkeleton(this);
    skeleton->body()->addWidget(m_hideOnStart);
    skeleton->body()->addWidget(m_showBot);
    skeleton->body()->addWidget(m_notSilentWork);
    skeleton->body()->addWidget(intervals);
    skeleton->body()->addLayout(timePlusForm);
    skeleton->body()->addWidget(messages);
    QPushButton *save = skeleton->addButton(u"Сохранить"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton->addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    // Only the save button is connected to accept here. The caller reads fields() once the dialog
    // returns Accepted.
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
}

void TFOptions::setFields(const OptionsFields &f)
{
    m_hideOnStart->setChecked(f.options.hideOnStart);
    m_showBot->setChecked(f.options.showBot);
    // The box asks whether server errors should be reported, but the stored flag is silentWork.
    // The value is inverted here and inverted back in fields(), so silentWork = true shows the box
    // unchecked.
    m_notSilentWork->setChecked(!f.options.silentWork);
    m_logEnter->setChecked(f.options.logEnter);
    m_logBuy->setChecked(f.options.logBuy);
    m_logOrder->setChecked(f.options.logOrder);
    m_timeStat->setText(f.timeStat);
    m_timeLog->setText(f.timeLog);
    m_timePlus->setText(f.timePlus);
}

OptionsFields TFOptions::fields() const
{
    OptionsFields f;
    f.options.hideOnStart = m_hideOnStart->isChecked();
    f.options.showBot = m_showBot->isChecked();
    f.options.silentWork = !m_notSilentWork->isChecked();
    f.options.logEnter = m_logEnter->isChecked();
    f.options.logBuy = m_logBuy->isChecked();
    f.options.logOrder = m_logOrder->isChecked();
    f.timeStat = m_timeStat->text();
    f.timeLog = m_timeLog->text();
    f.timePlus = m_timePlus->text();
    return f;
}

} // namespace watch
