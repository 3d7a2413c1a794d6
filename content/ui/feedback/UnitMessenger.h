#pragma once

// The feedback window "Диспетчер обратной связи" (TFMessenger): the ordered
// list of the feedback form's topics (content/feedback/Feedback.h), edited in
// TFMessTopic.

#include "core/widgets/MainServices.h"
#include "core/widgets/OrderedListWindow.h"

namespace content {
class TFMessTopic;

class TFMessenger : public core::OrderedListWindow
{
    Q_OBJECT
public:
    // `host`: the program's list-window host.
    explicit TFMessenger(core::ListWindowHost host, QWidget *parent = nullptr);

public Q_SLOTS:
    void AMessAddExecute();
    void AMessEditExecute();
    void AMessDelExecute();

protected:
    void addRow() override { AMessAddExecute(); }
    void editRow(qint64) override { AMessEditExecute(); }
    void deleteRows() override { AMessDelExecute(); }

private:
    TFMessTopic *m_topic = nullptr;
};

} // namespace content
