/*
 * Runs the feedback topics window on the generic ordered list. The base gets the table, query,
 * grid columns and action names, and the three Execute slots add, edit and delete through
 * content's feedback functions. Each database call is guarded, so a failure is shown instead of
 * thrown. One TFMessTopic is made once and reused for every add and edit.
 */
#include "content/ui/feedback/UnitMessenger.h"

#include "content/feedback/Feedback.h"
#include "content/ui/feedback/UnitMessTopic.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

using namespace Qt::StringLiterals;

namespace content {

namespace {

QList<core::db::GridColumn> messengerColumns()
{
    return {{.field = u"topic_name"_s, .title = u"Тема сообщения"_s, .width = 260},
            {.field = u"email"_s, .title = u"Отправлять на E-mail"_s, .width = 200}};
}

} // namespace

TFMessenger::TFMessenger(core::ListWindowHost host, QWidget *parent)
    : core::OrderedListWindow(
          {.window = u"TFMessenger"_s,
           .caption = u"Диспетчер обратной связи"_s,
           .tables = {u"messenger"_s},
           .orderedTable = u"messenger"_s,
           .listSql = content::feedbackTopicsSql(),
           .gridName = u"DBMessenger"_s,
           .columns = messengerColumns(),
           .actionNames = {u"AMessAdd"_s, u"AMessEdit"_s, u"AMessDel"_s, u"AMessUp"_s, u"AMessDown"_s},
           .actionCaptions = {u"Добавить тему сообщения"_s, u"Редактировать тему сообщения"_s,
                              u"Удалить тему сообщения"_s},
           .host = std::move(host)},
          parent)
{
    resize(560, 400);
    m_topic = new TFMessTopic(this);
}

void TFMessenger::AMessAddExecute()
{
    // A new topic starts with an empty name and address and the first offered charset, which
    // requires feedbackCharsets to hold at least one entry.
    m_topic->setTopic({{}, {}, content::feedbackCharsets().constFirst()});
    if (platform::Messages::runModal(m_topic) != QDialog::Accepted)
        return;
    platform::guarded(this, [&] { content::addFeedbackTopic(shop().database, m_topic->topic()); });
    reopen(0, true);
}

void TFMessenger::AMessEditExecute()
{
    const qint64 id = grid()->currentKey();
    // A key of 0 means there is no current row, so nothing is edited.
    if (id == 0)
        return;
    std::optional<content::FeedbackTopic> stored;
    // A read that fails, with its message shown, or that finds no row ends the edit before the
    // dialog opens.
    if (!platform::guarded(this, [&] { stored = content::readFeedbackTopic(shop().database, id); }) ||
        !stored)
        return;
    m_topic->setTopic(*stored);
    // Only an accepted dialog writes anything back.
    if (platform::Messages::runModal(m_topic) != QDialog::Accepted)
        return;
    platform::guarded(this, [&] { content::writeFeedbackTopic(shop().database, id, m_topic->topic()); });
    reopen(id);
}

void TFMessenger::AMessDelExecute()
{
    // The lambda deletes every key removeRows hands it in one call.
    removeRows(u"Действительно удалить выбранные темы сообщений?"_s,
               [this](const QList<qint64> &ids) { content::deleteFeedbackTopics(shop().database, ids); });
}

} // namespace content
