/*
 * Holds the sample shop's fixed content as constant tables: sections, goods with the recipe for
 * each goods picture, and currency rates. The tables are handed out through read-only spans,
 * alongside a few fixed strings. They have static storage, so the spans the accessors return stay
 * valid for the whole run and callers need not copy them.
 */
#include "core/sample/SampleCatalogue.h"

using namespace Qt::StringLiterals;

namespace core::sample {
namespace {

// Each section's second number names its parent (0 for a root), and every parent appears earlier
// in the array than its children. The ids themselves are not in order: 13 comes before 11 and 12.
// The third number equals the steps up to a root, so section 3, under 2 under 1, carries 2. Only 9
// and 10 carry page text, only 13 gives the trailing eighth value, and only 12 has false.
const SampleSection kSections[] = {
    {1, u"Каталог товаров"_s, 0, 0, 0, true, {}},
    {2, u"Чай"_s, 1, 1, 0, true, {}},
    {3, u"Зелёный чай"_s, 2, 2, 0, true, {}},
    {4, u"Чёрный чай"_s, 2, 2, 0, true, {}},
    {5, u"Травяные сборы"_s, 2, 2, 0, true, {}},
    {6, u"Кофе"_s, 1, 1, 0, true, {}},
    {7, u"Посуда для чая"_s, 1, 1, 0, true, {}},
    {8, u"Информация"_s, 0, 0, 1, true, {}},
    {9, u"Доставка и оплата"_s, 8, 1, 1, true,
     u"<h1>Доставка и оплата</h1>"
     "<p>Заказы по городу доставляет курьер в течение одного-двух дней. В другие города "
     "отправляем почтой или транспортной компанией.</p>"
     "<p>Оплатить заказ можно при получении или переводом на карту.</p>"_s},
    {10, u"Контакты"_s, 8, 1, 1, true,
     u"<h1>Контакты</h1><p>Чайная лавка «Самовар»</p>"
     "<p>Ежедневно с 10:00 до 20:00. Телефон и адрес укажите в настройках своего магазина.</p>"_s},
    {13, u"Карта сайта"_s, 8, 1, 2, true, {}, u"./map.php"_s},
    {11, u"Первая страница"_s, 0, 0, 3, true, {}},
    {12, u"Страница поиска"_s, 0, 0, 0, false, {}},
};

// Named colours shared by several goods' pictures; a goods entry may also give its own QColor
// inline, as CH-103 does.
const QColor kGreen(104, 142, 74);
const QColor kDeepGreen(58, 104, 72);
const QColor kBlack(92, 44, 36);
const QColor kAmber(196, 120, 48);
const QColor kCream(244, 232, 200);
const QColor kGold(214, 176, 92);
const QColor kCoffee(84, 58, 44);
const QColor kHerb(132, 120, 64);
const QColor kPorcelain(236, 238, 242);
const QColor kBlue(70, 110, 170);

// Each goods entry begins with the id of its section, and all of them point to sections 3 through
// 7, which have no child sections. Prices are kept as text with two decimals. The picture recipe
// pairs a Shape with two colours and a label; the cup and the teapot leave the label empty. Four
// entries carry the trailing true, and the rest take the default.
const SampleGoods kGoods[] = {
    {3, u"CH-101"_s, u"Сенча, японский зелёный чай, 100 г"_s, u"уп."_s, u"690.00"_s, 0, 24,
     u"Свежий пропаренный чай с травянистым вкусом и лёгкой морской ноткой."_s,
     {Shape::TeaBox, kGreen, kCream, u"Сенча"_s}, true},
    {3, u"CH-102"_s, u"Лунцзин «Колодец дракона», 100 г"_s, u"уп."_s, u"890.00"_s, 0, 12,
     u"Плоский лист ручной обжарки, ореховый аромат, мягкое сладкое послевкусие."_s,
     {Shape::TeaTin, kDeepGreen, kGold, u"Лунцзин"_s}},
    {3, u"CH-103"_s, u"Зелёный чай с жасмином, 100 г"_s, u"уп."_s, u"540.00"_s, 0, 30,
     u"Зелёный чай, ароматизированный цветами жасмина по старинной технологии."_s,
     {Shape::TeaBox, QColor(150, 170, 90), QColor(250, 250, 240), u"Жасмин"_s}},
    {4, u"CH-201"_s, u"Ассам крупнолистовой, 100 г"_s, u"уп."_s, u"450.00"_s, 0, 40,
     u"Крепкий солодовый чай из индийской провинции Ассам, хорош с молоком."_s,
     {Shape::TeaBox, kBlack, kGold, u"Ассам"_s}},
    {4, u"CH-202"_s, u"Цейлонский чай с бергамотом, 100 г"_s, u"уп."_s, u"420.00"_s, 0, 35,
     u"Классический цейлонский чай с маслом бергамота."_s,
     {Shape::TeaTin, QColor(40, 60, 110), kGold, u"Цейлон"_s}, true},
    {4, u"CH-203"_s, u"Дарджилинг первого сбора, 100 г"_s, u"уп."_s, u"1150.00"_s, 2, 0,
     u"Весенний сбор с плантаций Гималаев: светлый настой, цветочный аромат. Ожидается поставка."_s,
     {Shape::TeaTin, kAmber, kCream, u"Дарджилинг"_s}},
    {5, u"TR-301"_s, u"Иван-чай ферментированный, 80 г"_s, u"уп."_s, u"320.00"_s, 0, 50,
     u"Листья кипрея, ферментированные и высушенные; без кофеина."_s,
     {Shape::HerbJar, kHerb, QColor(170, 60, 60), u"Иван-чай"_s}},
    {5, u"TR-302"_s, u"Сбор «Алтайские травы», 80 г"_s, u"уп."_s, u"380.00"_s, 0, 18,
     u"Чабрец, душица, мята и шиповник с горных лугов Алтая."_s,
     {Shape::HerbJar, QColor(110, 130, 70), QColor(60, 90, 150), u"Алтай"_s}},
    {6, u"KF-401"_s, u"Кофе в зёрнах «Бразилия Сантос», 250 г"_s, u"уп."_s, u"690.00"_s, 0, 26,
     u"Арабика средней обжарки: шоколад, орех, низкая кислотность."_s,
     {Shape::CoffeeBag, kCoffee, kCream, u"Бразилия"_s}, true},
    {6, u"KF-402"_s, u"Кофе в зёрнах «Эфиопия Иргачефф», 250 г"_s, u"уп."_s, u"890.00"_s, 0, 14,
     u"Светлая обжарка, цитрусовые и цветочные ноты."_s,
     {Shape::CoffeeBag, QColor(150, 60, 50), kCream, u"Эфиопия"_s}},
    {7, u"PS-501"_s, u"Чашка с блюдцем «Утро», фарфор, 250 мл"_s, u"шт."_s, u"790.00"_s, 0, 8,
     u"Тонкий белый фарфор, подходит для посудомоечной машины."_s,
     {Shape::Cup, kPorcelain, kBlue, {}}},
    {7, u"PS-502"_s, u"Заварочный чайник «Самарканд», 600 мл"_s, u"шт."_s, u"1490.00"_s, 0, 5,
     u"Керамический чайник с ситечком, роспись в восточном стиле."_s,
     {Shape::Teapot, kBlue, kGold, {}}, true},
};

// Rates are kept as text, as prices are; RUB carries "1".
const SampleCurrency kCurrencies[] = {
    {u"RUB"_s, u"1"_s, false},
    {u"USD"_s, u"92.5"_s, false},
    {u"EUR"_s, u"100.4"_s, false},
};

} // namespace

// Returns a view over the static table; its size follows the array, so adding an entry needs no
// change here.
std::span<const SampleSection> sampleSections()
{
    return kSections;
}

std::span<const SampleGoods> sampleGoods()
{
    return kGoods;
}

std::span<const SampleCurrency> sampleCurrencies()
{
    return kCurrencies;
}

QString sampleBaseCurrencyName()
{
    return u"руб."_s;
}

QString sampleShopUrl()
{
    return u"http://shop.example.com"_s;
}

} // namespace core::sample
