#pragma once

// The partners' account log: the local copy `partner_account` of the
// storefront's log, fetched incrementally above the highest id held, and the
// operation that credits, debits or fines a partner's account.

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
void clearAccountLog(const QSqlDatabase &db);

inline constexpr char16_t kLogSection[] = u"LOG";
core::channel::Request accountLogRequest(qint64 lastId);
inline constexpr char16_t kAccountMoreQuestion[] =
    u"Не удалось за одно обращение к серверу загрузить всю информацию. Загружать дальше?";

// The operation as typed in its dialog.
struct AccountOperation
{
    QString partnerId; // a whole number of 1 or more
    QString amount;    // a number in the Russian form, a sign allowed: "-50", "1000,50"
    int operate = 0;   // 0 credit, 1 debit, 2 fine
    QString notice;
};
// The caption of the field that does not read, for 'Неправильное значение в поле "%s"'.
struct BadField
{
    QString caption;
};
// The request when both fields read ("id=…&suma=…&operate=…&notice=…", each
// value form-encoded and sent as typed), else the field that does not.
std::variant<core::channel::Request, BadField> accountOperationRequest(const AccountOperation &operation);
QString badFieldMessage(const BadField &field);
// The storefront booked the operation (any other success: no such partner).
bool operationBooked(const QString &answer);

} // namespace content::partners
