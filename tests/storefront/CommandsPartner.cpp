// "/admin/partner.php", the affiliate programme's script, over the store's
// partner, partner_account and partner statistics tables.
//
// SEARCH_PARTNERS        "SomeData.xml": the 19 criteria, form-encoded; a
//                        missing or misformed one is answered "PHP_ERROR"
// GET_ALL_PARTNERS       every partner
//   both answer "ZIP_RESULT" with <PARTNERS total transfer> (newest first)
// SAVE_PARTNER_PARAM     "id|do|mult_proc|mult_click|active|status|last_date|work_regime;"
//                        records read strictly (Russian decimals, dd.MM.yyyy);
//                        do 1 writes the values, do 2 deletes the partner
// SEND_PARTNER_EMAILS    "subject=..&content=..": recorded, no mail sent
// GET_ACCOUNT_LOG        values: the highest id the client holds; the entries
//                        above it in id order, in <LOG total transfer>
// ADD_ACCOUNT_REC        "id=..&suma=..&operate=..&notice=..": booked for a
//                        known partner ("QUERY_EXECUTE", the balance moved),
//                        else "RETURN_VALUE" and "0"
// GET_STAT_COMMON, GET_STAT_PARTNER_TOP, GET_STAT_PARTNER, GET_STAT_PARTNER_DAYS,
// GET_STAT_PARTNER_MONTH  the seeded rows of the period (dates "yyyy.mm.dd",
//                        times "hh:mm"), in <LOG> or <PARTNERS>
//
// Control (POST): /control/partner/cut with a number: the most rows one
// listing reply carries (total still counts them all); 0 or none: no cut.
#include "Commands.h"
#include "StoreModel.h"
#include "ZipMemory.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <sqlite3.h>

#include <string>
#include <vector>

namespace standin {
namespace {

// Key in state.values under which handlePartnerControl stores the row cut as decimal text;
// partnerCut reads it back, and a missing key means no cut.
constexpr const char *kPartnerCutKey = "partner:cut";
// Key in state.values whose text grows by one "subject<TAB>content" line per SEND_PARTNER_EMAILS
// call.
constexpr const char *kPartnerMailKey = "partner:mail";

// Request bytes arrive in windows-1251; decoding them here lets the LIKE filters and stored texts
// compare as Unicode.
QString partnerFrom1251(const std::string &bytes)
{
    QStringDecoder decoder("windows-1251");
    return decoder.decode(QByteArray::fromStdString(bytes));
}

// Stateless encoder, so every call encodes from a fresh state; used only for PHP_ERROR texts.
std::string partnerTo1251(const QString &text)
{
    QStringEncoder encoder("windows-1251", QStringConverter::Flag::Stateless);
    return QByteArray(encoder.encode(text)).toStdString();
}

// "a=1&b=x+y": the pairs decoded; false for a piece without "=".
bool partnerPairs(const std::string &data, QMap<QString, QString> &out, QStringList &order)
{
    // Empty data counts as success with no pairs, so the caller's exact-order check against its
    // name list is what rejects it.
    if (data.empty())
        return true;
    // A value is never split on "=" beyond the first, so "a=b=c" gives name "a" and value "b=c".
    for (const QByteArray &piece : QByteArray::fromStdString(data).split('&')) {
        const qsizetype eq = piece.indexOf('=');
        // eq == 0 rejects a piece with an empty name, eq < 0 one without "="; either fails the
        // whole request.
        if (eq <= 0)
            return false;
        QByteArray value = piece.mid(eq + 1);
        // "+" becomes a space before percent-decoding, so an encoded "%2B" still survives as a
        // literal plus.
        value.replace('+', ' ');
        const QString name = QString::fromLatin1(piece.left(eq));
        // A repeated name keeps only its last value in the map, but order records both
        // occurrences, so callers comparing order against their expected list reject the
        // duplicate.
        out.insert(name, partnerFrom1251(QByteArray::fromPercentEncoding(value).toStdString()));
        order.append(name);
    }
    return true;
}

// Quotes and line breaks are escaped as well because the text is placed inside double-quoted XML
// attributes.
std::string partnerEscape(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\n': out += QStringLiteral("&#10;"); break;
        case '\r': out += QStringLiteral("&#13;"); break;
        default: out += c;
        }
    }
    return out.toStdString();
}

