/*
 * Builds the requests to the comment script and keeps the local `store_comment` copy in step with
 * moderation. A fetch replaces the copy. editReview sets a row's change mark to 1 and
 * markReviewsRemoved sets it to 2. reviewChangeRecords then turns every marked row into one record
 * string, which saveReviewsRequest sends. After the send succeeds, settleReviewChanges deletes the
 * rows marked 2 and clears the 1s, so it must not run before that.
 */
#include "content/reviews/Reviews.h"

#include "core/base/ListRecords.h"
#include "core/base/SharedRoutines.h"
#include "core/shopdb/ShopQueries.h"
#include "core/sql/SchemaSql.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace content::reviews {

namespace {

// The change mark's column: "do" is an SQL keyword, so it is always quoted.
QString reviewMarkColumn()
{
    return core::db::quoteIdentifier(u"do");
}

// The texts of a review as the review dialog names them.
QList<core::ListField> reviewTextFields(const QString &name, const QString &email, const QString &text)
{
    return {{u"Имя"_s, name}, {u"E-mail"_s, email}, {u"Сообщение"_s, text}};
}

// A null value or one with empty text gives an empty string, and anything else gives its integer
// text. For example, an empty mark column gives "" and a stored 2 gives "2".
QString reviewIntegerText(const QVariant &value)
{
    return value.isNull() || value.toString().isEmpty() ? QString() : QString::number(value.toLongLong());
}

} // namespace

core::channel::Request commentRequest(const QString &command, const QString &values, const QString &stringData)
{
    core::channel::Request request;
    // Every request made here goes to the same script and carries the same data file type,
    // whatever the command.
    request.scriptPath = QString::fromUtf16(kCommentScript);
    request.fields.command = command;
    request.fields.values = values;
    request.fields.stringData = stringData;
    request.fields.dataFileType = u"application/msword"_s;
    return request;
}

const QList<ReviewPeriod> &reviewPeriods()
{
    // The list is built once, on the first call, so the returned reference stays valid. Its order
    // matters because kDefaultPeriodIndex 2 selects the third entry, 7 days.
    static const QList<ReviewPeriod> periods{
        {u"сегодня"_s, 1},           {u"последние 3 дня"_s, 3},     {u"последнюю неделю"_s, 7},
        {u"последнии 2 недели"_s, 14}, {u"последний месяц"_s, 30},    {u"последние 3 месяца"_s, 90},
        {u"последние 6 месяцев"_s, 180}, {u"последний год"_s, 365},
    };
    return periods;
}

core::channel::Request fetchReviewsRequest(qint64 goodsId, int lastDays)
{
    // For example, goods 42 with no period gives "goods_id=42&last_days=0" before encoding. The
    // values travel in `values`, and `stringData` is left empty.
    return commentRequest(u"GET_COMMENT"_s, u"goods_id="_s + core::UrlEncode(QString::number(goodsId)) +
                                                u"&last_days="_s + core::UrlEncode(QString::number(lastDays)));
}

QString reviewsCutWarning(qint64 total, qint64 transfer)
{
    return u"Найдено отзывов по вашему запросу: %1. Удалось загрузить: %2. Рекомендуем ограничить поисковый запрос."_s
        .arg(total)
        .arg(transfer);
}

QString reviewsSql()
{
    // The join through WHERE drops any review whose store_id has no store row. `store_comment.*`
    // supplies the `id` key.
    return u"SELECT store.code, store.name AS store_name, store_comment.* FROM store, store_comment "
           u"WHERE store.id=store_comment.store_id ORDER BY store_comment.date_time DESC"_s;
}

QStringList voiceCaptions()
{
    // The position in this list is the `set_voice` value, 0 to 5, and voiceChoices keeps the same
    // order and length.
    return {u"Комм"_s, u"Ужас"_s, u"Неудв"_s, u"Удов"_s, u"Хор"_s, u"Отл"_s};
}

QStringList voiceChoices()
{
    return {u"Комментарий"_s,   u"Оценка: Ужас"_s, u"Оценка: Неудв"_s,
            u"Оценка: Удов"_s, u"Оценка: Хор"_s,  u"Оценка: Отл"_s};
}

bool hasMarkedReviews(const QSqlDatabase &db)
{
    // LIMIT 1 stops at the first marked row, so next() answers only whether one exists.
    QSqlQuery query = core::db::runSql(db, u"SELECT 1 FROM store_comment WHERE %1 > 0 LIMIT 1"_s.arg(reviewMarkColumn()));
    return query.next();
}

QString reviewSeparatorFault(const ReviewText &review)
{
    const QString fault = core::listFieldsFault(reviewTextFields(review.name, review.email, review.text));
    // The prefix is added only to a real fault, so an empty result still means the review can be
    // sent.
    return fault.isEmpty() ? QString() : u"Отзыв нельзя передать на сервер. "_s + fault;
}

