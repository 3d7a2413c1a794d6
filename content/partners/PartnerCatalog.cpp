/*
 * Builds the requests sent to the partner script and keeps the change marks of the local `partner`
 * table. A search or a full fetch goes out through partnerRequest. Edits mark rows with `do` 1
 * (applyPartnerParams) or 2 (markPartnersRemoved). partnerChangeRecords turns the marked rows into
 * the text of saveChangesRequest, and settlePartnerChanges clears the marks once that send
 * succeeds. Id lists are written in chunks by forIdChunks, each batch inside one transaction.
 */
#include "content/partners/PartnerCatalog.h"

#include "core/base/ListRecords.h"
#include "core/base/SharedRoutines.h"
#include "core/sql/SchemaSql.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace content::partners {

namespace {

// The change mark's column: "do" is an SQL keyword, so it is always quoted.
QString doColumn()
{
    return core::db::quoteIdentifier(u"do");
}

} // namespace

// Every command of this catalogue and of the account log is built here, so the script path and the
// data file type are set in one place.
core::channel::Request partnerRequest(const QString &command, const QString &stringData)
{
    core::channel::Request request;
    request.scriptPath = QString::fromUtf16(kPartnerScript);
    request.fields.command = command;
    request.fields.stringData = stringData;
    request.fields.dataFileType = u"application/msword"_s;
    return request;
}

QString partnersSql()
{
    return u"SELECT * FROM partner ORDER BY reg_date DESC"_s;
}

QStringList searchComparisons()
{
    // searchPairs sends the chosen entry as it stands, so the empty first one sends an empty
    // comparison.
    return {QString(), u"="_s, u"<"_s, u">"_s, u"<>"_s};
}

PartnerSearch resetSearch(const QDate &today)
{
    // Only the dates change; the other fields keep PartnerSearch's defaults, -1 for the lists and
    // "0,00" for the values.
    PartnerSearch search;
    search.regDate = today;
    search.lastDate = today;
    return search;
}

QString searchPairs(const PartnerSearch &s)
{
    // Dots here, unlike the "yyyy-MM-dd" that applyPartnerParams stores.
    const auto date = [](const QDate &d) { return d.toString(u"yyyy.MM.dd"_s); };
    // Every criterion is sent, empty or not, in this fixed order; an unchosen list goes as -1,
    // e.g. "active=-1".
    const QList<std::pair<const char16_t *, QString>> pairs{
        {u"id", s.id},
        {u"login", s.login},
        {u"name", s.name},
        {u"email", s.email},
        {u"site", s.site},
        {u"town", s.town},
        {u"active", QString::number(s.active)},
        {u"work_regime", QString::number(s.workRegime)},
        {u"status", QString::number(s.status)},
        {u"mult_proc_oper", s.multProcOper},
        {u"mult_click_oper", s.multClickOper},
        {u"mult_proc_value", s.multProcValue},
        {u"mult_click_value", s.multClickValue},
        {u"account_oper", s.accountOper},
        {u"account_value", s.accountValue},
        {u"reg_date_oper", s.regDateOper},
        {u"reg_date_value", date(s.regDate)},
        {u"last_date_oper", s.lastDateOper},
        {u"last_date_value", date(s.lastDate)},
    };
    QStringList joined;
    for (const auto &[name, value] : pairs)
        joined.append(QString::fromUtf16(name) + u'=' + core::UrlEncode(value));
    return joined.join(u'&');
}

core::channel::Request searchRequest(const PartnerSearch &search)
{
    return partnerRequest(u"SEARCH_PARTNERS"_s, searchPairs(search));
}

core::channel::Request allPartnersRequest()
{
    return partnerRequest(u"GET_ALL_PARTNERS"_s);
}

QString partnersCutWarning(qint64 total, qint64 transfer)
{
    return u"Найдено партнеров по вашему запросу: %1. Удалось загрузить: %2. Рекомендуем уточнить поисковый запрос."_s
        .arg(total)
        .arg(transfer);
}

bool hasMarkedPartners(const QSqlDatabase &db)
{
    // `do` > 0 covers both 1 and 2; a 0 or NULL mark does not match.
    QSqlQuery query = core::db::runSql(db, u"SELECT 1 FROM partner WHERE %1 > 0 LIMIT 1"_s.arg(doColumn()));
    return query.next();
}

namespace {

// The ids bound as one list: "id IN (?, ?, ...)" in chunks SQLite accepts.
template <typename Work>
void forIdChunks(const QList<qint64> &ids, Work work)
{
    constexpr qsizetype kChunk = 500;
    // With 1200 ids this runs three statements of 500, 500 and 200 ids; an empty list runs none.
    for (qsizetype from = 0; from < ids.size(); from += kChunk) {
        const QList<qint64> chunk = ids.mid(from, kChunk);
        QStringList marks(chunk.size(), u"?"_s);
        QVariantList values;
        for (const qint64 id : chunk)
            values.append(id);
        work(marks.join(u", "_s), values);
    }
}

} // namespace

