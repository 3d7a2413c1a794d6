/*
 * Builds the topic dialog's three fields and moves one content::FeedbackTopic in and out of them.
 * setTopic fills the fields, and topic() reads them back in the order topic, address, character
 * set. The dialog keeps no copy of the topic, so topic() returns whatever the fields hold at that
 * moment.
 */
#include "content/ui/feedback/UnitMessTopic.h"

#include "platform/ui/DialogSkeleton.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace content {

TFMessTopic::TFMessTopic(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFMessTopic"_s);
    setWindowTitle(u"Редактировать тему сообщения"_s);
    platform::DialogSkeleton skeleton(this);
    auto *form = new QFormLayout;
    m_topic = new QLineEdit(this);
    m_topic->setObjectName(u"ETopic"_s);
    // QLineEdit cuts text set by setTopic to these lengths (255, 75, 20), so a longer stored value
    // comes back shortened.
    m_topic->setMaxLength(255);
    m_topic->setMinimumWidth(320);
    m_email = new QLineEdit(this);
    m_email->setObjectName(u"EEmail"_s);
    m_email->setMaxLength(75);
    m_charset = new QComboBox(this);
    m_charset->setObjectName(u"CBCharset"_s);
    m_charset->setEditable(true);
    m_charset->addItems(content::feedbackCharsets());
    m_charset->lineEdit()->setMaxLength(20);
    // A typed charset is taken as it stands, never added to the offered ones.
    m_charset->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(u"Тема сообщения"_s, m_topic);
    form->addRow(u"Отправлять на E-mail"_s, m_email);
    form->addRow(u"Кодировка"_s, m_charset);
    skeleton.body()->addLayout(form);
    QPushButton *ok = skeleton.addButton(u"ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TFMessTopic::setTopic(const content::FeedbackTopic &topic)
{
    m_topic->setText(topic.topicName);
    m_email->setText(topic.email);
    // setEditText shows a stored charset even when it is not among the offered ones.
    m_charset->setEditText(topic.charset);
}

content::FeedbackTopic TFMessTopic::topic() const
{
    // For an editable combo, currentText is the typed text, so an unlisted charset comes back as
    // typed.
    return {m_topic->text(), m_email->text(), m_charset->currentText()};
}

void TFMessTopic::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus moves to the topic only on a show the program asked for.
    if (!event->spontaneous())
        m_topic->setFocus();
}

} // namespace content
