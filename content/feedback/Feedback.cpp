/*
 * Stores and reads the feedback-form topics in the messenger table. topicValues cuts the three
 * texts to their column widths, in the order that both the INSERT and the UPDATE bind them. Adding
 * appends a pos taken from the "messenger_pos" counter, and deleting goes through the shared block
 * delete.
 */
#include "content/feedback/Feedback.h"

#include "content/ContentRows.h"
#include "core/shopdb/Counters.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace content {

QStringList feedbackCharsets()
{
    return {u"Windows-1251"_s, u"KOI8-R"_s};
}

QString feedbackTopicsSql()
{
    return u"SELECT * FROM messenger ORDER BY pos"_s;
}

namespace {

QVariantList topicValues(const FeedbackTopic &t)
{
    return {cutToColumn(u"messenger", u"topic_name", t.topicName), cutToColumn(u"messenger", u"email", t.email),
            cutToColumn(u"messenger", u"charset", t.charset)};
}

} // namespace

qint64 addFeedbackTopic(const QSqlDatabase &db, const FeedbackTopic &topic)
{
    // The counter read and the insert run inside one transaction, which is committed only once the
    // insert has given its id.
    core::db::Transaction transaction(db);
    QVariantList values = topicValues(topic);
    // pos goes last, matching the fourth placeholder of the INSERT.
    values.append(core::db::nextCounter(db, u"messenger_pos"_s));
    QSqlQuery insert = core::db::runSql(
        db, u"INSERT INTO messenger (topic_name, email, charset, pos) VALUES (?, ?, ?, ?)"_s, values);
    const qint64 id = insert.lastInsertId().toLongLong();
    transaction.commit();
    return id;
}

std::optional<FeedbackTopic> readFeedbackTopic(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery query = core::db::runSql(db, u"SELECT topic_name, email, charset FROM messenger WHERE id = ?"_s, {id});
    // When no row has that id, the result is nullopt rather than an empty topic.
    if (!query.next())
        return std::nullopt;
    return FeedbackTopic{query.value(0).toString(), query.value(1).toString(), query.value(2).toString()};
}

void writeFeedbackTopic(const QSqlDatabase &db, qint64 id, const FeedbackTopic &topic)
{
    QVariantList values = topicValues(topic);
    // The id binds the WHERE placeholder after the three SET values; pos is never touched, so the
    // topic keeps its place.
    values.append(id);
    core::db::runSql(db, u"UPDATE messenger SET topic_name = ?, email = ?, charset = ? WHERE id = ?"_s, values);
}

void deleteFeedbackTopics(const QSqlDatabase &db, const QList<qint64> &ids)
{
    deleteRowsById(db, u"messenger", ids);
}

} // namespace content
