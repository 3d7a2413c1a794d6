#pragma once

// The rules that give customers a discount and a discount category by the
// total sum of their orders (`client_rules`). The storefront applies them;
// this system only keeps them. Thresholds are unique, compared as the column
// keeps them, at two decimals.

#include "core/base/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace orders {

struct DiscountRule
{
    core::Money ordersSum; // threshold, two decimals
    core::Money setProc;   // percent, two decimals
    core::Money setSuma;   // base currency, two decimals
    qint64 categoryId = 0; // `category`.`id`, 0 for none
};

// The rule dialog's texts read as typed amounts (typedFigure; a text that is
// no number counts as 0).
DiscountRule typedDiscountRule(const QString &ordersSum, const QString &setProc, const QString &setSuma,
                               qint64 categoryId);

// The grid's statement: id, orders_sum, set_proc, set_suma, category_id and
// category_name (empty when the category is gone) by threshold; key `id`.
QString discountRuleListSql();

std::optional<DiscountRule> readDiscountRule(const QSqlDatabase &db, qint64 id);

// Adds (id 0) or updates the rule `id` (added again when it is gone
// meanwhile). Throws platform::Failure with duplicateRuleMessage(), storing
// nothing, when another rule has the threshold. Returns the rule's id.
qint64 storeDiscountRule(const QSqlDatabase &db, qint64 id, const DiscountRule &rule);
QString duplicateRuleMessage(); // "Правило для данной суммы заказов уже определено!"

void deleteDiscountRules(const QSqlDatabase &db, const QList<qint64> &ids);

struct CategoryChoice
{
    qint64 id = 0;
    QString name;
};
// The discount categories by `pos`.
QList<CategoryChoice> discountCategories(const QSqlDatabase &db);

} // namespace orders
