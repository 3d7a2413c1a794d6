#pragma once

// The feedback window "Диспетчер обратной связи" (TFMessenger): the ordered
// list of the feedback form's topics (content/feedback/Feedback.h), edited in
// TFMessTopic.

#include "content/ui/ContentListWindow.h"

class TFMessTopic;

class TFMessenger : public content::ContentListWindow
{
    Q_OBJECT
public:
    explicit TFMessenger(QWidget *parent = nullptr);

public Q_SLOTS:
    void AMessAddExecute();
    void AMessEditExecute();
    void AMessDelExecute();

protected:
    QString listSql() const override;
    void addRow() override { AMessAddExecute(); }
    void editRow(qint64) override { AMessEditExecute(); }
    void deleteRows() override { AMessDelExecute(); }

private:
    TFMessTopic *m_topic = nullptr;
};
