/*
 * Builds the search string by listing every criterion as a name plus an already-encoded value in a
 * fixed array, then joining them. Every pair is sent even when its value is empty.
 */
#include "orders/customers/CustomerCriteria.h"

#include "core/base/SharedRoutines.h"

using namespace Qt::StringLiterals;

namespace orders::customers {
namespace {

// The storefront reads the dates in this one form, whatever the machine's
// locale (points between, four-digit year first).
QString criteriaDate(const QDate &date)
{
    return date.isValid() ? date.toString(u"yyyy.MM.dd"_s) : QString();
}

} // namespace

QString criteriaString(const CustomerCriteria &c)
{
    using core::UrlEncode;
    // The array order is the order on the wire. The integer fields skip encoding because
    // QString::number yields only digits and a minus sign.
    const std::pair<QString, QString> pairs[] = {
        {u"login"_s, UrlEncode(c.login)},
        {u"email"_s, UrlEncode(c.email)},
        {u"id"_s, UrlEncode(c.id)},
        {u"proc_oper"_s, UrlEncode(c.procOper)},
        {u"suma_oper"_s, UrlEncode(c.sumaOper)},
        {u"proc_value"_s, UrlEncode(c.procValue)},
        {u"suma_value"_s, UrlEncode(c.sumaValue)},
        {u"category_id"_s, QString::number(c.categoryId)},
        {u"orders_suma_oper"_s, UrlEncode(c.ordersSumaOper)},
        {u"orders_suma_value"_s, UrlEncode(c.ordersSumaValue)},
        {u"reg_date_oper"_s, UrlEncode(c.regDateOper)},
        {u"reg_date_value"_s, UrlEncode(criteriaDate(c.regDate))},
        {u"last_date_oper"_s, UrlEncode(c.lastDateOper)},
        {u"last_date_value"_s, UrlEncode(criteriaDate(c.lastDate))},
        {u"rules_allow"_s, QString::number(c.rulesAllow)},
        {u"field_id"_s, QString::number(c.fieldId)},
        {u"field_value"_s, UrlEncode(c.fieldValue)},
    };
    QString out;
    for (const auto &[name, value] : pairs) {
        // The separator is placed before every pair but the first, so the string neither starts
        // nor ends with "&".
        if (!out.isEmpty())
            out += u'&';
        out += name + u'=' + value;
    }
    return out;
}

} // namespace orders::customers
