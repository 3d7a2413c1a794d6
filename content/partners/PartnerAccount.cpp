/*
 * Keeps the partners' account log in step with the storefront and books new operations on it.
 * lastAccountId feeds accountLogRequest, which asks for the log above that id. A typed operation
 * goes through readAccountOperation, and only its ReadOperation branch reaches
 * accountOperationRequest. operationBooked then reads the storefront's answer to that request.
 */
#include "content/partners/PartnerAccount.h"

#include "content/partners/PartnerCatalog.h"
#include "core/base/SharedRoutines.h"
#include "core/sql/Sql.h"

#include <QRegularExpression>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace content::partners {

QString accountLogSql()
{
    // A payout request has not moved the balance yet: its "before" is the balance itself.
    return u"SELECT partner_account.*, CASE WHEN operate = 3 THEN account ELSE account-suma END AS account_before "
           u"FROM partner_account ORDER BY date_time DESC"_s;
}

qint64 lastAccountId(const QSqlDatabase &db)
{
    // MAX over an empty table still gives one row holding NULL, which toLongLong turns into 0.
    QSqlQuery query = core::db::runSql(db, u"SELECT MAX(id) AS last_id FROM partner_account"_s);
    return query.next() ? query.value(0).toLongLong() : 0;
}

core::channel::Request accountLogRequest(qint64 lastId)
{
    core::channel::Request request = partnerRequest(u"GET_ACCOUNT_LOG"_s);
    request.fields.values = QString::number(lastId);
    return request;
}

std::variant<ReadOperation, BadField> readAccountOperation(const AccountOperation &op)
{
    static const QRegularExpression wholeNumber(u"^\\d+$"_s);
    const QString id = op.partnerId.trimmed();
    bool ok = false;
    const qint64 number = id.toLongLong(&ok);
    // The pattern rejects a sign or inner blanks that toLongLong alone would take, such as "+5";
    // ok rejects digit runs too long for qint64.
    if (!wholeNumber.match(id).hasMatch() || !ok)
        return BadField{u"ID партнера"_s, u"EPartnerId"_s};
    const std::optional<core::Money> amount = core::Money::parseTyped(op.amount);
    // The id is checked first, so when both fields are bad the id is the one reported.
    if (!amount)
        return BadField{u"Сумма"_s, u"ESuma"_s};
    return ReadOperation{number, amount->roundedToCents(), op.operate, op.notice};
}

core::channel::Request accountOperationRequest(const ReadOperation &op)
{
    // The storefront reads the amount as it stands: a group blank ("1 000,50")
    // would cut it short there, so the amount goes out in one form.
    const QString pairs = u"id="_s + QString::number(op.partnerId) + u"&suma="_s
                          + core::UrlEncode(op.amount.toLocaleText(2)) + u"&operate="_s + QString::number(op.operate)
                          + u"&notice="_s + core::UrlEncode(op.notice);
    return partnerRequest(u"ADD_ACCOUNT_REC"_s, pairs);
}

QString badFieldMessage(const BadField &field)
{
    return u"Неправильное значение в поле \"%1\""_s.arg(field.caption);
}

bool operationBooked(const QString &answer)
{
    return answer == u"QUERY_EXECUTE"_s;
}

} // namespace content::partners
