#pragma once

// The topics of the storefront's feedback form (table `messenger`, an ordered
// list by `pos`): what the visitor chooses, where the message is mailed and
// in which character set.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace content {

// What "Кодировка" offers; any other typed text is stored as well.
QStringList feedbackCharsets();

struct FeedbackTopic
{
    QString topicName;
    QString email;
    QString charset;

    friend bool operator==(const FeedbackTopic &, const FeedbackTopic &) = default;
};

// The grid's statement, key `id`.
QString feedbackTopicsSql();

// Adds the topic at the end (position from "messenger_pos"); returns its id.
// Texts are cut to their columns; nothing is checked for form or emptiness.
qint64 addFeedbackTopic(const QSqlDatabase &db, const FeedbackTopic &topic);
std::optional<FeedbackTopic> readFeedbackTopic(const QSqlDatabase &db, qint64 id);
void writeFeedbackTopic(const QSqlDatabase &db, qint64 id, const FeedbackTopic &topic);
void deleteFeedbackTopics(const QSqlDatabase &db, const QList<qint64> &ids);

} // namespace content