// Runs a statement with text parameters; every row as an element `tag` with
// one attribute per non-NULL column.
struct PartnerRows
{
    // Concatenated "<tag .../>" elements of the rows that fit under the limit.
    std::string elements;
    // Every row the statement returned, including those left out of elements by the limit;
    // listings report it as total.
    long long count = 0;
    // Cleared only when preparing the statement fails; error then holds the SQLite message.
    bool ok = true;
    std::string error;
};
// Rows are counted to the end even past limit, so a listing can say how many exist while carrying
// only the first limit rows. A limit of 0 or less keeps every row.
PartnerRows partnerSelect(sqlite3 *db, const std::string &sql, const std::vector<std::string> &params,
                          const char *tag, long long limit)
{
    PartnerRows rows;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        rows.ok = false;
        rows.error = sqlite3_errmsg(db);
        return rows;
    }
    // Every parameter is bound as text; SQLite's column affinity decides how it compares, and the
    // search builds CAST(... AS REAL) where numeric order matters.
    for (size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(stmt, int(i + 1), params[i].c_str(), int(params[i].size()), SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows.count;
        // Skipped rows still advance count; e.g. with limit 100 and 250 matches, elements holds
        // 100 rows and count ends at 250.
        if (limit > 0 && rows.count > limit)
            continue;
        rows.elements += std::string("<") + tag;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            // A NULL column yields no attribute at all, so a reader cannot tell NULL from a column
            // that was never selected.
            if (sqlite3_column_type(stmt, c) == SQLITE_NULL)
                continue;
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
            rows.elements += std::string(" ") + sqlite3_column_name(stmt, c) + "=\"" +
                             partnerEscape(QString::fromUtf8(text)) + "\"";
        }
        rows.elements += "/>";
    }
    sqlite3_finalize(stmt);
    return rows;
}

// Runs one statement that returns no rows; true only when the single step finishes with
// SQLITE_DONE.
bool partnerExec(sqlite3 *db, const std::string &sql, const std::vector<std::string> &params)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    for (size_t i = 0; i < params.size(); ++i) {
        // The "\x01NULL" marker, as produced by savePartnerParam's valueOrNull, binds SQL NULL
        // instead of text so an empty field clears the column.
        if (params[i] == "\x01NULL")
            sqlite3_bind_null(stmt, int(i + 1));
        else
            sqlite3_bind_text(stmt, int(i + 1), params[i].c_str(), int(params[i].size()), SQLITE_TRANSIENT);
    }
    const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    return ok;
}

// The control handler stores only non-negative whole numbers, so stoll here reads what it wrote; 0
// and a missing key both mean no cut.
long long partnerCut(State &state)
{
    const auto it = state.values.find(kPartnerCutKey);
    return it == state.values.end() ? 0 : std::stoll(it->second);
}

// "ZIP_RESULT", the 32-character name and the document zipped as the storefront sends it.
Reply partnerListing(const char *section, const PartnerRows &rows, long long cut, bool counted)
{
    // transfer is the number of rows actually sent: with cut 100 and 250 rows, total="250"
    // transfer="100"; with no cut both equal the count.
    const long long transfer = cut > 0 && rows.count > cut ? cut : rows.count;
    std::string document = "<RESULT><" + std::string(section);
    // Statistics replies pass counted false and get a bare section element without total and
    // transfer.
    if (counted)
        document += " total=\"" + std::to_string(rows.count) + "\" transfer=\"" + std::to_string(transfer) + "\"";
    document += ">" + rows.elements + "</" + section + "></RESULT>";
    const std::string name = "partner_result_00000000000000000";
    return zipResultReply(name, document);
}

Reply partnerError(const QString &text)
{
    return Reply{"PHP_ERROR " + partnerTo1251(text)};
}

// Every partner command reaches the store's database through this one accessor.
sqlite3 *partnerDb(State &state)
{
    return storeState(state).store.database();
}

const QRegularExpression &wireDateForm()
{
    // Only the form is checked here; storeDate then asks QDate whether the day exists.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})\\.(\\d\\d)\\.(\\d\\d)$"));
    return form;
}

