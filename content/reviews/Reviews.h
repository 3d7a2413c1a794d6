#pragma once

// The moderation of visitors' goods reviews: the local working copy
// `store_comment` with its change marks (`do`: 0 or empty unchanged, 1
// changed, 2 to be deleted), the review list, and the requests of
// "/admin/comment.php" that fetch reviews, send the marked changes and add a
// comment of the shop's administrator.
//
// The storefront reads a change record as fields between "|" and records
// ending in ";", with nothing escaped, and its format cannot change: a
// visitor's text holding a separator would be read as further fields or
// records (a text "x;666|2||||0;" would delete review 666), and so would a
// character outside Windows-1251, which the request's encoding writes as
// "&#N;". So a review edited here never carries either (reviewSeparatorFault
// is checked before it is stored, and the record builder, core::listRecord,
// refuses one as the last guard), and a deletion, which the storefront carries
// out by id alone, sends such texts empty.

#include "core/channel/RequestChannel.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace content::reviews {

inline constexpr char16_t kCommentScript[] = u"/admin/comment.php";

// A request to "/admin/comment.php".
core::channel::Request commentRequest(const QString &command, const QString &values = {},
                                      const QString &stringData = {});

// --- Fetching ---

// The periods of the request dialog: the chooser's texts and their days.
struct ReviewPeriod
{
    QString caption;
    int days = 0;
};
const QList<ReviewPeriod> &reviewPeriods();
// The period chosen when the dialog is first made ("последнюю неделю").
inline constexpr int kDefaultPeriodIndex = 2;

// GET_COMMENT: "goods_id=<id>&last_days=<days>", both form-encoded. A fetch
// for one goods sends last_days 0, a fetch of a period goods_id 0.
core::channel::Request fetchReviewsRequest(qint64 goodsId, int lastDays);

inline constexpr char16_t kReviewsSection[] = u"COMMENT";
// The warning of a cut list, total first.
QString reviewsCutWarning(qint64 total, qint64 transfer);

// The review list, newest first, with the goods' code and name; a review whose
// goods the shop does not hold is not listed. Key `id`.
QString reviewsSql();

// The captions of `set_voice` in the grid (0 "Комм", 1 "Ужас" ... 5 "Отл") and
// in the review dialog ("Комментарий", "Оценка: Ужас", ...).
QStringList voiceCaptions();
QStringList voiceChoices();

// --- Change marks ---

// True when some review is marked (a fetch would discard the marks).
bool hasMarkedReviews(const QSqlDatabase &db);

// What the review dialog edits.
struct ReviewText
{
    int setVoice = 0;
    QString name;
    QString email;
    QString text;
};

// The warning of a name, e-mail or text that holds "|" or ";" or a character
// outside Windows-1251, naming the field; empty when the review can be sent.
QString reviewSeparatorFault(const ReviewText &review);

// Stores the dialog's values in review `id` and marks it changed (also a
// review marked for deletion: an edit takes it back). Throws
// platform::Failure when a value holds a separator or the review is missing.
void editReview(const QSqlDatabase &db, qint64 id, const ReviewText &review);
// Marks the reviews for deletion (`do` 2); they stay listed until sent.
void markReviewsRemoved(const QSqlDatabase &db, const QList<qint64> &ids);

// The change records of every marked review in key order,
// "id|do|name|email|mess_text|set_voice;" each, texts as they stand (line
// breaks included). A deletion whose texts cannot travel sends them empty.
// Throws platform::Failure naming the review and the field when a changed
// review holds a text that cannot travel (nothing is sent then). Empty: none
// marked.
QString reviewChangeRecords(const QSqlDatabase &db);
core::channel::Request saveReviewsRequest(const QString &records);
// After a successful send: changed reviews are unmarked, removed ones deleted.
void settleReviewChanges(const QSqlDatabase &db);

// --- The administrator's comment ---

// ADD_COMMENT: "set_voice=..&name=..&email=..&store_id=..&mess_text=..", each
// value form-encoded.
core::channel::Request addCommentRequest(const ReviewText &comment, qint64 goodsId);
// The shop's `attr_admin_email`.
QString adminEmail(const QSqlDatabase &db);

} // namespace content::reviews
