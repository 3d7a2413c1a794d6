// The order archive: orders with their basket lines (goods of the shop, sums
// that add up) and the customer field values stored with each order, dated over
// several years.
#include "bench/GeneratorContext.h"
#include "bench/ShopWords.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

using namespace Qt::StringLiterals;
using core::Money;

namespace bench {
namespace {

// Returns a moment on a day from 2018-01-01 to 2024-12-31, with the hour drawn by between(8, 22)
// and minutes and seconds by below(60).
QDateTime randomMoment(Random &random)
{
    static const QDate first(2018, 1, 1);
    // daysTo gives 2556 days across these seven years, two of them leap years. The bound passed is
    // therefore 2557, one more than the offset of the last day.
    const QDate day = first.addDays(random.below(int(first.daysTo(QDate(2024, 12, 31))) + 1));
    return QDateTime(day, QTime(random.between(8, 22), random.below(60), random.below(60)));
}

// The fixed 24-hour "yyyy-MM-dd hh:mm:ss" text sorts in time order, for example 2020-05-17
// 12:34:56.
QString stamp(const QDateTime &moment)
{
    return moment.toString(u"yyyy-MM-dd hh:mm:ss"_s);
}

} // namespace

// Fills client_field, archive_order, archive_basket and archive_client_field, in that order. Each
// table's new ids start after c.maxId for that table. The per-order line counts, the basket and
// the totals are drawn before any order row is written. customerOf is filled while archive_order
// is written and read back while archive_client_field is written, so that fill must come first.
void generateOrders(GeneratorContext &c)
{
    struct Field
    {
        int id;
        const char *name;
        int level;
        int absindex;
        bool folder;
    };
    // One folder at level 0, followed by four fields under it. The ids here are relative and get
    // fieldBase added to them.
    static constexpr Field kFields[] = {{1, "Контактные данные", 0, 0, true},
                                        {2, "Фамилия, имя", 1, 1, false},
                                        {3, "Телефон", 1, 2, false},
                                        {4, "Город", 1, 3, false},
                                        {5, "Адрес доставки", 1, 4, false}};
    const int fieldBase = c.maxId("client_field");
    // tindex holds the parent: 0 for the folder and fieldBase + 1 for each field under it. Only
    // the fields, not the folder, get need = 1.
    c.fill("client_field", {"id", "tindex", "tlevel", "absindex", "isfolder", "name", "need"},
           [&](TableWriter &field) {
               for (const Field &f : kFields)
                   field.add({fieldBase + f.id, f.folder ? 0 : fieldBase + 1, f.level, f.absindex,
                              f.folder ? 1 : 0, text(f.name), f.folder ? 0 : 1});
           });

    // At least one order is written, and lineCount is never below orderCount, so before any lines
    // are moved each order's share can be one line or more.
    const int orderCount = std::max(1, c.scale.orders);
    const int lineCount = std::max(orderCount, c.scale.basketLines);
    // Lines per order: equal shares, then moved between neighbours so orders
    // hold from one to about twice the average lines.
    std::vector<int> lines(static_cast<size_t>(orderCount));
    for (int o = 0; o < orderCount; ++o)
        lines[size_t(o)] = share(lineCount, orderCount, o);
    // Orders are paired (0,1), (2,3), and so on, and each pair keeps its sum. For example, 4 and 4
    // with moved = 3 become 7 and 1. With an odd count the last order keeps its share.
    for (int o = 0; o + 1 < orderCount; o += 2) {
        const int moved = c.random.below(std::min(lines[size_t(o)], lines[size_t(o) + 1]));
        lines[size_t(o)] += moved;
        lines[size_t(o) + 1] -= moved;
    }

    struct Line
    {
        // Index into c.goods, not a goods id.
        int goods;
        int how;
    };
    // The basket is one flat list in order sequence. The archive_basket fill walks it in the same
    // sequence to match each line to its order.
    std::vector<Line> basket;
    basket.reserve(size_t(lineCount));
    std::vector<Money> totals(static_cast<size_t>(orderCount));
    for (int o = 0; o < orderCount; ++o) {
        for (int l = 0; l < lines[size_t(o)]; ++l) {
            const Line line{c.random.below(int(c.goods.size())), c.random.between(1, 3)};
            // Totals are summed here, before the order rows exist, because each order row needs
            // its itogo_sum.
            totals[size_t(o)] += c.goods[size_t(line.goods)].price * line.how;
            basket.push_back(line);
        }
    }

    const auto deliveryList = deliveries();
    const auto paymentList = payments();
    const auto managerList = managers();
    const auto sentenceList = sentences();
    const auto first = firstNames();
    const auto last = lastNames();
    const auto cityList = cities();
    const auto streetList = streets();
    const int firstOrderId = c.maxId("archive_order") + 10001; // the storefront's numbering
    // Customers repeat across orders. With 1000 orders there are 250 customers, so about four
    // orders fall to each.
    const int customers = std::max(1, orderCount / 4);
    std::vector<int> customerOf(static_cast<size_t>(orderCount));
    // Whole currency units, passed through Money::fromUnits.
    static constexpr int kDeliveryCosts[] = {0, 300, 350, 500};
    c.fill("archive_order", {"id",           "sid",        "code",       "client_id",    "manager_id",
                             "partner_id",   "status",     "status_was", "disc_sum",     "cond_name",
                             "cond_cost",    "deliv_name", "deliv_cost", "payment_name", "payment_cost",
                             "payment_curr", "payment_id", "itogo_sum",  "total_sum",    "get_payment",
                             "payment_was",  "date_time",  "notice",     "partner_sum",  "partner_login",
                             "manager_name", "deliv_id",   "cond_code",  "inside_note",  "send_note",
                             "send_email",   "update_time"},
           [&](TableWriter &order) {
               for (int o = 0; o < orderCount; ++o) {
                   const int customer = 1 + c.random.below(customers);
                   customerOf[size_t(o)] = customer;
                   const Money sum = totals[size_t(o)];
                   // When the draw succeeds the discount is 5 % of the basket sum; otherwise it is
                   // a zero Money.
                   const Money discount = c.random.percent(20) ? Money::fromUnits(5).percentOf(sum) : Money();
                   const int delivery = c.random.below(int(deliveryList.size()));
                   const Money deliveryCost = Money::fromUnits(c.random.pick(kDeliveryCosts));
                   const int payment = c.random.below(int(paymentList.size()));
                   const int status = c.random.between(0, 4);
                   const int manager = c.random.below(int(managerList.size()));
                   const QDateTime placed = randomMoment(c.random);
                   // Two values from next() in hex, each padded on the left with zeros to at least
                   // 16 digits.
                   QString sid;
                   for (int k = 0; k < 2; ++k)
                       sid += QString::number(c.random.next(), 16).rightJustified(16, u'0');
                   // manager_id, payment_id and deliv_id are the list index plus one, so they
                   // count from 1. The code joins the year placed with the order id, for example
                   // 2021-10001 when maxId is 0.
                   order.add({firstOrderId + o,
                              sid,
                              QString(QString::number(placed.date().year()) + u'-' +
                                      QString::number(firstOrderId + o)),
                              customer,
                              manager + 1,
                              0,
                              status,
                              status,
                              discount.toStorage(2),
                              QString(),
                              0.0,
                              text(deliveryList[size_t(delivery)]),
                              deliveryCost.toStorage(2),
                              text(paymentList[size_t(payment)]),
                              0.0,
                              u"руб."_s,
                              payment + 1,
                              sum.toStorage(2),
                              (sum - discount + deliveryCost).toStorage(2),
                              status >= 3 ? 1 : 0,
                              status >= 3 ? 1 : 0,
                              stamp(placed),
                              c.random.percent(30) ? text(c.random.pick(sentenceList)) : QString(),
                              0.0,
                              QString(),
                              text(managerList[size_t(manager)]),
                              delivery + 1,
                              QString(),
                              QString(),
                              QString(),
                              c.random.percent(50) ? 1 : 0,
                              stamp(placed.addSecs(c.random.between(600, 3 * 24 * 3600)))});
               }
           });

    c.fill("archive_basket",
           {"id",         "order_id",       "store_id",       "code",        "meas",       "name",
            "param_name", "param_personal", "param_value_id", "price",       "new_price",  "status",
            "how",        "part_proc",      "part_value",     "modify_code", "prov_price", "provider_id",
            "tax",        "inside_disc"},
           [&](TableWriter &line) {
               // next advances once per line, across all orders, which keeps it aligned with the
               // flat basket.
               size_t next = 0;
               const int firstLineId = c.maxId("archive_basket") + 1;
               for (int o = 0; o < orderCount; ++o) {
                   for (int l = 0; l < lines[size_t(o)]; ++l, ++next) {
                       const GeneratedGoods &goods = c.goods[size_t(basket[next].goods)];
                       // store_id turns the goods index into its id through c.firstGoodsId. price
                       // and new_price both hold the goods price.
                       line.add({firstLineId + int(next),
                                 firstOrderId + o,
                                 c.firstGoodsId + basket[next].goods,
                                 goods.code,
                                 goods.measure,
                                 goods.name,
                                 QString(),
                                 0,
                                 0,
                                 goods.price.toStorage(2),
                                 goods.price.toStorage(2),
                                 0,
                                 basket[next].how,
                                 0.0,
                                 0.0,
                                 QString(),
                                 goods.providerPrice.toStorage(2),
                                 0,
                                 0.0,
                                 0.0});
                   }
               }
           });

    c.fill("archive_client_field",
           {"order_id", "field_id", "name", "tab_name", "tlevel", "absindex", "isfolder", "value_text"},
           [&](TableWriter &value) {
               for (int o = 0; o < orderCount; ++o) {
                   // Inside this lambda c is the customer number and no longer the context. The
                   // values below depend only on it, so repeat orders by the same customer carry
                   // the same contact data.
                   const int c = customerOf[size_t(o)];
                   // The first name comes from c % first.size() and the last name from (c /
                   // first.size()) % last.size(). With 20 first names, customer 45 takes first[5]
                   // and last[2].
                   const QString person = text(first[size_t(c) % first.size()]) + u' ' +
                                          text(last[size_t(c / int(first.size())) % last.size()]);
                   // The e-mail row uses field_id -2 and absindex -2 instead of a field from
                   // kFields.
                   value.add({firstOrderId + o, -2, u"E-mail"_s, QString(), 0, -2, 0,
                              QString(u"buyer"_s + QString::number(c) + u"@example.ru"_s)});
                   // The entries line up with kFields: an empty value for the folder, then name,
                   // phone, city and address. For customer 3 the phone is "+7 913 1023757",
                   // because 10 + 3 = 13 and 1000000 + 3 × 7919 = 1023757. The house number runs
                   // from 1 to 120 and the flat from 1 to 300.
                   const QString values[] = {QString(), person,
                                             u"+7 9"_s + QString::number(10 + c % 90) + u' ' +
                                                 QString::number(1000000 + c * 7919 % 9000000),
                                             text(cityList[size_t(c) % cityList.size()]),
                                             text(streetList[size_t(c) % streetList.size()]) + u", д. "_s +
                                                 QString::number(1 + c % 120) + u", кв. "_s +
                                                 QString::number(1 + c % 300)};
                   // tab_name is always the folder's name, kFields[0].
                   for (size_t f = 0; f < std::size(kFields); ++f)
                       value.add({firstOrderId + o, fieldBase + kFields[f].id, text(kFields[f].name),
                                  text(kFields[0].name), kFields[f].level, kFields[f].absindex,
                                  kFields[f].folder ? 1 : 0, values[f]});
               }
           });
}

} // namespace bench
