#pragma once

// The partners' account log: the local copy `partner_account` of the
// storefront's log, fetched incrementally above the highest id held, and the
// operation that credits, debits or fines a partner's account.

#include "core/base/Money.h"
#include "core/channel/RequestChannel.h"

#include <QSqlDatabase>
#include <QString>

#include <variant>

namespace content::partners {

// The log list, newest first, with the balance before each operation (for a
// payout request the balance itself); key `id`.
QString accountLogSql();
// The highest id held, 0 for an empty log.
qint64 lastAccountId(const QSqlDatabase &db);

inline constexpr char16_t kLogSection[] = u"LOG";
core::channel::Request accountLogRequest(qint64 lastId);
inline constexpr char16_t kAccountMoreQuestion[] =
    u"Не удалось за одно обращение к серверу загрузить всю информацию. Загружать дальше?";

// The operation as typed in its dialog.
struct AccountOperation
{
    QString partnerId; // a whole number; 0 or an unknown id is the storefront's to refuse
    QString amount;    // a typed amount, a sign allowed: "-50", "1000,50", "1 000,50", "1000.50"
    int operate = 0;   // 0 credit, 1 debit, 2 fine
    QString notice;
};
// The operation once both fields read.
struct ReadOperation
{
    qint64 partnerId = 0;
    core::Money amount; // two decimals
    int operate = 0;
    QString notice;
};
// The caption of the field that does not read, for 'Неправильное значение в поле "%s"'.
struct BadField
{
    QString caption;
    QString objectName; // the dialog's edit, so the dialog can put the cursor there
};
// The typed operation read (the amount by core::Money::parseTyped, kept at
// two decimals), else the first field that does not read. The dialog checks
// this before it closes, so nothing typed is lost to a typo.
std::variant<ReadOperation, BadField> readAccountOperation(const AccountOperation &operation);
// "id=…&suma=…&operate=…&notice=…", each value form-encoded; the amount in the
// Russian form without group blanks ("1000,50"), the form the storefront reads.
core::channel::Request accountOperationRequest(const ReadOperation &operation);
QString badFieldMessage(const BadField &field);
// The storefront booked the operation (any other success: no such partner).
bool operationBooked(const QString &answer);

} // namespace content::partners
