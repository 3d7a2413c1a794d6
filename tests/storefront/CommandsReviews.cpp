// "/admin/comment.php", the review moderation's script, over the store's
// store_comment and comment_block tables.
//
// GET_COMMENT        values "goods_id=N&last_days=D" (both whole numbers, in
//                    this order): the reviews of goods N (0: any) written in
//                    the last D days (0: any), newest first, in
//                    "ZIP_RESULT" <COMMENT total transfer>
// SAVE_COMMENT       "SomeData.xml" read as the storefront's script reads it:
//                    records split at ";", fields at "|" (id, do, name, email,
//                    mess_text, set_voice), nothing unescaped; do 1 writes the
//                    four values, do 2 deletes the review
// ADD_COMMENT        "set_voice=..&name=..&email=..&store_id=..&mess_text=..":
//                    a new review of that goods, written now
// GET_COMMENT_BLOCK  every blocked address, newest first, in <BLOCKLIST>
// ADD_BLOCK_IP       values: four numbers 0..255 joined by "."; blocked now
//                    (once)
// DEL_COMMENT_BLOCK  "a;b;": every row of each address goes
//
// Control (POST): /control/reviews/cut with a number: the most rows one
// GET_COMMENT reply carries (total still counts them all); 0: no cut.
#include "Commands.h"
#include "StoreModel.h"
#include "ZipMemory.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <string>
#include <vector>

namespace standin {
namespace {

// Key in state.values holding the GET_COMMENT row cut as decimal text, written only by
// handleReviewControl.
constexpr const char *kReviewsCutKey = "reviews:cut";

struct ReviewRows
{
    std::string elements;
    long long count = 0;
    bool ok = true;
    std::string error;
};

// Each row as an element `tag` with one attribute per non-NULL column.
ReviewRows reviewSelect(sqlite3 *db, const std::string &sql, const std::vector<std::string> &params, long long limit)
{
    ReviewRows rows;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        rows.ok = false;
        rows.error = sqlite3_errmsg(db);
        return rows;
    }
    // All parameters are bound as text.
    for (size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(stmt, int(i + 1), params[i].c_str(), int(params[i].size()), SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows.count;
        if (limit > 0 && rows.count > limit)
            continue;
        rows.elements += "<ROW";
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_NULL)
                continue;
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
            rows.elements += std::string(" ") + sqlite3_column_name(stmt, c) + "=\"" + xmlAttributeEscaped(text) + "\"";
        }
        rows.elements += "/>";
    }
    sqlite3_finalize(stmt);
    return rows;
}

// True only when the statement prepares and its single step ends with SQLITE_DONE.
bool reviewExec(sqlite3 *db, const std::string &sql, const std::vector<std::string> &params)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    for (size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(stmt, int(i + 1), params[i].c_str(), int(params[i].size()), SQLITE_TRANSIENT);
    const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    return ok;
}

Reply reviewListing(const char *section, const ReviewRows &rows, long long cut, bool counted)
{
    // With cut 50 and 120 reviews the reply says total="120" transfer="50"; without a cut both are
    // the count.
    const long long transfer = cut > 0 && rows.count > cut ? cut : rows.count;
    std::string document = "<RESULT><" + std::string(section);
    if (counted)
        document += " total=\"" + std::to_string(rows.count) + "\" transfer=\"" + std::to_string(transfer) + "\"";
    document += ">" + rows.elements + "</" + section + "></RESULT>";
    // Every reply uses this fixed 32-character name in the zipped result.
    const std::string name = "comment_result_00000000000000000";
    return zipResultReply(name, document);
}

Reply reviewError(const std::string &text)
{
    return Reply{"PHP_ERROR " + text};
}

sqlite3 *reviewDb(State &state)
{
    return storeState(state).store.database();
}

std::string reviewNowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
}

// "a=1&b=x+y" as the ordered names and their decoded values (UTF-8).
bool reviewPairs(const std::string &data, QStringList &names, std::vector<std::string> &values)
{
    for (const QByteArray &piece : QByteArray::fromStdString(data).split('&')) {
        const qsizetype eq = piece.indexOf('=');
        if (eq <= 0)
            return false;
        QByteArray value = piece.mid(eq + 1);
        value.replace('+', ' ');
        names.append(QString::fromLatin1(piece.left(eq)));
        values.push_back(decodeWin1251(QByteArray::fromPercentEncoding(value).toStdString()));
    }
    return true;
}

