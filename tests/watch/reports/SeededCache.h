#pragma once

// A small statistics cache with a few rows of every kind the reports draw:
// three days of visits, six referring domains, search phrases with their
// domains by week, a section and two goods, orders by domain and phrase, and
// site searches.

#include "core/sql/Sql.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace watchtest {

inline void seedStatCache(const QSqlDatabase &db)
{
    using namespace Qt::StringLiterals;
    const auto insert = [&db](const QString &table, const QList<QVariantList> &rows) {
        for (const QVariantList &row : rows) {
            QStringList marks;
            for (qsizetype i = 0; i < row.size(); ++i)
                marks << u"?"_s;
            core::db::runSql(db, u"INSERT INTO "_s + table + u" VALUES ("_s + marks.join(u", "_s) + u')', row);
        }
    };
    insert(u"ss_visitor_day"_s, {{u"2024-03-04"_s, 30, 20}, {u"2024-03-05"_s, 15, 10}, {u"2024-03-06"_s, 7, 7}});
    insert(u"ss_visitor_week"_s, {{u"2024-02-26"_s, 100, 40}, {u"2024-03-04"_s, 52, 37}});
    insert(u"ss_visitor_month"_s, {{u"2024-02-01"_s, 400, 160}, {u"2024-03-01"_s, 52, 37}});
    // Six domains; domain N has N visits on the 4th and N+10 on the 5th.
    QList<QVariantList> domains;
    for (int n = 1; n <= 6; ++n) {
        domains.append({u"2024-03-04"_s, u"site%1.ru"_s.arg(n), n});
        domains.append({u"2024-03-05"_s, u"site%1.ru"_s.arg(n), n + 10});
    }
    insert(u"ss_visitor_domen_day"_s, domains);
    insert(u"ss_visitor_domen_week"_s, {{u"2024-03-04"_s, u"site1.ru"_s, 40}});
    // "купить чайник" leads by week (9 + 4 + 3 = 16) over "кофе" (7);
    // its first domain is yandex.ru (9 + 3 = 12).
    insert(u"ss_visitor_keyword_week"_s, {{u"2024-02-26"_s, u"yandex.ru"_s, u"купить чайник"_s, 9},
                                         {u"2024-02-26"_s, u"google.com"_s, u"купить чайник"_s, 4},
                                         {u"2024-03-04"_s, u"yandex.ru"_s, u"купить чайник"_s, 3},
                                         {u"2024-03-04"_s, u"yandex.ru"_s, u"кофе"_s, 7}});
    insert(u"ss_visitor_keyword_day"_s, {{u"2024-03-04"_s, u"yandex.ru"_s, u"кофе"_s, 5},
                                        {u"2024-03-04"_s, u"mail.ru"_s, u"кофе"_s, 2},
                                        {u"2024-03-05"_s, u"yandex.ru"_s, u"купить чайник"_s, 1}});
    insert(u"ss_top_topic_day"_s, {{u"2024-03-04"_s, 3, u"Посуда"_s, 12}, {u"2024-03-05"_s, 3, u"Посуда"_s, 8}});
    insert(u"ss_top_store_day"_s, {{u"2024-03-04"_s, 5, u"Чайник \"Заря\""_s, 6},
                                   {u"2024-03-05"_s, 5, u"Чайник \"Заря\""_s, 9},
                                   {u"2024-03-05"_s, 6, u"Кофейник"_s, 2}});
    insert(u"ss_shop_search_day"_s, {{u"2024-03-04"_s, u"чайник"_s, u"чайник красный"_s, 3},
                                     {u"2024-03-04"_s, u"чайник"_s, u"чайник синий"_s, 2},
                                     {u"2024-03-05"_s, u"чайник"_s, u"чайник"_s, 1}});
    // Orders: few orders with large sums, so a curve of sums is told apart.
    insert(u"ss_order_domen_week"_s, {{u"2024-02-26"_s, u"yandex.ru"_s, 2, 15000.5},
                                      {u"2024-03-04"_s, u"yandex.ru"_s, 3, 4200.0},
                                      {u"2024-03-04"_s, u"a&b.ru"_s, 1, 99.99}});
    insert(u"ss_order_keyword_week"_s, {{u"2024-03-04"_s, u"yandex.ru"_s, u"купить чайник"_s, 1, 3000.0},
                                        {u"2024-03-04"_s, u"google.com"_s, u"купить чайник"_s, 2, 800.0}});
}

} // namespace watchtest
