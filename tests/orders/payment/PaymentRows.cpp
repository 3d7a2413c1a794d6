/*
 * Helpers for the payment windows' tests that write and read rows of a shop's payment, delivery
 * and payment_delivery tables through dbtest's exec, scalar and column. Each takes an opened
 * database; the writers return whether the statement ran, and the readers return the values they
 * selected. addDeliveryTree and exclude fill the tables that excluded reads back.
 */
#include "tests/orders/payment/PaymentRows.h"

#include "tests/core/shopdb/ShopDbFixture.h"

using namespace Qt::StringLiterals;

namespace paymentrows {

bool clearMethods(const QSqlDatabase &db)
{
    return dbtest::exec(db, u"DELETE FROM payment"_s);
}

bool addCardMethod(const QSqlDatabase &db)
{
    // The id is fixed at 1, and callers read the method back by that id.
    return dbtest::exec(db, u"INSERT INTO payment (id, name, tlevel, absindex, isfolder, multiplex, curr_prec, "
                            u"pay_template) VALUES (1, 'Карта', 0, 0, 0, 1, 2, '<b>код</b>')"_s);
}

QString newMethodFields(const QSqlDatabase &db, qint64 id)
{
    // SQLite's || joins the columns, so isfolder 0, multiplex 1 and curr_prec 2 read as "0/1/2"; a
    // NULL in any column makes the whole result NULL.
    return dbtest::scalar(db, u"SELECT isfolder || '/' || multiplex || '/' || curr_prec FROM payment WHERE id = ?"_s,
                          {id})
        .toString();
}

QString methodSettings(const QSqlDatabase &db, qint64 id)
{
    // Follows the same NULL rule as newMethodFields, so the text is only complete when all five
    // columns are set.
    return dbtest::scalar(db,
                          u"SELECT isfolder || '/' || info_type || '/' || vat_value || '/' || pay_template || '/' || "
                          u"curr_prec FROM payment WHERE id = ?"_s,
                          {id})
        .toString();
}

bool addDeliveryTree(const QSqlDatabase &db)
{
    // The header's tree follows from tlevel and absindex read in absindex order, for example
    // variant 4 at tlevel 2 comes right after folder 3 at tlevel 1.
    return dbtest::exec(db, u"INSERT INTO delivery (id, name, tlevel, absindex, isfolder) VALUES "
                            u"(1, 'Почта', 0, 0, 1), (2, 'Посылка', 1, 1, 0), (3, 'Срочно', 1, 2, 1), "
                            u"(4, 'EMS', 2, 3, 0), (5, 'Пусто', 0, 4, 1), (6, 'Курьер', 0, 5, 0), "
                            u"(7, 'Вечером', 1, 6, 0)"_s);
}

bool exclude(const QSqlDatabase &db, qint64 paymentId, qint64 deliveryId)
{
    // Both ids are bound as values rather than written into the statement.
    return dbtest::exec(db, u"INSERT INTO payment_delivery (payment_id, delivery_id) VALUES (?, ?)"_s,
                        {paymentId, deliveryId});
}

QVariantList excluded(const QSqlDatabase &db, qint64 paymentId)
{
    // ORDER BY 1 sorts by the first selected column, so the ids come back ascending.
    return dbtest::column(db, u"SELECT delivery_id FROM payment_delivery WHERE payment_id = ? ORDER BY 1"_s,
                          {paymentId});
}

} // namespace paymentrows