Reply getComment(const Call &call, State &state)
{
    // Exactly this order and nothing else; the digit limits keep both numbers inside long long for
    // toLongLong.
    static const QRegularExpression form(QStringLiteral("^goods_id=(\\d{1,18})&last_days=(\\d{1,6})$"));
    const QRegularExpressionMatch m = form.match(QString::fromStdString(call.values));
    if (!m.hasMatch())
        return reviewError("Wrong request");
    // "WHERE 1" lets each optional condition be appended with " AND ".
    std::string sql = "SELECT id, store_id, date_time, name, email, mess_text, set_voice, ip FROM store_comment WHERE 1";
    std::vector<std::string> params;
    // goods_id 0 means reviews of any goods.
    if (m.captured(1).toLongLong() > 0) {
        sql += " AND store_id = ?";
        params.push_back(m.captured(1).toStdString());
    }
    if (m.captured(2).toLongLong() > 0) {
        sql += " AND date_time >= ?";
        // The cutoff is now minus D days, in the same text form as date_time, so the text
        // comparison orders by time.
        params.push_back(QDateTime::currentDateTime()
                             .addDays(-m.captured(2).toLongLong())
                             .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                             .toStdString());
    }
    sql += " ORDER BY date_time DESC, id";
    const auto it = state.values.find(kReviewsCutKey);
    // Only non-negative numbers are stored by handleReviewControl; a missing key means no cut.
    const long long cut = it == state.values.end() ? 0 : std::stoll(it->second);
    const ReviewRows rows = reviewSelect(reviewDb(state), sql, params, cut);
    if (!rows.ok)
        return Reply{"SQL_ERROR " + rows.error};
    return reviewListing("COMMENT", rows, cut, true);
}

// As the storefront's script reads the records: explode(";"), then explode("|")
// of each, a missing field read as empty. Nothing in a text can be told from
// a separator, which is why the program never sends one inside a text.
Reply saveComment(const Call &call, State &state)
{
    if (!call.hasSomeData)
        return reviewError("No records");
    const QString data = QString::fromStdString(decodeWin1251(call.someData));
    // The whole batch runs in one transaction; a failed statement rolls back the records before
    // it.
    sqlite3 *db = reviewDb(state);
    reviewExec(db, "BEGIN", {});
    for (const QString &record : data.split(u';')) {
        // Empty pieces, such as after the final ";", are skipped.
        if (record.isEmpty())
            continue;
        QStringList fields = record.split(u'|');
        // Short records are padded to six fields; fields past the sixth are ignored.
        while (fields.size() < 6)
            fields.append(QString());
        // A non-numeric id reads as 0 and is written as "0".
        const std::string id = QString::number(fields[0].trimmed().toLongLong()).toStdString();
        const int mark = fields[1].trimmed().toInt();
        bool ok = true;
        // Any do other than 1 or 2 leaves the review untouched and the record still counts as
        // done.
        if (mark == 2)
            ok = reviewExec(db, "DELETE FROM store_comment WHERE id = ?", {id});
        else if (mark == 1)
            ok = reviewExec(db, "UPDATE store_comment SET name = ?, email = ?, mess_text = ?, set_voice = ? WHERE id = ?",
                            {fields[2].toStdString(), fields[3].toStdString(), fields[4].toStdString(),
                             QString::number(fields[5].trimmed().toInt()).toStdString(), id});
        if (!ok) {
            reviewExec(db, "ROLLBACK", {});
            return Reply{"SQL_ERROR " + std::string(sqlite3_errmsg(db))};
        }
    }
    reviewExec(db, "COMMIT", {});
    return Reply{"QUERY_EXECUTE"};
}

