#include "sample/SampleOrders.h"

#include "core/sql/Sql.h"
#include "sample/SampleCatalogue.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace sample {
namespace {

struct Buyer
{
    QString login;
    QString email;
    QString name;
    QString phone;
    QString city;
};

const Buyer kBuyers[] = {
    {u"ivanova"_s, u"ivanova@example.ru"_s, u"Анна Иванова"_s, u"+7 900 111-22-33"_s, u"Тверь"_s},
    {u"petrov"_s, u"petrov@example.ru"_s, u"Сергей Петров"_s, u"+7 900 222-33-44"_s, u"Москва"_s},
    {u"smirnova"_s, u"smirnova@example.ru"_s, u"Ольга Смирнова"_s, u"+7 900 333-44-55"_s, u"Казань"_s},
    {u""_s, u"guest@example.ru"_s, u"Михаил Кузнецов"_s, u"+7 900 444-55-66"_s, u"Самара"_s},
};

// The sample's delivery variants (SampleCheckout.cpp) by id; an order carries
// the variant's id and name as the storefront writes them.
enum Delivery { InTown = 2, OutOfTown = 3, Post = 4, PickUp = 5 };
// Its payment methods: cash to the courier, or the card paid on the site
// (which pick-up excludes).
enum Payment { Cash = 1, CardOnSite = 3 };

// A placed order: its status and payment, the buyer, its lines (goods index,
// quantity) and its delivery.
struct SampleOrder
{
    int status;
    int payment;
    int buyer;
    int daysAgo;
    QList<std::pair<int, int>> lines;
    Delivery delivery;
    int deliveryCost; // rubles
    QString notice = {};
};

const SampleOrder kOrders[] = {
    {0, 1, 0, 0, {{1, 2}, {5, 1}}, InTown, 300, u"Позвоните за час до доставки"_s},
    {0, 1, 3, 1, {{2, 1}}, PickUp, 0},
    {1, 1, 1, 2, {{3, 3}, {8, 1}}, Post, 350},
    {1, 2, 2, 3, {{4, 1}}, InTown, 300},
    {2, 2, 0, 5, {{6, 2}, {7, 1}}, OutOfTown, 500, u"Упаковать как подарок"_s},
    {2, 1, 1, 6, {{9, 1}}, Post, 350},
    {3, 2, 2, 8, {{1, 1}, {2, 1}, {3, 1}}, InTown, 0},
    {3, 2, 3, 10, {{10, 4}}, PickUp, 0},
    {3, 2, 0, 12, {{5, 2}}, InTown, 300},
    {4, 1, 1, 14, {{11, 1}}, Post, 350, u"Передумал, извините"_s},
    {4, 1, 2, 17, {{4, 2}, {6, 1}}, OutOfTown, 500},
    {1, 1, 0, 20, {{12, 1}, {1, 1}}, InTown, 300},
};

qint64 cents(const QString &price)
{
    return qRound64(price.toDouble() * 100);
}

} // namespace

