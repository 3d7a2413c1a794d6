/*
 * Describes the order file's two grids as lists of GridColumn values: the orders, with status and
 * payment pictures, money totals and footers, and the lines of the order shown. basketLineStyle
 * colours a whole line from its status code.
 */
#include "orders/ui/archive/ArchiveColumns.h"

#include "catalog/ui/CatalogWindows.h"

using namespace Qt::StringLiterals;
using Column = core::db::GridColumn;

namespace orders {
namespace {

// Captions for status codes 0 to 5; code 5 is also the picture the delete action's button shows.
QHash<qint64, QString> statusCaptions()
{
    return {{0, u"Новый"_s},    {1, u"Принят к выполнению"_s}, {2, u"В процессе доставки"_s},
            {3, u"Выполнен"_s}, {4, u"Аннулирован"_s},         {5, u"Удаляется"_s}};
}

} // namespace

QList<Column> archiveOrderColumns()
{
    // Status and payment are picture columns whose lookups map each stored code to its text.
    Column status{.field = u"status"_s, .title = u"Статус заказа"_s, .width = 92, .fixed = true,
                  .kind = Column::Kind::Picture, .lookup = statusCaptions()};
    // Payment codes 1 and 2 are the values ASetPaymentNil and ASetPaymentAccept write.
    Column payment{.field = u"get_payment"_s, .title = u"Статус оплаты"_s, .width = 96, .fixed = true,
                   .kind = Column::Kind::Picture,
                   .lookup = {{1, u"Оплата не принята"_s}, {2, u"Оплата принята"_s}}};
    // The sum flag picks a summing footer; in this grid only payment_cost is built without one.
    auto money = [](const QString &field, const QString &title, bool sum) {
        return Column{.field = field, .title = title, .width = 100, .kind = Column::Kind::Money,
                      .footer = sum ? Column::Footer::Sum : Column::Footer::None};
    };
    // Text columns keep the default kind and no footer; only the field, title and width are set.
    auto text = [](const QString &field, const QString &title, int width) {
        return Column{.field = field, .title = title, .width = width};
    };
    // The list order is the grid's column order. The date column's footer counts the rows, and the
    // code column's footer takes its value from order_id rather than from the code field.
    return {status,
            payment,
            // Wide enough for its footer's count of a few thousand orders.
            {.field = u"date_time"_s, .title = u"Дата и время"_s, .width = 160, .kind = Column::Kind::DateTime,
             .footer = Column::Footer::Count, .footerText = u"Число заказов: ###"_s},
            {.field = u"code"_s, .title = u"Код"_s, .width = 90, .footer = Column::Footer::Current,
             .footerText = u"ID: ###"_s, .footerField = u"order_id"_s},
            money(u"itogo_sum"_s, u"Итого"_s, true),
            money(u"disc_sum"_s, u"Скидка"_s, true),
            text(u"deliv_name"_s, u"Доставка|Наименование"_s, 120),
            money(u"deliv_cost"_s, u"Доставка|Сумма"_s, true),
            text(u"cond_name"_s, u"Дополнит. услуги|Наименование"_s, 120),
            money(u"cond_cost"_s, u"Дополнит. услуги|Сумма"_s, true),
            money(u"total_sum"_s, u"Всего"_s, true),
            text(u"payment_name"_s, u"Оплата|Наименование"_s, 110),
            money(u"payment_cost"_s, u"Оплата|Сумма"_s, false),
            text(u"payment_curr"_s, u"Оплата|Валюта"_s, 60),
            text(u"partner_id"_s, u"Партнер|ID"_s, 50),
            text(u"partner_login"_s, u"Партнер|Логин"_s, 80),
            money(u"partner_sum"_s, u"Партнер|Сумма"_s, true),
            text(u"manager_id"_s, u"Менеджер|ID"_s, 50),
            text(u"manager_name"_s, u"Менеджер|Имя"_s, 150)};
}

// Columns for the shown order's lines; every column built by the money helper is 112 wide and sums
// in the footer.
QList<Column> archiveGoodsColumns()
{
    // The helper gives every money column the same width and a summing footer; part_proc is built
    // apart so that it gets no footer.
    auto money = [](const QString &field, const QString &title) {
        return Column{.field = field, .title = title, .width = 112, .kind = Column::Kind::Money,
                      .footer = Column::Footer::Sum};
    };
    // The article column's footer takes store_id from the current line. The status lookup covers
    // codes 0 to 3 and 10, the same row field that basketLineStyle colours by.
    return {{.field = u"code"_s, .title = u"Артикул"_s, .width = 80, .footer = Column::Footer::Current,
             .footerText = u"ID: ###"_s, .footerField = u"store_id"_s},
            {.field = u"name"_s, .title = u"Наименование"_s, .width = 180, .footer = Column::Footer::Count,
             .footerText = u"Всего товаров: ###"_s},
            {.field = u"param_name"_s, .title = u"Параметры"_s, .width = 100},
            {.field = u"status"_s, .title = u"Статус"_s, .width = 75, .kind = Column::Kind::Lookup,
             .lookup = {{0, u"На складе"_s}, {1, u"Отсутсвует"_s}, {2, u"Ожидается"_s}, {3, u"Под заказ"_s},
                        {10, u"Подарок"_s}}},
            money(u"price"_s, u"Цена|Базовая"_s),
            money(u"new_price"_s, u"Цена|Отпускная"_s),
            money(u"disc_suma"_s, u"Скидка"_s),
            {.field = u"how"_s, .title = u"Кол-во"_s, .width = 50, .footer = Column::Footer::Sum},
            {.field = u"meas"_s, .title = u"Ед.изм."_s, .width = 50},
            money(u"itogo"_s, u"Итого|Сумма"_s),
            money(u"itogo_disc"_s, u"Итого|Скидка"_s),
            {.field = u"part_proc"_s, .title = u"Партнерские расчеты|Процент"_s, .width = 70,
             .kind = Column::Kind::Money},
            money(u"part_value"_s, u"Партнерские расчеты|Сумма"_s),
            money(u"part_itogo"_s, u"Партнерские расчеты|Итого"_s)};
}

// Only the foreground is set, from the row's status field, and the column index is ignored, so
// every cell of a line takes the same colour.
core::db::CellStyle basketLineStyle(const core::db::SqlGridModel &model, int row, int)
{
    core::db::CellStyle style;
    // A missing or empty status reads as 0 through toInt, the code the lookup captions as in
    // stock.
    style.foreground = catalog::goodsStatusColour(model.value(row, u"status"_s).toInt());
    return style;
}

} // namespace orders