void editReview(const QSqlDatabase &db, qint64 id, const ReviewText &review)
{
    // The check runs before the transaction opens, so a refused review writes nothing.
    const QString fault = reviewSeparatorFault(review);
    if (!fault.isEmpty())
        throw platform::Failure(fault);
    core::db::Transaction transaction(db);
    // The mark is set to 1 whatever it was, so an edit also turns a pending deletion (2) back into
    // a change.
    QSqlQuery query = core::db::runSql(
        db, u"UPDATE store_comment SET %1 = 1, set_voice = ?, name = ?, email = ?, mess_text = ? WHERE id = ?"_s.arg(
                reviewMarkColumn()),
        {review.setVoice, review.name, review.email, review.text, id});
    // Zero affected rows means no review has this id. The throw leaves the transaction
    // uncommitted.
    if (query.numRowsAffected() != 1)
        throw platform::Failure(u"Отзыв %1 не найден."_s.arg(id));
    transaction.commit();
}

void markReviewsRemoved(const QSqlDatabase &db, const QList<qint64> &ids)
{
    // Each statement holds at most 500 placeholders. For example, 1200 ids run as statements of
    // 500, 500 and 200, all inside one transaction. An empty list runs no statement.
    constexpr qsizetype kChunk = 500;
    core::db::Transaction transaction(db);
    for (qsizetype from = 0; from < ids.size(); from += kChunk) {
        const QList<qint64> chunk = ids.mid(from, kChunk);
        QVariantList values;
        for (const qint64 id : chunk)
            values.append(id);
        // The statement gets one "?" per id in the chunk, bound in the same order as `values`.
        const QStringList marks(chunk.size(), u"?"_s);
        core::db::runSql(db, u"UPDATE store_comment SET %1 = 2 WHERE id IN (%2)"_s.arg(reviewMarkColumn(), marks.join(u", "_s)),
                         values);
    }
    transaction.commit();
}

QString reviewChangeRecords(const QSqlDatabase &db)
{
    // ORDER BY id gives the key order of the records.
    QSqlQuery query = core::db::runSql(
        db, u"SELECT id, %1, name, email, mess_text, set_voice FROM store_comment WHERE %1 > 0 ORDER BY id"_s.arg(
                reviewMarkColumn()));
    QString records;
    while (query.next()) {
        const QString id = reviewIntegerText(query.value(0));
        const QString mark = reviewIntegerText(query.value(1));
        QList<core::ListField> texts =
            reviewTextFields(query.value(2).toString(), query.value(3).toString(), query.value(4).toString());
        const QString fault = core::listFieldsFault(texts);
        // Only a deletion may travel with faulty texts, because the storefront deletes by id
        // alone. Any other mark with a fault stops the whole build.
        if (!fault.isEmpty() && query.value(1).toInt() == 2) {
            // The storefront deletes by id; the texts are not needed.
            for (core::ListField &field : texts)
                field.text.clear();
        } else if (!fault.isEmpty()) {
            // The throw happens mid-loop, so the records built so far are discarded and nothing is
            // returned to send.
            throw platform::Failure(u"Отзыв %1 не передан. %2 Исправьте отзыв и передайте изменения снова."_s.arg(
                id, fault));
        }
        // The field order id, mark, name, email, text, voice gives
        // "id|do|name|email|mess_text|set_voice;". reviewTextFields always yields exactly three
        // texts.
        records += core::listRecord({{u"ID"_s, id}, {u"Изменение"_s, mark}, texts[0], texts[1], texts[2],
                                     {u"Тип сообщения"_s, reviewIntegerText(query.value(5))}});
    }
    return records;
}

core::channel::Request saveReviewsRequest(const QString &records)
{
    // The records go in `stringData`, and `values` stays empty.
    return commentRequest(u"SAVE_COMMENT"_s, {}, records);
}

void settleReviewChanges(const QSqlDatabase &db)
{
    core::db::Transaction transaction(db);
    // Both statements run in one transaction. Marks 2 and 1 never overlap, so deleting first and
    // then unmarking touch disjoint rows.
    core::db::runSql(db, u"DELETE FROM store_comment WHERE %1 = 2"_s.arg(reviewMarkColumn()));
    core::db::runSql(db, u"UPDATE store_comment SET %1 = 0 WHERE %1 = 1"_s.arg(reviewMarkColumn()));
    transaction.commit();
}

core::channel::Request addCommentRequest(const ReviewText &comment, qint64 goodsId)
{
    // `goodsId` is sent under the key `store_id`. Each value is encoded separately, so `&` or `=`
    // in a text cannot split the pairs.
    const QStringList pairs{
        u"set_voice="_s + core::UrlEncode(QString::number(comment.setVoice)),
        u"name="_s + core::UrlEncode(comment.name),
        u"email="_s + core::UrlEncode(comment.email),
        u"store_id="_s + core::UrlEncode(QString::number(goodsId)),
        u"mess_text="_s + core::UrlEncode(comment.text),
    };
    return commentRequest(u"ADD_COMMENT"_s, {}, pairs.join(u'&'));
}

QString adminEmail(const QSqlDatabase &db)
{
    return core::readShopValue(db, u"attr_admin_email"_s);
}

} // namespace content::reviews
