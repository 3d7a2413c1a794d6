#pragma once

// The feedback topic dialog "Редактировать тему сообщения" (TFMessTopic): the
// topic, the address and the character set of one topic.

#include "content/feedback/Feedback.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace content {

class TFMessTopic : public QDialog
{
    Q_OBJECT
public:
    explicit TFMessTopic(QWidget *parent = nullptr);

    void setTopic(const content::FeedbackTopic &topic);
    content::FeedbackTopic topic() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_topic = nullptr;
    QLineEdit *m_email = nullptr;
    QComboBox *m_charset = nullptr;
};

} // namespace content
