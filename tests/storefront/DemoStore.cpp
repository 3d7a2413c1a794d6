/*
 * Fills the demonstration storefront's SQLite database from a sample shop database, and builds the
 * watch agent's statistics and visits. seedDemoStore attaches the sample file and, inside one
 * transaction, replaces each listed table with the sample's rows. It then adds new orders,
 * customers, reviews and partner data, all dated from the current time. Every statement goes
 * through run, which shares one error string, so after the first failure the later statements are
 * skipped and the transaction is rolled back. seedDemoAgent reads the store's first goods and
 * sections and hands JSON built from them to handleAgentControl. Column lists come from the shop
 * table definitions, so the copies follow that schema.
 */
#include "DemoStore.h"

#include "StoreModel.h"

#include "core/shopdb/ShopTables.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <sqlite3.h>

#include <vector>

namespace standin {
namespace {

// What the store takes from the sample: the catalogue and checkout tables the
// order desk mirrors, the managers, and the placed orders.
const char *const kSampleTables[] = {
    "topic",
    "topic_store",
    "store",
    "param",
    "param_value",
    "store_add",
    "provider",
    "currency",
    "client_field",
    "client_field_set",
    "store_param",
    "condition",
    "delivery",
    "delivery_multiplex",
    "delivery_cost",
    "discount_order",
    "payment",
    "category",
    "shop_values",
    "manager",
    "archive_order",
    "archive_basket",
    "archive_client_field",
};

// Builds a comma-separated list of quoted column names from the table's shop definition, each name
// led by prefix. For example, the prefix "b." gives b."id", b."name", and no prefix gives "id",
// "name".
std::string columnsOf(const char *table, const char *prefix = "")
{
    std::string columns;
    for (const core::db::ColumnDef &column : core::db::findShopTable(QString::fromLatin1(table))->columns)
        columns += (columns.empty() ? "" : ", ") + std::string(prefix) + "\"" +
                   std::string(column.name.data(), std::size_t(column.name.size())) + "\"";
    return columns;
}

// Prepares, binds and steps one statement. Values bind as text to the first, second and later
// placeholders in order, and SQLITE_TRANSIENT makes SQLite copy them. A non-empty error skips the
// statement, so a chain of calls stops at the first failure and the caller checks the error only
// once, at the end.
bool run(sqlite3 *db, const std::string &sql, const std::vector<std::string> &values, std::string &error)
{
    if (!error.empty())
        return false;
    sqlite3_stmt *statement = nullptr;
    // A failed prepare records SQLite's message followed by the SQL, so the returned text shows
    // which statement broke.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db) + std::string(" in ") + sql;
        return false;
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_text(statement, int(i + 1), values[i].c_str(), int(values[i].size()), SQLITE_TRANSIENT);
    // The statement is stepped once, so SQLITE_ROW also counts as success; any further rows are
    // not read.
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        error = sqlite3_errmsg(db) + std::string(" in ") + sql;
    sqlite3_finalize(statement);
    return error.empty();
}

// Gives the 24-hour year-month-day hours:minutes:seconds text that the order and review times are
// stored in.
std::string text(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
}
std::string day(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

// Two orders placed in the last hour, copies of the sample's first two with
// their lines and fields: free orders a manager can take.
void addNewOrders(sqlite3 *db, const QDateTime &now, std::string &error)
{
    // The same column list names both the insert target and the select, so each order copy carries
    // every column the definition knows.
    const std::string order = columnsOf("archive_order");
    for (int i = 0; i < 2; ++i) {
        // The first copy is placed 1200 seconds (20 minutes) ago and the second 2400 seconds (40
        // minutes) ago.
        const std::string placed = text(now.addSecs(-1200 * (i + 1)));
        // The template is the i-th sample order by id (OFFSET i), held in a temporary table so it
        // can be rewritten before it is inserted.
        run(db,
            "CREATE TEMP TABLE fresh AS SELECT * FROM archive_order WHERE id = (SELECT id FROM archive_order "
            "ORDER BY id LIMIT 1 OFFSET " +
                std::to_string(i) + ")",
            {}, error);
        // Pairs the new id, one above the current maximum, with the template's old id, for
        // remapping lines and fields. It is computed after the previous pass's insert, so if the
        // largest id is 1005, the first copy gets 1006 and the second 1007.
        run(db,
            "CREATE TEMP TABLE fresh_id AS SELECT (SELECT MAX(id) FROM archive_order) + 1 AS id, id AS old "
            "FROM fresh",
            {}, error);
        // Turns the copy into a new, unassigned order. Its code comes from the new id, its sid is
        // 32 random hex digits, its status is 0, the manager is cleared, and both times are set to
        // the placing moment.
        run(db,
            "UPDATE fresh SET id = (SELECT id FROM fresh_id), code = 'С-' || (SELECT id FROM fresh_id), "
            "sid = lower(hex(randomblob(16))), status = 0, status_was = 0, get_payment = 1, payment_was = 1, "
            "manager_id = 0, manager_name = '', date_time = ?, update_time = ?",
            {placed, placed}, error);
        run(db, "INSERT INTO archive_order (" + order + ") SELECT " + order + " FROM fresh", {}, error);
        const std::string basket = columnsOf("archive_basket");
        std::string copied;
        // In the basket select list, id becomes the largest basket id plus the source row's rowid,
        // order_id becomes the new order's id, and every other column is copied from b.
        for (const core::db::ColumnDef &c :
             core::db::findShopTable(QStringLiteral("archive_basket"))->columns) {
            const std::string name(c.name.data(), std::size_t(c.name.size()));
            copied += (copied.empty() ? "" : ", ") + (name == "id"
                                                          ? "(SELECT MAX(id) FROM archive_basket) + b.rowid"
                                                      : name == "order_id" ? std::string("f.id")
                                                                           : "b.\"" + name + "\"");
        }
        // Copies the template order's lines, found by joining on its old id, under the new order.
        run(db,
            "INSERT INTO archive_basket (" + basket + ") SELECT " + copied +
                " FROM archive_basket AS b JOIN fresh_id AS f ON b.order_id = f.old",
            {}, error);
        const std::string fields = columnsOf("archive_client_field");
        std::string fieldCopy;
        // The client fields keep every column except order_id, which is pointed at the new order.
        for (const core::db::ColumnDef &c :
             core::db::findShopTable(QStringLiteral("archive_client_field"))->columns) {
            const std::string name(c.name.data(), std::size_t(c.name.size()));
            fieldCopy += (fieldCopy.empty() ? "" : ", ") +
                         (name == "order_id" ? std::string("f.id") : "c.\"" + name + "\"");
        }
        run(db,
            "INSERT INTO archive_client_field (" + fields + ") SELECT " + fieldCopy +
                " FROM archive_client_field AS c JOIN fresh_id AS f ON c.order_id = f.old",
            {}, error);
        // Both temporary tables are dropped in each pass, so the next pass's CREATE TEMP TABLE
        // does not meet an existing name.
        run(db, "DROP TABLE fresh", {}, error);
        run(db, "DROP TABLE fresh_id", {}, error);
    }
}

// The customers who placed the orders, from the orders' own fields (login,
// e-mail, name, telephone, city), linked back to their orders.
void addCustomers(sqlite3 *db, const QDate &today, std::string &error)
{
    // INSERT OR IGNORE keeps an existing category 1 and still makes sure the id the customers
    // reference exists.
    run(db, "INSERT OR IGNORE INTO category (id, name, pos) VALUES (1, 'Постоянный покупатель', 1)", {},
        error);
    // Makes one client per distinct login, taken from field -3 across all orders. Ids run 1, 2, …
    // in order of each login's first order id. The e-mail comes from field -2 of that first order,
    // and orders_suma is the sum of all that login's order totals. Registration is 60 days back
    // and the last visit yesterday.
    run(db,
        "INSERT INTO client (id, do, login, pass, email, proc, suma, category_id, category_name, "
        "orders_suma, "
        "reg_date, last_date, rules_allow) "
        "SELECT ROW_NUMBER() OVER (ORDER BY first), 0, login, '', "
        "(SELECT e.value_text FROM archive_client_field AS e WHERE e.order_id = first AND e.field_id = -2), "
        "5, 0, 1, 'Постоянный покупатель', total, ?, ?, 1 "
        "FROM (SELECT l.value_text AS login, MIN(o.id) AS first, SUM(o.total_sum) AS total "
        "FROM archive_order AS o JOIN archive_client_field AS l ON l.order_id = o.id AND l.field_id = -3 "
        "GROUP BY l.value_text)",
        {day(today.addDays(-60)), day(today.addDays(-1))}, error);
    // Links each order to the client whose login matches the order's field -3. Orders without that
    // field get NULL from the subquery.
    run(db,
        "UPDATE archive_order SET client_id = (SELECT c.id FROM client AS c JOIN archive_client_field AS l "
        "ON l.value_text = c.login AND l.field_id = -3 WHERE l.order_id = archive_order.id)",
        {}, error);
    // Those NULLs become 0, so every order ends with a numeric client_id.
    run(db, "UPDATE archive_order SET client_id = 0 WHERE client_id IS NULL", {}, error);
    // Each client's stored field values are the fields with a positive id from their first order,
    // with absindex moved down by 3.
    run(db,
        "INSERT INTO client_field_value (client_id, id, name, value_text, isfolder, absindex) "
        "SELECT c.id, f.field_id, f.tab_name, f.value_text, f.isfolder, f.absindex - 3 "
        "FROM client AS c JOIN archive_client_field AS f ON f.field_id > 0 AND f.order_id = "
        "(SELECT MIN(order_id) FROM archive_client_field WHERE field_id = -3 AND value_text = c.login)",
        {}, error);
}

// Adds four reviews on the first three goods in id order, each dated hoursAgo before now, and one
// blocked address three days back.
void addReviews(sqlite3 *db, const QDateTime &now, std::string &error)
{
    struct Review
    {
        // One-based position of the product in store id order; 1 selects OFFSET 0.
        int goods;
        const char *name;
        const char *email;
        const char *text;
        int voice; // 0 a comment; 1..5 a mark
        const char *ip;
        int hoursAgo;
    };
    const Review reviews[] = {
        {1, "Анна", "ivanova@example.ru", "Пришло быстро, всё как на картинке.", 5, "192.0.2.10", 5},
        {1, "Сергей", "petrov@example.ru", "Хорошая вещь за свои деньги.", 4, "192.0.2.11", 30},
        {2, "Ольга", "smirnova@example.ru", "А есть другой цвет?", 0, "192.0.2.12", 50},
        {3, "Гость", "", "Купите-купите-купите!!! http://spam.example.net", 0, "198.51.100.66", 2},
    };
    int id = 0;
    for (const Review &r : reviews) {
        // The SELECT … FROM store inserts nothing when the store holds fewer goods than the
        // review's position.
        run(db,
            "INSERT INTO store_comment (id, do, store_id, date_time, name, email, mess_text, set_voice, ip) "
            "SELECT ?, 0, id, ?, ?, ?, ?, ?, ? FROM store WHERE id = (SELECT id FROM store ORDER BY id LIMIT "
            "1 OFFSET ?)",
            {std::to_string(++id), text(now.addSecs(-3600 * r.hoursAgo)), r.name, r.email, r.text,
             std::to_string(r.voice), r.ip, std::to_string(r.goods - 1)},
            error);
    }
    run(db, "INSERT INTO comment_block (ip, date_time) VALUES ('203.0.113.9', ?)", {text(now.addDays(-3))},
        error);
}

// Adds two partners with account movements and a week of daily statistics, all dated relative to
// now.
void addPartners(sqlite3 *db, const QDateTime &now, std::string &error)
{
    const QDate today = now.date();
    run(db,
        "INSERT INTO partner (id, do, login, pass, name, email, site, site_descr, town, phones, reg_date, "
        "last_date, "
        "mult_proc, mult_click, active, charset, account, status, work_regime) VALUES "
        "(1, 0, 'garden', '', 'Сад и огород', 'garden@example.org', 'http://garden.example.org', "
        "'Советы садоводам', 'Тверь', '+7 900 555-00-01', ?, ?, 5, 0.5, 1, 'windows-1251', 412.5, 1, 0), "
        "(2, 0, 'homeblog', '', 'Уютный дом', 'home@example.org', 'http://home.example.org', "
        "'Блог об уюте', 'Казань', '', ?, ?, 3, 0, 1, 'windows-1251', 90, 0, 1)",
        {day(today.addDays(-90)), day(today.addDays(-1)), day(today.addDays(-20)), day(today.addDays(-2))},
        error);
    // The account column is a running balance: partner 1 goes 350 then 412.5, which equals the
    // account set on the partner row above; partner 2 stays at 90.
    run(db,
        "INSERT INTO partner_account (id, partner_id, date_time, operate, suma, account, notice, login, "
        "name) VALUES "
        "(1, 1, ?, 0, 350, 350, 'За заказ С-1003', 'garden', 'Сад и огород'), "
        "(2, 1, ?, 1, 62.5, 412.5, 'За посетителей', 'garden', 'Сад и огород'), "
        "(3, 2, ?, 0, 90, 90, 'За заказ С-1005', 'homeblog', 'Уютный дом')",
        {text(now.addDays(-6)), text(now.addDays(-2)), text(now.addDays(-4))}, error);
    // d counts days back from today, from 0 to 6.
    for (int d = 0; d < 7; ++d) {
        const std::string isday = day(today.addDays(-d));
        // Gives 12 plus (7·d mod 9) clicks: 12 today, 19 one day back, 17 two days back (14 mod 9
        // = 5).
        const int clicks = 12 + (d * 7) % 9;
        // Accepted clicks are three fewer than all clicks. Registrations appear only on the day
        // three back. Orders are 2 + d mod 3, with sums 2400 + 300·d.
        run(db,
            "INSERT INTO partner_stat_common (isday, part_total, part_reg, part_status0, part_status1, "
            "part_status2, "
            "part_status3, part_active, part_account_total, click_all, click_accept, orders_all, "
            "orders_part, "
            "orders_all_sum, orders_part_sum, account_oper0, account_oper1, account_oper2, "
            "account_oper0_sum, "
            "account_oper1_sum, account_oper2_sum) VALUES (?, 2, ?, 1, 1, 0, 0, 2, 502.5, ?, ?, ?, ?, ?, ?, "
            "1, 0, 0, "
            "350, 0, 0)",
            {isday, d == 3 ? "1" : "0", std::to_string(clicks), std::to_string(clicks - 3),
             std::to_string(2 + d % 3), std::to_string(d % 2), std::to_string(2400 + 300 * d),
             std::to_string(d % 2 ? 1200 : 0)},
            error);
        for (int p = 1; p <= 2; ++p) {
            // Partner p gets clicks / p in integer division. With 19 clicks, partner 2 gets 9 with
            // 7 accepted and a ratio of 700/9, written by std::to_string as 77.777778. Clicks are
            // at least 12, so all is never zero.
            const int all = clicks / p;
            run(db,
                "INSERT INTO partner_stat_days (partner_id, partner_login, isday, click_all, click_accept, "
                "click_to_accept) VALUES (?, ?, ?, ?, ?, ?)",
                {std::to_string(p), p == 1 ? "garden" : "homeblog", isday, std::to_string(all),
                 std::to_string(all - 2), std::to_string(double(all - 2) * 100 / all)},
                error);
        }
        // Adds one click row a day for partner 1, d days and d + 1 hours back, from a different
        // address each day.
        run(db,
            "INSERT INTO partner_stat (partner_id, partner_login, date_time, ip, from_page, click_accept) "
            "VALUES (1, 'garden', ?, ?, 'http://garden.example.org/tomatoes.html', 1)",
            {text(now.addSecs(-86400 * d - 3600 * (d + 1))), "192.0.2." + std::to_string(40 + d)}, error);
    }
    // Monthly rows are keyed by the first day of the current month.
    const QDate month(today.year(), today.month(), 1);
    for (int p = 1; p <= 2; ++p) {
        // Partner p gets 90/p clicks and 80/p accepted, so partner 2 gets 45 and 40; the ratio is
        // a fixed text.
        run(db,
            "INSERT INTO partner_stat_month (partner_id, partner_login, ismonth, click_all, click_accept, "
            "click_to_accept) VALUES (?, ?, ?, ?, ?, ?)",
            {std::to_string(p), p == 1 ? "garden" : "homeblog", day(month), std::to_string(90 / p),
             std::to_string(80 / p), "88.89"},
            error);
        run(db,
            "INSERT INTO partner_stat_top (top, partner_id, login, name, orders_count, click_all, "
            "click_accept, "
            "click_to_accept, click_to_buy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {std::to_string(p), std::to_string(p), p == 1 ? "garden" : "homeblog",
             p == 1 ? "Сад и огород" : "Уютный дом", std::to_string(4 / p), std::to_string(90 / p),
             std::to_string(80 / p), "88.89", p == 1 ? "5" : "2.5"},
            error);
    }
}

// The names of the first goods and sections of the store, for the agent's rows.
std::vector<std::pair<std::string, std::string>> firstRows(sqlite3 *db, const char *sql)
{
    std::vector<std::pair<std::string, std::string>> rows;
    sqlite3_stmt *statement = nullptr;
    // A statement that fails to prepare gives an empty list, which leaves the agent's goods and
    // section rows empty.
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto column = [&](int i) {
            const unsigned char *t = sqlite3_column_text(statement, i);
            // A NULL column becomes an empty string. Only the first two columns are read.
            return t ? std::string(reinterpret_cast<const char *>(t)) : std::string();
        };
        rows.emplace_back(column(0), column(1));
    }
    sqlite3_finalize(statement);
    return rows;
}

// Builds one empty <r …/> element with each pair as an attribute and each value HTML-escaped. For
// example, {"id","5"},{"name","A&B"} gives <r id="5" name="A&amp;B"/>.
QString attributes(std::initializer_list<std::pair<const char *, QString>> pairs)
{
    QString out = QStringLiteral("<r");
    for (const auto &[name, value] : pairs)
        out += QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), value.toHtmlEscaped());
    return out + QStringLiteral("/>");
}

