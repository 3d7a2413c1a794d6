#pragma once

// What the customer search sends the storefront: the criteria the search
// dialog collects, and the criteria string of "SEARCH_CLIENTS" built from them.

#include <QDate>
#include <QString>

namespace orders::customers {

// The search dialog's values as the user left them. Texts go as typed (the
// storefront compares them itself); the comparisons are "", "=", "<", ">" or "<>".
struct CustomerCriteria
{
    QString login;
    QString email;
    QString id;
    QString procOper;
    QString sumaOper;
    QString procValue = QStringLiteral("0,00");
    QString sumaValue = QStringLiteral("0,00");
    // The chosen discount category: its id, -1 after a reset, 0 when none was chosen.
    qint64 categoryId = 0;
    QString ordersSumaOper;
    QString ordersSumaValue = QStringLiteral("0,00");
    QString regDateOper;
    QDate regDate;
    QString lastDateOper;
    QDate lastDate;
    int rulesAllow = 2; // 0 forbidden, 1 allowed, 2 either
    // The chosen registration field, with the same three cases as the category.
    qint64 fieldId = 0;
    QString fieldValue;
};

// The seventeen "name=value" pairs joined by "&", in the storefront's order.
// Texts are form-encoded from Windows-1251 ("<>" travels as "%3C%3E", a typed
// "0,00" as "0%2C00"); the ids and the rules choice are plain integers; the
// dates go as "yyyy.mm.dd" (an invalid date as an empty value).
QString criteriaString(const CustomerCriteria &criteria);

} // namespace orders::customers