void applyPartnerParams(const QSqlDatabase &db, const QList<qint64> &ids, const PartnerParams &p)
{
    // Returning before the transaction leaves an empty call without any statement.
    if (ids.isEmpty())
        return;
    // The mark is always written, so a call with no parameter set still marks the partners
    // changed; it also turns a removal mark 2 back into 1.
    QString assignments = doColumn() + u" = 1"_s;
    QVariantList values;
    if (p.multProc) {
        assignments += u", mult_proc = ?"_s;
        values.append(p.multProc->toStorage(2));
    }
    if (p.multClick) {
        assignments += u", mult_click = ?"_s;
        values.append(p.multClick->toStorage(2));
    }
    if (p.active) {
        assignments += u", active = ?"_s;
        values.append(*p.active);
    }
    if (p.status) {
        assignments += u", status = ?"_s;
        values.append(*p.status);
    }
    if (p.workRegime) {
        assignments += u", work_regime = ?"_s;
        values.append(*p.workRegime);
    }
    if (p.lastDate) {
        assignments += u", last_date = ?"_s;
        // Stored as "yyyy-MM-dd", the form dateText reads back.
        values.append(p.lastDate->toString(u"yyyy-MM-dd"_s));
    }
    core::db::Transaction transaction(db);
    forIdChunks(ids, [&](const QString &marks, const QVariantList &idValues) {
        // The set values come before the ids because the SET placeholders precede the IN list; the
        // same values are bound for each chunk.
        core::db::runSql(db, u"UPDATE partner SET %1 WHERE id IN (%2)"_s.arg(assignments, marks), values + idValues);
    });
    transaction.commit();
}

void markPartnersRemoved(const QSqlDatabase &db, const QList<qint64> &ids)
{
    core::db::Transaction transaction(db);
    forIdChunks(ids, [&](const QString &marks, const QVariantList &idValues) {
        // A removal overwrites a change mark 1; the parameters already written stay in the row
        // until settlePartnerChanges deletes it.
        core::db::runSql(db, u"UPDATE partner SET %1 = 2 WHERE id IN (%2)"_s.arg(doColumn(), marks), idValues);
    });
    transaction.commit();
}

namespace {

QString integerText(const QVariant &value)
{
    // A NULL or empty column becomes empty text rather than "0".
    return value.isNull() || value.toString().isEmpty() ? QString() : QString::number(value.toLongLong());
}

QString coefficientText(const QVariant &value)
{
    if (value.isNull() || value.toString().isEmpty())
        return {};
    return core::Money::fromStorage(value.toDouble(), 2).toShortLocaleText();
}

QString dateText(const QVariant &value)
{
    // The first ten characters are read so a stored value with a time part still parses; anything
    // not in "yyyy-MM-dd" gives empty text.
    const QDate date = QDate::fromString(value.toString().left(10), u"yyyy-MM-dd"_s);
    return date.isValid() ? date.toString(u"dd.MM.yyyy"_s) : QString();
}

} // namespace

QString partnerChangeRecords(const QSqlDatabase &db)
{
    // Rows come in id order and `do` is the second column, matching the record's "Изменение"
    // field.
    QSqlQuery query = core::db::runSql(
        db, u"SELECT id, %1, mult_proc, mult_click, active, status, last_date, work_regime FROM partner "
            u"WHERE %1 > 0 ORDER BY id"_s.arg(doColumn()));
    QString records;
    while (query.next()) {
        records += core::listRecord({{u"ID"_s, integerText(query.value(0))},
                                     {u"Изменение"_s, integerText(query.value(1))},
                                     {u"mult_proc"_s, coefficientText(query.value(2))},
                                     {u"mult_click"_s, coefficientText(query.value(3))},
                                     {u"active"_s, integerText(query.value(4))},
                                     {u"status"_s, integerText(query.value(5))},
                                     {u"last_date"_s, dateText(query.value(6))},
                                     {u"work_regime"_s, integerText(query.value(7))}});
    }
    return records;
}

core::channel::Request saveChangesRequest(const QString &records)
{
    return partnerRequest(u"SAVE_PARTNER_PARAM"_s, records);
}

void settlePartnerChanges(const QSqlDatabase &db)
{
    // Deleting the removed rows and unmarking the changed ones commit together; the two sets are
    // disjoint, so their order does not matter.
    core::db::Transaction transaction(db);
    core::db::runSql(db, u"DELETE FROM partner WHERE %1 = 2"_s.arg(doColumn()));
    core::db::runSql(db, u"UPDATE partner SET %1 = 0 WHERE %1 = 1"_s.arg(doColumn()));
    transaction.commit();
}

core::channel::Request mailingRequest(const QString &subject, const QString &text)
{
    // Only the two values are encoded; the names "subject" and "content" go as they are.
    return partnerRequest(u"SEND_PARTNER_EMAILS"_s, u"subject="_s + core::UrlEncode(subject) + u"&content="_s + core::UrlEncode(text));
}

std::optional<PartnerDetails> readPartnerDetails(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery query =
        core::db::runSql(db, u"SELECT email, site, site_descr, town, phones FROM partner WHERE id = ?"_s, {id});
    // An unknown id gives nullopt.
    if (!query.next())
        return std::nullopt;
    return PartnerDetails{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                          query.value(3).toString(), query.value(4).toString()};
}

} // namespace content::partners