// A day's visitors and page views, in a weekly rhythm with more at the
// weekend: the same figures for a day in every report (its day, week, month).
long long demoVisitors(const QDate &day, const QDate &today)
{
    // back is 0 for today. A Saturday three days back gives 38 + 5·3 + 9 = 62. The figure depends
    // only on the day and today, so a day's daily, weekly and monthly rows agree.
    const long long back = day.daysTo(today);
    return 38 + 5 * (back % 7) + (day.dayOfWeek() >= 6 ? 9 : 0);
}

long long demoViewers(const QDate &day, const QDate &today)
{
    // Continuing that Saturday: 3·62 + 17·(3 mod 5) = 186 + 51 = 237 page views.
    return 3 * demoVisitors(day, today) + 17 * (day.daysTo(today) % 5);
}

} // namespace

std::string seedDemoStore(State &state, const std::string &sampleShopDatabase)
{
    sqlite3 *db = storeState(state).store.database();
    std::string error;
    // The sample is attached under the schema name sample; if attaching fails, the function
    // returns before any change.
    run(db, "ATTACH DATABASE ? AS sample", {sampleShopDatabase}, error);
    if (!error.empty())
        return error;
    // All copying and every generated row run inside one transaction, so a failure leaves the
    // store as it was.
    run(db, "BEGIN", {}, error);
    for (const char *table : kSampleTables) {
        const std::string columns = columnsOf(table);
        // Each table is emptied before the copy, so seeding again replaces its rows instead of
        // duplicating them.
        run(db, "DELETE FROM \"" + std::string(table) + "\"", {}, error);
        run(db,
            "INSERT INTO \"" + std::string(table) + "\" (" + columns + ") SELECT " + columns +
                " FROM sample.\"" + table + "\"",
            {}, error);
    }
    const QDateTime now = QDateTime::currentDateTime();
    // The storefront knows its managers' passwords; the sample's manager signs
    // in to the order desk with the demonstration password.
    run(db, "UPDATE manager SET pass = ? WHERE login = ?", {kDemoManagerPassword, kDemoManagerLogin}, error);
    // The sample's orders are taken as they are: the sample shop holds the same
    // rows (the accepted ones with their manager), so Vendbase's first refresh,
    // which takes an order with an unchanged update time as it stands, leaves
    // nothing stale. The newer orders below are the storefront's alone.
    addNewOrders(db, now, error);
    addCustomers(db, now.date(), error);
    addReviews(db, now, error);
    addPartners(db, now, error);
    std::string ending;
    // Commit or rollback and detach report into a separate string, so their outcome cannot replace
    // the first seeding error the caller receives. The transaction rolls back when any step
    // failed.
    run(db, error.empty() ? "COMMIT" : "ROLLBACK", {}, ending);
    run(db, "DETACH DATABASE sample", {}, ending);
    // The seeded marker is set only after a clean commit path.
    if (error.empty())
        state.values[kSeededKey] = "1";
    return error;
}