Reply addComment(const Call &call, State &state)
{
    QStringList names;
    std::vector<std::string> values;
    if (!call.hasSomeData || !reviewPairs(call.someData, names, values) ||
        names != QStringList{QStringLiteral("set_voice"), QStringLiteral("name"), QStringLiteral("email"),
                             QStringLiteral("store_id"), QStringLiteral("mess_text")})
        return reviewError("Wrong comment");
    // set_voice must be digits no greater than 5, and store_id digits other than "0".
    if (!isDigitsText(values[0]) || std::stoll(values[0]) > 5 || !isDigitsText(values[3]) || values[3] == "0")
        return reviewError("Wrong comment values");
    sqlite3 *db = reviewDb(state);
    // The new id is one above the highest, or 1 in an empty table; date_time is the moment of the
    // call.
    const bool ok = reviewExec(
        db,
        "INSERT INTO store_comment (id, store_id, date_time, name, email, mess_text, set_voice, ip) "
        "SELECT COALESCE((SELECT MAX(id) FROM store_comment), 0) + 1, ?, ?, ?, ?, ?, ?, '127.0.0.1'",
        {values[3], reviewNowText(), values[1], values[2], values[4], values[0]});
    return ok ? Reply{"QUERY_EXECUTE"} : Reply{"SQL_ERROR " + std::string(sqlite3_errmsg(db))};
}

Reply getCommentBlock(const Call &, State &state)
{
    // Every blocked address, with no cut and no counts.
    const ReviewRows rows =
        reviewSelect(reviewDb(state), "SELECT ip, date_time FROM comment_block ORDER BY date_time DESC, ip", {}, 0);
    if (!rows.ok)
        return Reply{"SQL_ERROR " + rows.error};
    return reviewListing("BLOCKLIST", rows, 0, false);
}

Reply addBlockIp(const Call &call, State &state)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QString address = QString::fromStdString(call.values);
    const QRegularExpressionMatch m = form.match(address);
    if (!m.hasMatch())
        return reviewError("Wrong address");
    // The pattern allows up to three digits, so each part is also checked against 255.
    for (int i = 1; i <= 4; ++i)
        if (m.captured(i).toInt() > 255)
            return reviewError("Wrong address");
    sqlite3 *db = reviewDb(state);
    // The address is inserted only when absent, so repeating it still answers QUERY_EXECUTE and
    // keeps the first date_time.
    const bool ok = reviewExec(db,
                               "INSERT INTO comment_block (ip, date_time) SELECT ?, ? "
                               "WHERE NOT EXISTS (SELECT 1 FROM comment_block WHERE ip = ?)",
                               {address.toStdString(), reviewNowText(), address.toStdString()});
    return ok ? Reply{"QUERY_EXECUTE"} : Reply{"SQL_ERROR " + std::string(sqlite3_errmsg(db))};
}

Reply delCommentBlock(const Call &call, State &state)
{
    if (!call.hasSomeData)
        return reviewError("No addresses");
    sqlite3 *db = reviewDb(state);
    reviewExec(db, "BEGIN", {});
    // Empty pieces, such as after the trailing ";", are skipped; every row with each address is
    // deleted, and the reply is always QUERY_EXECUTE.
    for (const QString &ip : QString::fromStdString(decodeWin1251(call.someData)).split(u';'))
        if (!ip.isEmpty())
            reviewExec(db, "DELETE FROM comment_block WHERE ip = ?", {ip.toStdString()});
    reviewExec(db, "COMMIT", {});
    return Reply{"QUERY_EXECUTE"};
}

} // namespace

void registerReviewCommands(Commands &commands)
{
    commands.add("GET_COMMENT", getComment);
    commands.add("SAVE_COMMENT", saveComment);
    commands.add("ADD_COMMENT", addComment);
    commands.add("GET_COMMENT_BLOCK", getCommentBlock);
    commands.add("ADD_BLOCK_IP", addBlockIp);
    commands.add("DEL_COMMENT_BLOCK", delCommentBlock);
}

bool handleReviewControl(const std::string &what, const std::string &body, State &state)
{
    // Other paths return false so another control handler can take them.
    if (what != "reviews/cut")
        return false;
    bool ok = false;
    // Whitespace is trimmed; a non-number or negative value is refused and the earlier cut
    // remains.
    const long long cut = QByteArray::fromStdString(body).trimmed().toLongLong(&ok);
    if (!ok || cut < 0)
        return false;
    // 0 is stored too and turns the cut off.
    state.values[kReviewsCutKey] = std::to_string(cut);
    return true;
}

} // namespace standin
