/*
 * Writes the sample site's own content tables through runSql on the caller's connection.
 * fillSiteContent calls five fillers in a fixed order: text blocks, filters, news, poll and
 * feedback. Each inserts rows with fixed ids. Where a table keeps a position counter in the
 * "values" table, the filler then sets that counter to the last pos it used, so positions added
 * later continue after the sample's.
 */
#include "sample/SampleContent.h"

#include "core/sql/Sql.h"

#include <QDate>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace sample {

namespace db = core::db;

namespace {

// The codes are those of the default lists every new shop gets.
void fillTextBlocks(const QSqlDatabase &d)
{
    // One statement is reused with positional bind lists; each list below must supply exactly
    // thirteen values in column order.
    const QString sql = u"INSERT INTO text_block (id, name, tlevel, tindex, absindex, isfolder, content, in_firstpage, "
                        u"in_catalog, in_preview, in_techpage, place_code, dir_name) "
                        u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
    // Row 1 is a folder with no content; rows 2 and 3 hang under it with tindex 1 and tlevel 1.
    db::runSql(d, sql, {1, u"Шапка и подвал"_s, 0, 0, 0, 1, QString(), 0, 0, 0, 0, u"top"_s, u"standard"_s});
    db::runSql(d, sql,
               {2, u"Телефон в шапке"_s, 1, 1, 1, 0, u"<p><b>8 (800) 000-00-00</b> — звонок бесплатный</p>"_s, 1, 1,
                1, 1, u"top"_s, u"standard"_s});
    db::runSql(d, sql,
               {3, u"Адрес в подвале"_s, 1, 1, 2, 0, u"<p>Москва, ул. Примерная, д. 1. Пн–Пт с 9 до 19.</p>"_s, 1, 1,
                1, 1, u"bottom"_s, u"standard"_s});
    // The greeting sits at the top level and is flagged only for the first page (in_firstpage 1,
    // the other three 0).
    db::runSql(d, sql,
               {4, u"Приветствие"_s, 0, 0, 3, 0,
                u"<h2>Добро пожаловать!</h2><p>Чай, кофе и посуда для чаепития с доставкой по всей стране.</p>"_s, 1, 0, 0, 0,
                u"left"_s, u"frame"_s});
}

// Both filters point at characteristics by info id, so these ids must match the info rows that
// fillCharacteristics inserts.
void fillFilters(const QSqlDatabase &d)
{
    // The teas' characteristics of the catalogue's sample ("Страна
    // происхождения", "Вкус"), which come first.
    const qint64 country = 2;
    const qint64 taste = 3;
    const QString sql = u"INSERT INTO filters (info_id, name, place_code, dir_name, values_col, list_type, in_firstpage, "
                        u"all_values, one_more, no_topic_filter, all_goods_page, pos) "
                        u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
    // The country filter takes pos 1 and is not shown on the first page.
    db::runSql(d, sql, {country, u"Страна происхождения"_s, u"left"_s, u"standard"_s, 2, 0, 0, 0, 1, 0, 0, 1});
    // The taste filter takes pos 2, with list type 2 and all_values set.
    db::runSql(d, sql, {taste, u"Выберите вкус"_s, u"center_top"_s, u"compact"_s, 1, 2, 1, 1, 0, 0, 0, 2});
    // The counter is set to 2, the highest pos written above.
    db::runSql(d, u"UPDATE \"values\" SET key_value = 2 WHERE key_name = 'filter_pos'"_s);
}

void fillNews(const QSqlDatabase &d)
{
    // Two news blocks with fixed ids: block 1 takes item rows below, and block 2 is written with
    // istype 4 and isperiod 1 and gets no items here.
    db::runSql(d,
               u"INSERT INTO news (id, name, tlevel, tindex, absindex, isfolder, descr, place_code, top_how, subscribe, "
               u"rss, ishidden, for_buyer, ishtml, istype, isperiod) VALUES "
               u"(1, 'Новости магазина', 0, 0, 0, 0, '<p>Новинки, акции и изменения в работе магазина.</p>', "
               u"'center', 3, 1, 1, 0, 0, 1, 0, 0), "
               u"(2, 'Новые поступления', 0, 0, 1, 0, '', 'right', 5, 1, 0, 0, 0, 1, 4, 1)"_s);
    // Every item is bound to block 1 with an empty attachment; only date, title, summary and body
    // vary.
    const QString sql =
        u"INSERT INTO news_content (news_id, date_time, name, attach, descr, content) VALUES (1, ?, ?, '', ?, ?)"_s;
    db::runSql(d, sql,
               {u"2026-11-02 10:00:00"_s, u"Открытие магазина"_s, u"<p>Мы открылись!</p>"_s,
                u"<p>Рады приветствовать вас в нашем магазине.</p>"_s});
    db::runSql(d, sql,
               {u"2026-11-20 12:30:00"_s, u"Скидки на зелёный чай"_s, u"<p>До конца месяца — минус 10%.</p>"_s,
                u"<p>Скидка действует на весь зелёный чай каталога.</p>"_s});
    db::runSql(d, sql,
               {u"2026-12-01 09:15:00"_s, u"Доставка в праздники"_s, u"<p>График доставки на праздничные дни.</p>"_s,
                u"<p>С 31 декабря по 2 января доставка не выполняется.</p>"_s});
}

void fillPoll(const QSqlDatabase &d)
{
    // A fixed start keeps the written poll the same on every run; the end date is 30 days later,
    // and both are stored as yyyy-MM-dd text.
    const QDate start(2026, 12, 1);
    db::runSql(d,
               u"INSERT INTO voting (id, name, tlevel, tindex, absindex, isfolder, descr, place_code, start_date, "
               u"end_date) VALUES (1, 'Как вы нас нашли?', 0, 0, 0, 0, '<p>Ответьте, пожалуйста, на один вопрос.</p>', "
               u"'left', ?, ?)"_s,
               {start.toString(u"yyyy-MM-dd"_s), start.addDays(30).toString(u"yyyy-MM-dd"_s)});
    // Three answers form group 1 with value_type 0; the fourth is value_type 1 in its own group 2.
    // Positions run 1 to 4.
    db::runSql(d,
               u"INSERT INTO vote_list (vote_id, value_name, value_descr, value_type, value_group, pos) VALUES "
               u"(1, 'Через поисковую систему', '', 0, 1, 1), (1, 'По совету знакомых', '', 0, 1, 2), "
               u"(1, 'Из рекламы', '', 0, 1, 3), (1, 'Подписаться на новости', '', 1, 2, 4)"_s);
    // The counter matches the last vote_list pos written (4).
    db::runSql(d, u"UPDATE \"values\" SET key_value = 4 WHERE key_name = 'vote_list_pos'"_s);
}

void fillFeedback(const QSqlDatabase &d)
{
    db::runSql(d,
               u"INSERT INTO messenger (topic_name, email, charset, pos) VALUES "
               u"('Вопрос по заказу', 'orders@example.ru', 'Windows-1251', 1), "
               u"('Сотрудничество', 'partners@example.ru', 'KOI8-R', 2)"_s);
    // The counter matches the two topics' positions 1 and 2.
    db::runSql(d, u"UPDATE \"values\" SET key_value = 2 WHERE key_name = 'messenger_pos'"_s);
}

} // namespace

void fillSiteContent(const QSqlDatabase &d)
{
    fillTextBlocks(d);
    fillFilters(d);
    fillNews(d);
    fillPoll(d);
    fillFeedback(d);
}

} // namespace sample
