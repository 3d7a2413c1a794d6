/*
 * Fills the sample shop's checkout tables with fixed rows, one multi-row INSERT per table, on the
 * connection the caller passes. Parent rows carry explicit ids that later statements refer to.
 * Delivery ids 3 and 4 key the rate and cost rows, and payment 3 with delivery 5 form the
 * exclusion pair, so the parent inserts must stay first and the ids must stay in step.
 */
#include "sample/SampleCheckout.h"

#include "core/sql/Sql.h"

using namespace Qt::StringLiterals;

namespace sample {

void fillSampleCheckout(const QSqlDatabase &db)
{
    namespace sql = core::db;
    // Delivery: a folder of couriers with two variants, and post with rates by tax units.
    sql::runSql(db,
                u"INSERT INTO delivery (id, tindex, tlevel, absindex, isfolder, name, descr, proc, suma, free_from, "
                "suma_curr_id) VALUES "
                "(1, 0, 0, 0, 1, 'Курьером', '', 0, 0, 0, 0), "
                "(2, 1, 1, 1, 0, 'По городу', '<p>В день заказа, с 10 до 20 часов.</p>', 0, 250, 3000, 1), "
                "(3, 1, 1, 2, 0, 'За город', 'До 30 км от города', 0, 450, 5000, 1), "
                "(4, 0, 0, 3, 0, 'Почта России', 'Посылка 1 класса', 2, 0, 0, 1), "
                "(5, 0, 0, 4, 0, 'Самовывоз', 'Из магазина на Садовой, 12', 0, 0, 0, 1)"_s);
    // Rates are keyed by delivery id and ascending tax_from. Post (4) gets three steps starting at
    // 0, 10 and 50, and the out-of-town courier (3) gets a single step.
    sql::runSql(db,
                u"INSERT INTO delivery_multiplex (delivery_id, tax_from, multiplex) VALUES "
                "(4, 0, 15), (4, 10, 12.5), (4, 50, 10), (3, 0, 2.5)"_s);
    // Cost rows step by ascending sum_from. Post costs 200 from 0, 100 from 2000 and 0 from 5000,
    // so an order of 3000 falls in the 2000 row and costs 100.
    sql::runSql(db,
                u"INSERT INTO delivery_cost (delivery_id, sum_from, cost, cost_curr_id) VALUES "
                "(4, 0, 200, 1), (4, 2000, 100, 1), (4, 5000, 0, 1), (3, 1500, 100, 1)"_s);
    // Payment: cash, and a card folder with one method that cannot go with pick-up.
    sql::runSql(db,
                u"INSERT INTO payment (id, name, descr, tindex, tlevel, absindex, isfolder, curr_name, multiplex, "
                "division, curr_prec, suma, online, info_type, pay_template, vat_value) VALUES "
                "(1, 'Наличными курьеру', 'Оплата при получении', 0, 0, 0, 0, 'руб.', 1, 0, 2, 0, 0, 0, '', 20), "
                "(2, 'Банковской картой', '', 0, 0, 1, 1, '', 1, 0, 2, 0, 0, 0, '', 0), "
                "(3, 'Картой на сайте', 'Visa, MasterCard, МИР', 2, 1, 2, 0, 'руб.', 1, 0, 2, 0, 1, 0, "
                "'<form action=\"./pay.php\" method=\"post\"><input type=\"submit\" value=\"Оплатить\"></form>', 20), "
                "(4, 'В долларах США', 'Для справки', 0, 0, 3, 0, 'USD', 90, 1, 2, 0, 0, 1, '', 0)"_s);
    // The only exclusion pair; both ids must match rows inserted above.
    sql::runSql(db, u"INSERT INTO payment_delivery (payment_id, delivery_id) VALUES (3, 5)"_s);
    // Services and order-sum discounts.
    sql::runSql(db,
                u"INSERT INTO condition (id, tindex, tlevel, absindex, isfolder, name, descr, proc, suma, "
                "multiplex_how, multiplex_how_tax, suma_curr_id) VALUES "
                "(1, 0, 0, 0, 0, 'Подарочная упаковка', 'Коробка и лента', 0, 150, 0, 0, 1), "
                "(2, 0, 0, 1, 0, 'Страховка посылки', '', 1.5, 0, 0, 0, 1), "
                "(3, 0, 0, 2, 0, 'Вакуумная упаковка', 'За каждую пачку', 0, 0, 20, 0, 1)"_s);
    // These rows carry no ids; the thresholds rise (5000, 20000, 50000) together with the percents
    // (3, 5, 7).
    sql::runSql(db,
                u"INSERT INTO discount_order (name, descr, from_sum, proc) VALUES "
                "('Постоянный покупатель', 'От 5 000 руб.', 5000, 3), "
                "('Оптовый покупатель', 'От 20 000 руб.', 20000, 5), "
                "('Лучший покупатель', 'От 50 000 руб.', 50000, 7)"_s);
}

} // namespace sample