void seedDemoAgent(State &state)
{
    sqlite3 *db = storeState(state).store.database();
    // Up to five goods by id and four sections of type 0 in absindex order; both the statistics
    // and the visits are built over them.
    const auto goods = firstRows(db, "SELECT id, name FROM store ORDER BY id LIMIT 5");
    const auto sections =
        firstRows(db, "SELECT id, name FROM topic WHERE istype = 0 ORDER BY absindex LIMIT 4");
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    // Gives the Monday of the current week, since Monday's dayOfWeek is 1; on a Thursday (4), that
    // is three days back.
    const QDate week = today.addDays(1 - today.dayOfWeek());
    const QDate month(today.year(), today.month(), 1);
    QJsonObject stat;
    struct Period
    {
        const char *suffix;
        const char *column;
        QDate date;
        int scale;
    };
    // scale multiplies a day's figures (6 for a week, 25 for a month) and also picks how many rows
    // are written: 7 days, 4 weeks or 3 months.
    const Period periods[] = {
        {"DAY", "isday", today, 1}, {"WEEK", "isweek", week, 6}, {"MONTH", "ismonth", month, 25}};
    for (const Period &p : periods) {
        const QString date = p.date.toString(QStringLiteral("yyyy-MM-dd"));
        // Stores rows under element_SUFFIX, for example TOP_GOODS_WEEK.
        const auto put = [&](const char *element, const QString &rows) {
            stat[QLatin1String(element) + QLatin1Char('_') + QLatin1String(p.suffix)] = rows;
        };
        QString rows;
        // The visitor counts of the last days, weeks or months, one row each:
        // a week or a month counts the days of it that have passed, so this
        // week's total is the sum of its days the daily report lists.
        for (int back = 0; back < (p.scale == 1 ? 7 : p.scale == 6 ? 4 : 3); ++back) {
            const QDate when = p.scale == 1   ? p.date.addDays(-back)
                               : p.scale == 6 ? p.date.addDays(-7 * back)
                                              : p.date.addMonths(-back);
            // end is the period's last day. The loop below stops at today as well, so the current
            // week or month sums only the days that have passed.
            const QDate end = p.scale == 1   ? when
                              : p.scale == 6 ? when.addDays(6)
                                             : when.addMonths(1).addDays(-1);
            long long viewers = 0;
            long long visitors = 0;
            for (QDate day = when; day <= end && day <= today; day = day.addDays(1)) {
                viewers += demoViewers(day, today);
                visitors += demoVisitors(day, today);
            }
            rows += attributes({{p.column, when.toString(QStringLiteral("yyyy-MM-dd"))},
                                {"viewer", QString::number(viewers)},
                                {"visitor", QString::number(visitors)}});
        }
        put("VISITOR", rows);
        rows.clear();
        int n = 0;
        // The n-th product counts (12 − 2n)·scale: for a week that is 72, 60, 48 and so on.
        for (const auto &[id, name] : goods)
            rows += attributes({{p.column, date},
                                {"id", QString::fromStdString(id)},
                                {"name", QString::fromStdString(name)},
                                {"how", QString::number((12 - 2 * n++) * p.scale)}});
        put("TOP_GOODS", rows);
        rows.clear();
        n = 0;
        // The n-th section counts (20 − 3n)·scale: for a month that is 500, 425 and so on.
        for (const auto &[id, name] : sections)
            rows += attributes({{p.column, date},
                                {"id", QString::fromStdString(id)},
                                {"name", QString::fromStdString(name)},
                                {"how", QString::number((20 - 3 * n++) * p.scale)}});
        put("TOP_TOPIC", rows);
        put("VISITOR_DOMEN", attributes({{p.column, date},
                                         {"domen", QStringLiteral("yandex.ru")},
                                         {"how", QString::number(21 * p.scale)}}) +
                                 attributes({{p.column, date},
                                             {"domen", QStringLiteral("garden.example.org")},
                                             {"how", QString::number(6 * p.scale)}}));
        put("VISITOR_KEYWORD", attributes({{p.column, date},
                                           {"domen", QStringLiteral("yandex.ru")},
                                           {"keyword", QStringLiteral("купить садовый инструмент")},
                                           {"how", QString::number(9 * p.scale)}}));
        put("SHOP_SEARCH", attributes({{p.column, date},
                                       {"one_word", QStringLiteral("лейка")},
                                       {"phrase", QStringLiteral("лейка садовая")},
                                       {"how", QString::number(4 * p.scale)}}));
        // Order rows exist only for weeks and months, in integer division. A week gives 2 orders
        // worth 3700 by domain and 1 worth 990 by keyword; a month gives 8 worth 15416 and 4 worth
        // 4125.
        if (p.scale > 1) {
            put("ORDER_DOMEN", attributes({{p.column, date},
                                           {"domen", QStringLiteral("yandex.ru")},
                                           {"how", QString::number(p.scale / 3)},
                                           {"suma", QString::number(1850 * p.scale / 3)}}));
            put("ORDER_KEYWORD", attributes({{p.column, date},
                                             {"domen", QStringLiteral("yandex.ru")},
                                             {"keyword", QStringLiteral("купить садовый инструмент")},
                                             {"how", QString::number(p.scale / 6)},
                                             {"suma", QString::number(990 * p.scale / 6)}}));
        }
    }
    // The statistics go in as compact JSON under agent_stat.
    handleAgentControl("agent_stat", QJsonDocument(stat).toJson(QJsonDocument::Compact).toStdString(), state);

    // Visits: a visitor every few minutes over the last two days and the next
    // half hour, each walking from the first page through a section to goods.
    QJsonArray visits;
    const char *const kIps[] = {"192.0.2.21", "192.0.2.34", "198.51.100.7", "203.0.113.45"};
    int visitor = 0;
    // Starts a visitor every 47 minutes from 2880 minutes back to 30 minutes ahead, which gives 62
    // visitors.
    for (int minutes = -2 * 24 * 60; minutes <= 30; minutes += 47) {
        ++visitor;
        const QDateTime start = now.addSecs(60 * minutes);
        // Session ids are demo followed by the visitor number padded to six digits, such as
        // demo000001.
        const QString sid = QStringLiteral("demo%1").arg(visitor, 6, 10, QLatin1Char('0'));
        // Adds one visit record with its moment in several formats. Only a visit's first step
        // carries the referrer type and user agent. Odd-numbered visitors arrive from a search
        // page, even-numbered ones with an empty from_page.
        const auto step = [&](int seconds, const char *toType, const QString &toPage, bool first) {
            const QDateTime moment = start.addSecs(seconds);
            QJsonObject v{{QStringLiteral("moment"), moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
                          {QStringLiteral("date"), moment.date().toString(QStringLiteral("dd.MM.yyyy"))},
                          {QStringLiteral("time"), moment.time().toString(QStringLiteral("hh:mm:ss"))},
                          {QStringLiteral("date_id"), moment.date().toString(QStringLiteral("yyyyMMdd"))},
                          {QStringLiteral("sid"), sid},
                          {QStringLiteral("ip"), QLatin1String(kIps[visitor % 4])},
                          {QStringLiteral("to_type"), QLatin1String(toType)},
                          {QStringLiteral("to_page"), toPage}};
            if (first) {
                v[QStringLiteral("from_type")] = QStringLiteral("alien");
                v[QStringLiteral("from_page")] =
                    visitor % 2 ? QStringLiteral("https://yandex.ru/search/?text=лейка") : QString();
                v[QStringLiteral("user_agent")] = QStringLiteral("Mozilla/5.0 (X11; Linux x86_64)");
            }
            visits.append(v);
        };
        step(0, "index", QString(), true);
        // Sections and goods are chosen by visitor number modulo their counts, so successive
        // visitors rotate through them. The steps fall at 40 and 95 seconds, and every third
        // visitor also buys at 150 seconds.
        if (!sections.empty())
            step(40, "dir", QString::fromStdString(sections[std::size_t(visitor) % sections.size()].second),
                 false);
        if (!goods.empty()) {
            const QString name = QString::fromStdString(goods[std::size_t(visitor) % goods.size()].second);
            step(95, "goods", name, false);
            if (visitor % 3 == 0)
                step(150, "buy", name, false);
        }
    }
    // Visits already seeded (an earlier start) are replaced, not added to.
    state.values.erase("agent_visits");
    handleAgentControl("agent_visits", QJsonDocument(visits).toJson(QJsonDocument::Compact).toStdString(),
                       state);
}

} // namespace standin