// "yyyy.mm.dd" as the store's "yyyy-mm-dd"; empty when not in that form.
QString storeDate(const QString &wire)
{
    const QRegularExpressionMatch m = wireDateForm().match(wire);
    if (!m.hasMatch())
        return {};
    // A month 13 matches the pattern but makes an invalid QDate, so the text comes back empty and
    // callers treat it as a wrong value.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

Reply searchPartners(const Call &call, State &state, bool all)
{
    // The column list is fixed, so each PARTNER element carries at most these attributes, with
    // NULL columns omitted by partnerSelect.
    std::string sql = "SELECT id, login, pass, name, email, site, site_descr, town, phones, reg_date, last_date, "
                      "mult_proc, mult_click, active, charset, account, status, work_regime FROM partner";
    std::vector<std::string> params;
    if (!all) {
        // The request must name exactly these 19 criteria in exactly this order; a missing, extra,
        // repeated or reordered name is answered with the same error.
        static const QStringList names{
            QStringLiteral("id"), QStringLiteral("login"), QStringLiteral("name"), QStringLiteral("email"),
            QStringLiteral("site"), QStringLiteral("town"), QStringLiteral("active"), QStringLiteral("work_regime"),
            QStringLiteral("status"), QStringLiteral("mult_proc_oper"), QStringLiteral("mult_click_oper"),
            QStringLiteral("mult_proc_value"), QStringLiteral("mult_click_value"), QStringLiteral("account_oper"),
            QStringLiteral("account_value"), QStringLiteral("reg_date_oper"), QStringLiteral("reg_date_value"),
            QStringLiteral("last_date_oper"), QStringLiteral("last_date_value")};
        QMap<QString, QString> pairs;
        QStringList order;
        if (!call.hasSomeData || !partnerPairs(call.someData, pairs, order) || order != names)
            return partnerError(QStringLiteral("Wrong search criteria"));
        QStringList where;
        // An empty id means no filter on id; any other text is bound as is.
        if (!pairs[QStringLiteral("id")].isEmpty()) {
            where.append(QStringLiteral("id = ?"));
            params.push_back(pairs[QStringLiteral("id")].toStdString());
        }
        for (const char *text : {"login", "name", "email", "site", "town"}) {
            const QString value = pairs[QString::fromLatin1(text)];
            if (!value.isEmpty()) {
                where.append(QString::fromLatin1(text) + QStringLiteral(" LIKE ?"));
                // Text criteria match anywhere in the column: "ann" becomes "%ann%".
                params.push_back(QString(QStringLiteral("%") + value + QStringLiteral("%")).toStdString());
            }
        }
        for (const char *choice : {"active", "work_regime", "status"}) {
            bool ok = false;
            // These three must be whole numbers, so an empty value is an error; a negative number
            // means "any" and adds no condition.
            const int value = pairs[QString::fromLatin1(choice)].toInt(&ok);
            if (!ok)
                return partnerError(QStringLiteral("Wrong %1").arg(QString::fromLatin1(choice)));
            if (value >= 0) {
                where.append(QString::fromLatin1(choice) + QStringLiteral(" = ?"));
                params.push_back(std::to_string(value));
            }
        }
        // The empty operator stands for "no condition" on that column.
        static const QStringList opers{QString(), QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"),
                                       QStringLiteral("<>")};
        static const QRegularExpression number(QStringLiteral("^-?\\d+(,\\d+)?$"));
        for (const char *column : {"mult_proc", "mult_click", "account"}) {
            const QString oper = pairs[QString::fromLatin1(column) + QStringLiteral("_oper")];
            const QString value = pairs[QString::fromLatin1(column) + QStringLiteral("_value")];
            // The value must have the number form even when the operator is empty and the
            // criterion is not applied.
            if (!opers.contains(oper) || !number.match(value).hasMatch())
                return partnerError(QStringLiteral("Wrong %1").arg(QString::fromLatin1(column)));
            if (!oper.isEmpty()) {
                where.append(QStringLiteral("CAST(%1 AS REAL) %2 ?").arg(QString::fromLatin1(column), oper));
                // The Russian decimal comma becomes a dot for SQLite: "-1,5" is bound as "-1.5"
                // and compared against the column cast to REAL.
                params.push_back(QString(value).replace(u',', u'.').toStdString());
            }
        }
        for (const char *column : {"reg_date", "last_date"}) {
            const QString oper = pairs[QString::fromLatin1(column) + QStringLiteral("_oper")];
            const QString date = storeDate(pairs[QString::fromLatin1(column) + QStringLiteral("_value")]);
            // As with numbers, the date must be valid even when its operator is empty.
            if (!opers.contains(oper) || date.isEmpty())
                return partnerError(QStringLiteral("Wrong %1").arg(QString::fromLatin1(column)));
            if (!oper.isEmpty()) {
                where.append(QStringLiteral("%1 %2 ?").arg(QString::fromLatin1(column), oper));
                params.push_back(date.toStdString());
            }
        }
        if (!where.isEmpty())
            sql += " WHERE " + where.join(QStringLiteral(" AND ")).toStdString();
    }
    // Newest registration first; id breaks ties so the order is stable between calls.
    sql += " ORDER BY reg_date DESC, id";
    // The cut limits the elements, while rows.count still counts every match for the total
    // attribute.
    const PartnerRows rows = partnerSelect(partnerDb(state), sql, params, "PARTNER", partnerCut(state));
    if (!rows.ok)
        return Reply{"SQL_ERROR " + rows.error};
    return partnerListing("PARTNERS", rows, partnerCut(state), true);
}

Reply savePartnerParam(const Call &call, State &state)
{
    // One record per match: id, do (1 write, 2 delete), mult_proc and mult_click with an optional
    // comma decimal, active 0..1, status 0..3, last_date dd.MM.yyyy, work_regime 0..2, each
    // optional value empty when absent, ending with ";".
    static const QRegularExpression record(QStringLiteral(
        "(\\d+)\\|([12])\\|(-?\\d+(?:,\\d+)?)?\\|(-?\\d+(?:,\\d+)?)?\\|([01])?\\|([0-3])?\\|(\\d\\d\\.\\d\\d\\.\\d{4})?\\|([0-2])?;"));
    const QString data = partnerFrom1251(call.someData);
    if (!call.hasSomeData || data.isEmpty())
        return partnerError(QStringLiteral("No records"));
    struct Change
    {
        QStringList fields;
    };
    std::vector<Change> changes;
    qsizetype at = 0;
    // Each record has to start exactly where the previous one ended, so stray text anywhere
    // rejects the whole batch; the error gives that character offset.
    while (at < data.size()) {
        const QRegularExpressionMatch m =
            record.match(data, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            return partnerError(QStringLiteral("Wrong record at %1").arg(at));
        // Group 0, the whole record, is dropped, leaving fields[0] as id and fields[1] as do.
        changes.push_back({m.capturedTexts().mid(1)});
        at = m.capturedEnd();
    }
    // Every record is parsed before BEGIN, so a malformed batch changes nothing in the database.
    sqlite3 *db = partnerDb(state);
    partnerExec(db, "BEGIN", {});
    for (const Change &c : changes) {
        const std::string id = c.fields[0].toStdString();
        // do 2 only deletes; the other fields of that record are ignored.
        if (c.fields[1] == QStringLiteral("2")) {
            partnerExec(db, "DELETE FROM partner WHERE id = ?", {id});
            continue;
        }
        // Empty fields become the NULL marker that partnerExec binds as SQL NULL.
        const auto valueOrNull = [](const QString &text) {
            return text.isEmpty() ? std::string("\x01NULL") : text.toStdString();
        };
        QString date;
        if (!c.fields[6].isEmpty())
            date = QDate::fromString(c.fields[6], QStringLiteral("dd.MM.yyyy")).toString(QStringLiteral("yyyy-MM-dd"));
        // An id with no row updates nothing and still succeeds; only a statement failure rolls
        // back every earlier change of the batch.
        if (!partnerExec(db,
                         "UPDATE partner SET mult_proc = ?, mult_click = ?, active = ?, status = ?, last_date = ?, "
                         "work_regime = ? WHERE id = ?",
                         {valueOrNull(QString(c.fields[2]).replace(u',', u'.')),
                          valueOrNull(QString(c.fields[3]).replace(u',', u'.')), valueOrNull(c.fields[4]),
                          valueOrNull(c.fields[5]), valueOrNull(date), valueOrNull(c.fields[7]), id})) {
            partnerExec(db, "ROLLBACK", {});
            return Reply{"SQL_ERROR " + std::string(sqlite3_errmsg(db))};
        }
    }
    partnerExec(db, "COMMIT", {});
    return Reply{"QUERY_EXECUTE"};
}

Reply sendPartnerEmails(const Call &call, State &state)
{
    QMap<QString, QString> pairs;
    QStringList order;
    // Exactly "subject" then "content"; both values are decoded from windows-1251 by partnerPairs.
    if (!call.hasSomeData || !partnerPairs(call.someData, pairs, order) ||
        order != QStringList{QStringLiteral("subject"), QStringLiteral("content")})
        return partnerError(QStringLiteral("Wrong message"));
    const QString line = pairs[QStringLiteral("subject")] + QStringLiteral("\t") + pairs[QStringLiteral("content")];
    // Appends to the mail log in state; nothing is sent, and each call adds one line.
    state.values[kPartnerMailKey] += line.toStdString() + "\n";
    return Reply{"QUERY_EXECUTE"};
}

Reply accountLog(const Call &call, State &state)
{
    // Digits only, so an empty value is rejected; "0" asks for the whole log.
    static const QRegularExpression whole(QStringLiteral("^\\d+$"));
    const QString last = QString::fromStdString(call.values);
    if (!whole.match(last).hasMatch())
        return partnerError(QStringLiteral("Wrong last id"));
    // LEFT JOIN keeps entries of partners that no longer exist; they simply lack login and name
    // attributes.
    const PartnerRows rows = partnerSelect(
        partnerDb(state),
        "SELECT a.id, a.partner_id, a.date_time, a.operate, a.suma, a.account, a.notice, p.login, p.name "
        "FROM partner_account a LEFT JOIN partner p ON p.id = a.partner_id WHERE a.id > ? ORDER BY a.id",
        {last.toStdString()}, "REC", partnerCut(state));
    if (!rows.ok)
        return Reply{"SQL_ERROR " + rows.error};
    return partnerListing("LOG", rows, partnerCut(state), true);
}

Reply addAccountRec(const Call &call, State &state)
{
    QMap<QString, QString> pairs;
    QStringList order;
    // The four names must come in exactly this order.
    if (!call.hasSomeData || !partnerPairs(call.someData, pairs, order) ||
        order != QStringList{QStringLiteral("id"), QStringLiteral("suma"), QStringLiteral("operate"),
                             QStringLiteral("notice")})
        return partnerError(QStringLiteral("Wrong operation"));
    // A sign is allowed; the decimal part uses a comma, as in "12,5".
    static const QRegularExpression amountForm(QStringLiteral("^[+-]?\\d+(,\\d+)?$"));
    const QString amountText = pairs[QStringLiteral("suma")];
    bool idOk = false, operOk = false;
    const long long id = pairs[QStringLiteral("id")].toLongLong(&idOk);
    const int operate = pairs[QStringLiteral("operate")].toInt(&operOk);
    // operate 0 is a credit, 1 and 2 take from the balance, as the sign flip below shows.
    if (!idOk || !operOk || operate < 0 || operate > 2 || !amountForm.match(amountText).hasMatch())
        return partnerError(QStringLiteral("Wrong operation values"));
    sqlite3 *db = partnerDb(state);
    const PartnerRows partner =
        partnerSelect(db, "SELECT account FROM partner WHERE id = ?", {std::to_string(id)}, "P", 0);
    // An unknown partner is not an error: the reply is "RETURN_VALUE" with 0 and nothing is
    // booked.
    if (partner.count == 0)
        return Reply{"RETURN_VALUE\r\n0"};
    double amount = QString(amountText).replace(u',', u'.').toDouble();
    // Only positive amounts flip, so "12,5" with operate 1 books -12.50, while an explicit "-3"
    // keeps its sign for any operate.
    if (operate > 0 && amount > 0)
        amount = -amount; // debits and fines take from the balance
    // Two decimals: the same text moves the balance and is logged as suma.
    const std::string suma = QString::number(amount, 'f', 2).toStdString();
    const std::string now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
    partnerExec(db, "BEGIN", {});
    // The balance is moved first so the INSERT, selecting account from partner, records the
    // balance after this operation; a NULL balance counts as 0.
    const bool ok =
        partnerExec(db, "UPDATE partner SET account = ROUND(COALESCE(CAST(account AS REAL), 0) + ?, 2) WHERE id = ?",
                    {suma, std::to_string(id)}) &&
        partnerExec(db,
                    "INSERT INTO partner_account (id, partner_id, date_time, operate, suma, account, notice) "
                    "SELECT COALESCE((SELECT MAX(id) FROM partner_account), 0) + 1, id, ?, ?, ?, account, ? "
                    "FROM partner WHERE id = ?",
                    {now, std::to_string(operate), suma, pairs[QStringLiteral("notice")].toStdString(),
                     std::to_string(id)});
    // A failure in either statement rolls back both, so balance and log never disagree.
    partnerExec(db, ok ? "COMMIT" : "ROLLBACK", {});
    return ok ? Reply{"QUERY_EXECUTE"} : Reply{"SQL_ERROR " + std::string(sqlite3_errmsg(db))};
}

// The pairs of a statistics request in exactly this order, dates and times checked.
bool statPairs(const Call &call, const QStringList &names, QMap<QString, QString> &pairs)
{
    QStringList order;
    // Like the other commands, names must match exactly and in order; statPairs then checks the
    // values by name suffix.
    if (!call.hasSomeData || !partnerPairs(call.someData, pairs, order) || order != names)
        return false;
    static const QRegularExpression timeForm(QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d$"));
    for (const QString &name : names) {
        // Any name ending in "_date", including to_date, must be a valid "yyyy.mm.dd".
        if (name.endsWith(QStringLiteral("_date")) && storeDate(pairs[name]).isEmpty())
            return false;
        // Times run 00:00 through 23:59.
        if (name.endsWith(QStringLiteral("_time")) && !timeForm.match(pairs[name]).hasMatch())
            return false;
        if (name == QStringLiteral("part_filter") && pairs[name] != QStringLiteral("0") &&
            pairs[name] != QStringLiteral("1"))
            return false;
    }
    return true;
}

// " AND partner_id IN (...)" for the typed ids (numbers only), or nothing.
std::string partFilter(const QMap<QString, QString> &pairs)
{
    // Only part_filter "1" restricts partners; statPairs has already limited it to "0" or "1".
    if (pairs[QStringLiteral("part_filter")] != QStringLiteral("1"))
        return {};
    QStringList ids;
    for (const QString &piece : pairs[QStringLiteral("part_ids")].split(u',')) {
        bool ok = false;
        // Pieces that are not whole numbers are dropped: "3, x,5" gives "3,5". Rebuilding each id
        // with QString::number puts only digits into the SQL text.
        const long long id = piece.trimmed().toLongLong(&ok);
        if (ok)
            ids.append(QString::number(id));
    }
    // With no usable id the condition is "IN (NULL)", which no row satisfies, so a filter with no
    // valid ids returns nothing.
    return " AND partner_id IN (" + (ids.isEmpty() ? std::string("NULL") : ids.join(u',').toStdString()) + ")";
}

Reply statCommon(const Call &call, State &state)
{
    QMap<QString, QString> p;
    if (!statPairs(call, {QStringLiteral("start_date"), QStringLiteral("end_date")}, p))
        return partnerError(QStringLiteral("Wrong period"));
    // isday is compared as "yyyy-mm-dd" text, so BETWEEN includes both ends of the period.
    const PartnerRows rows =
        partnerSelect(partnerDb(state), "SELECT * FROM partner_stat_common WHERE isday BETWEEN ? AND ? ORDER BY isday",
                      {storeDate(p[QStringLiteral("start_date")]).toStdString(),
                       storeDate(p[QStringLiteral("end_date")]).toStdString()},
                      "DAY", 0);
    // No cut and no counts for this listing.
    return partnerListing("LOG", rows, 0, false);
}

Reply statTop(const Call &call, State &state)
{
    QMap<QString, QString> p;
    if (!statPairs(call, {QStringLiteral("sort_type"), QStringLiteral("how"), QStringLiteral("to_date")}, p))
        return partnerError(QStringLiteral("Wrong rating"));
    static const QStringList hows{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"),
                                  QStringLiteral("100"), QStringLiteral("1000")};
    bool ok = false;
    const int sort = p[QStringLiteral("sort_type")].toInt(&ok);
    // sort_type must be 0..4 and how one of the listed row counts.
    if (!ok || sort < 0 || sort > 4 || !hows.contains(p[QStringLiteral("how")]))
        return partnerError(QStringLiteral("Wrong rating"));
    // how goes into LIMIT, so the reply holds at most that many rows in top order.
    const PartnerRows rows = partnerSelect(partnerDb(state), "SELECT * FROM partner_stat_top ORDER BY top LIMIT ?",
                                           {p[QStringLiteral("how")].toStdString()}, "TOP", 0);
    return partnerListing("PARTNERS", rows, 0, false);
}

Reply statPeriod(const Call &call, State &state, const char *table, const char *dateColumn, bool withTimes)
{
    // GET_STAT_PARTNER expects start_date, end_date, start_time, end_time, part_filter, part_ids;
    // the day and month tables take the same without the two times.
    QStringList names{QStringLiteral("start_date"), QStringLiteral("end_date")};
    if (withTimes)
        names << QStringLiteral("start_time") << QStringLiteral("end_time");
    names << QStringLiteral("part_filter") << QStringLiteral("part_ids");
    QMap<QString, QString> p;
    if (!statPairs(call, names, p))
        return partnerError(QStringLiteral("Wrong statistics request"));
    std::string start = storeDate(p[QStringLiteral("start_date")]).toStdString();
    std::string end = storeDate(p[QStringLiteral("end_date")]).toStdString();
    if (withTimes) {
        // Seconds widen the range to whole minutes: start "hh:mm:00", end "hh:mm:59".
        start += " " + p[QStringLiteral("start_time")].toStdString() + ":00";
        end += " " + p[QStringLiteral("end_time")].toStdString() + ":59";
    } else {
        // The start stays a bare date, which sorts before any time of that day, and the end gains
        // " 23:59:59", so both days are covered entirely.
        end += " 23:59:59";
    }
    // table and dateColumn come only from the registrations below, never from the request.
    const std::string sql = std::string("SELECT * FROM ") + table + " WHERE " + dateColumn + " BETWEEN ? AND ?" +
                            partFilter(p) + " ORDER BY " + dateColumn + " DESC";
    const PartnerRows rows = partnerSelect(partnerDb(state), sql, {start, end}, "ROW", partnerCut(state));
    if (!rows.ok)
        return Reply{"SQL_ERROR " + rows.error};
    return partnerListing("LOG", rows, partnerCut(state), true);
}

} // namespace

void registerPartnerCommands(Commands &commands)
{
    // Both names share one function; GET_ALL_PARTNERS skips every criterion and reads no request
    // data.
    commands.add("SEARCH_PARTNERS", [](const Call &c, State &s) { return searchPartners(c, s, false); });
    commands.add("GET_ALL_PARTNERS", [](const Call &c, State &s) { return searchPartners(c, s, true); });
    commands.add("SAVE_PARTNER_PARAM", savePartnerParam);
    commands.add("SEND_PARTNER_EMAILS", sendPartnerEmails);
    commands.add("GET_ACCOUNT_LOG", accountLog);
    commands.add("ADD_ACCOUNT_REC", addAccountRec);
    commands.add("GET_STAT_COMMON", statCommon);
    commands.add("GET_STAT_PARTNER_TOP", statTop);
    // The three period statistics differ only in table, date column and whether times are sent.
    commands.add("GET_STAT_PARTNER",
                 [](const Call &c, State &s) { return statPeriod(c, s, "partner_stat", "date_time", true); });
    commands.add("GET_STAT_PARTNER_DAYS",
                 [](const Call &c, State &s) { return statPeriod(c, s, "partner_stat_days", "isday", false); });
    commands.add("GET_STAT_PARTNER_MONTH",
                 [](const Call &c, State &s) { return statPeriod(c, s, "partner_stat_month", "ismonth", false); });
}

bool handlePartnerControl(const std::string &what, const std::string &body, State &state)
{
    // Returns false for other paths so another control handler can take them.
    if (what != "partner/cut")
        return false;
    bool ok = false;
    // Surrounding whitespace is trimmed; a non-number or negative value is refused and the
    // previous cut stays.
    const long long cut = QByteArray::fromStdString(body).trimmed().toLongLong(&ok);
    if (!ok || cut < 0)
        return false;
    // 0 is stored too and turns the cut off.
    state.values[kPartnerCutKey] = std::to_string(cut);
    return true;
}

} // namespace standin
