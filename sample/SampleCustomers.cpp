#include "sample/SampleCustomers.h"

#include "core/shopdb/ManagerPasswords.h"
#include "core/sql/Sql.h"

using namespace Qt::StringLiterals;

namespace sample {

void fillSampleCustomers(const QSqlDatabase &db)
{
    namespace sql = core::db;
    // The field ids match the customer fields of the sample orders.
    sql::runSql(db,
                u"INSERT INTO client_field (id, tindex, tlevel, absindex, isfolder, name, descr, need) VALUES "
                "(1, 0, 0, 0, 1, 'Контактные данные', '', 0), "
                "(2, 1, 1, 1, 0, 'Имя', 'Как к вам обращаться\r\n', 1), "
                "(3, 1, 1, 2, 0, 'Телефон', 'Для связи по заказу, например +7 900 123-45-67\r\n', 1), "
                "(4, 1, 1, 3, 0, 'Город', '', 1), "
                "(5, 0, 0, 4, 1, 'Дополнительно', '', 0), "
                "(6, 5, 1, 5, 0, 'Как вы о нас узнали?', '', 0)"_s);
    sql::runSql(db,
                u"INSERT INTO client_field_set (id, client_field_id, set_value, pos) VALUES "
                "(1, 6, 'Поиск в интернете', 1), (2, 6, 'Реклама', 2), (3, 6, 'Совет друзей', 3), "
                "(4, 6, 'Другое', 4)"_s);
    sql::runSql(db, u"UPDATE \"values\" SET key_value = 4 WHERE key_name = 'client_field_set_pos'"_s);
    // The password is no part of the shop: `pass` holds a reference to the
    // secret store, which has nothing under it until the owner types it.
    sql::runSql(db,
                u"INSERT INTO manager (id, name, login, pass, email_full, email_short, charset_full, charset_short, "
                "pos) VALUES (1, 'Ирина Соколова', 'irina', ?, 'orders@example.com', "
                "'sms@example.com', 'Windows-1251', 'KOI8-R', 1)"_s,
                {core::passwords::newPasswordReference()});
    sql::runSql(db, u"UPDATE \"values\" SET key_value = 1 WHERE key_name = 'manager_pos'"_s);
}

} // namespace sample