void fillSampleOrders(QSqlDatabase &db, const QDateTime &now)
{
    const auto goods = sampleGoods();
    int orderId = 1000;
    int lineId = 5000;
    // A registered buyer's customer id, numbered as the storefront numbered
    // them: in the order of their first orders. A guest has none (0).
    QHash<QString, int> clientIds;
    // Orders past "new" were accepted by the sample's manager: they carry the
    // manager's id and name as the storefront fills them on acceptance, so the
    // storefront seeded from this shop holds the very same orders.
    QSqlQuery manager = core::db::runSql(db, u"SELECT id, name FROM manager ORDER BY id LIMIT 1"_s);
    const bool hasManager = manager.next();
    const int managerId = hasManager ? manager.value(0).toInt() : 0;
    const QString managerName = hasManager ? manager.value(1).toString() : QString();
    for (const SampleOrder &order : kOrders) {
        ++orderId;
        const Buyer &buyer = kBuyers[order.buyer];
        int clientId = 0;
        if (!buyer.login.isEmpty()) {
            if (!clientIds.contains(buyer.login))
                clientIds.insert(buyer.login, int(clientIds.size()) + 1);
            clientId = clientIds.value(buyer.login);
        }
        qint64 sum = 0;
        for (const auto &[index, how] : order.lines) {
            const SampleGoods &g = goods[(index - 1) % goods.size()];
            const qint64 price = cents(g.price);
            sum += price * how;
            core::db::runSql(
                db,
                u"INSERT INTO archive_basket (id, order_id, store_id, code, meas, name, param_name, "
                "price, new_price, status, how, part_proc, part_value, prov_price, provider_id, tax, "
                "inside_disc) VALUES (?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, 0, 0, 0, 0, 0, 0)"_s,
                {++lineId, orderId, (index - 1) % int(goods.size()) + 1, g.code, g.meas, g.name,
                 price / 100.0, price / 100.0, g.status, how});
        }
        // Orders of a thousand rubles or more get five percent off.
        const qint64 discount = sum >= 100000 ? sum / 20 : 0;
        const qint64 total = sum - discount + order.deliveryCost * 100;
        const QDateTime placed = now.addDays(-order.daysAgo).addSecs(-3600 * (orderId % 7));
        // Paid orders were paid by card on the site, unless picked up.
        const Payment payment = order.payment == 2 && order.delivery != PickUp ? CardOnSite : Cash;
        const QString when = placed.toString(u"yyyy-MM-dd hh:mm:ss"_s);
        core::db::runSql(
            db,
            u"INSERT INTO archive_order (id, sid, code, client_id, manager_id, partner_id, status, "
            u"status_was, "
            "disc_sum, cond_name, cond_cost, deliv_name, deliv_cost, payment_name, payment_cost, "
            "payment_curr, "
            "payment_id, itogo_sum, total_sum, get_payment, payment_was, date_time, notice, partner_sum, "
            "partner_login, manager_name, deliv_id, cond_code, inside_note, send_note, send_email, "
            "update_time) "
            "VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, '', 0, (SELECT name FROM delivery WHERE id = ?), ?, "
            "(SELECT name FROM payment WHERE id = ?), ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, '', ?, ?, '', '', '', 1, ?)"_s,
            {orderId,
             u"%1a7c%2"_s.arg(orderId).arg(orderId * 7919, 8, 16, QChar(u'0')),
             u"С-%1"_s.arg(orderId),
             clientId,
             order.status > 0 ? managerId : 0,
             order.status,
             order.status,
             discount / 100.0,
             int(order.delivery),
             order.deliveryCost,
             int(payment),
             total / 100.0,
             sampleBaseCurrencyName(),
             int(payment),
             sum / 100.0,
             total / 100.0,
             order.payment,
             order.payment,
             when,
             order.notice,
             order.status > 0 ? managerName : QString(u""_s),
             int(order.delivery),
             when});
        // The buyer as the registration form gave it: login, e-mail, category,
        // then the contact fields under their heading.
        int index = 0;
        auto field = [&](int fieldId, const QString &name, const QString &caption, const QString &value,
                         bool heading) {
            core::db::runSql(
                db,
                u"INSERT INTO archive_client_field (order_id, field_id, name, tab_name, tlevel, absindex, "
                "isfolder, value_text) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {orderId, fieldId, name, caption, heading ? 0 : 1, ++index, heading ? 1 : 0, value});
        };
        if (!buyer.login.isEmpty())
            field(-3, u"login"_s, u"Логин"_s, buyer.login, false);
        field(-2, u"email"_s, u"E-mail"_s, buyer.email, false);
        field(-1, u"category"_s, u"Категория"_s,
              buyer.login.isEmpty() ? u"Гость"_s : u"Постоянный покупатель"_s, false);
        field(1, u"contacts"_s, u"Контактные данные"_s, QString(), true);
        field(2, u"name"_s, u"Имя"_s, buyer.name, false);
        field(3, u"phone"_s, u"Телефон"_s, buyer.phone, false);
        field(4, u"city"_s, u"Город"_s, buyer.city, false);
    }

    // Two new orders (the code a new order has until the storefront gives it
    // one): one ready to send, one put aside.
    int draftLine = 0;
    for (const auto &[draftId, folder, buyerIndex, goodsIndex] :
         {std::tuple{1, 1, 1, 3}, std::tuple{2, 3, 2, 7}}) {
        const Buyer &buyer = kBuyers[buyerIndex];
        const SampleGoods &g = goods[(goodsIndex - 1) % goods.size()];
        const double price = cents(g.price) / 100.0;
        core::db::runSql(
            db,
            u"INSERT INTO draft_order (id, folder, order_id, code, client_id, manager_id, partner_id, "
            "status, disc_sum, cond_cost, deliv_name, deliv_id, deliv_cost, payment_cost, payment_curr, "
            "itogo_sum, total_sum, get_payment, date_time, client_email, error_ignore, send_email) "
            "VALUES (?, ?, 0, 'Новый заказ', 0, 0, 0, 0, 0, 0, (SELECT name FROM delivery WHERE id = ?), ?, "
            "0, ?, ?, ?, ?, 1, ?, ?, 0, 1)"_s,
            {draftId, folder, int(PickUp), int(PickUp), price, sampleBaseCurrencyName(), price, price,
             now.addSecs(-600 * draftId).toString(u"yyyy-MM-dd hh:mm:ss"_s), buyer.email});
        core::db::runSql(
            db,
            u"INSERT INTO draft_basket (id, order_id, store_id, code, meas, name, price, new_price, "
            "status, how, part_proc, part_value, prov_price, provider_id, tax, inside_disc) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, 0, 0, 0, 0, 0)"_s,
            {++draftLine, draftId, (goodsIndex - 1) % int(goods.size()) + 1, g.code, g.meas, g.name, price,
             price, g.status});
        core::db::runSql(
            db,
            u"INSERT INTO draft_client_field (order_id, field_id, name, tab_name, tlevel, absindex, "
            "isfolder, value_text) VALUES (?, -2, 'email', 'E-mail', 1, 1, 0, ?)"_s,
            {draftId, buyer.email});
    }
}

} // namespace sample
