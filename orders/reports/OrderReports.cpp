#include "orders/reports/OrderReports.h"

#include "core/base/Money.h"
#include "core/sql/RawStatement.h"
#include "core/sql/SqlGridModel.h"
#include "orders/archive/ArchiveLists.h"
#include "platform/Failure.h"

#include <QCollator>
#include <QDir>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <string>
#include <unordered_map>

using namespace Qt::StringLiterals;
using platform::ReportDataSet;
using platform::ReportRow;

namespace orders::reports {

namespace {

const QStringList kOrderNames{u"ArchiveOrder"_s, u"ArchRepOrders"_s};
const QStringList kGoodsNames{u"ArchiveGoods"_s, u"ArchRepGoods"_s};
const QStringList kClientNames{u"ArchiveClient"_s, u"ArchRepClient"_s};

// The money columns, shown as the grids show money.
const QStringList kOrderMoney{u"itogo_sum"_s, u"disc_sum"_s,     u"deliv_cost"_s, u"cond_cost"_s,
                              u"total_sum"_s, u"payment_cost"_s, u"partner_sum"_s};
const QStringList kGoodsMoney{u"price"_s,      u"new_price"_s, u"disc_suma"_s,  u"itogo"_s,
                              u"itogo_disc"_s, u"part_proc"_s, u"part_value"_s, u"part_itogo"_s};
// The columns whose sums the grids' footers show.
const QStringList kOrderSums{u"itogo_sum"_s, u"disc_sum"_s,  u"deliv_cost"_s,
                             u"cond_cost"_s, u"total_sum"_s, u"partner_sum"_s};
const QStringList kGoodsSums{u"price"_s, u"new_price"_s,  u"disc_suma"_s,  u"how"_s,
                             u"itogo"_s, u"itogo_disc"_s, u"part_value"_s, u"part_itogo"_s};

const QList<std::pair<QString, QString>> kGoodsStatus{{u"0"_s, u"На складе"_s},
                                                      {u"1"_s, u"Отсутсвует"_s},
                                                      {u"2"_s, u"Ожидается"_s},
                                                      {u"3"_s, u"Под заказ"_s},
                                                      {u"10"_s, u"Подарок"_s}};
const QList<std::pair<QString, QString>> kOrderStatus{{u"0"_s, u"Новый заказ"_s},
                                                      {u"1"_s, u"Принят к выполнению"_s},
                                                      {u"2"_s, u"В процессе доставки"_s},
                                                      {u"3"_s, u"Выполнен"_s},
                                                      {u"4"_s, u"Аннулирован"_s}};
const QList<std::pair<QString, QString>> kPayment{{u"1"_s, u"Не оплачен"_s}, {u"2"_s, u"Оплачен"_s}};

QString captionOf(const QList<std::pair<QString, QString>> &captions, const QString &code)
{
    for (const auto &[key, caption] : captions) {
        if (key == code)
            return caption;
    }
    // The archive marks an order it is deleting with status 5.
    return code == u"5"_s && &captions == &kOrderStatus ? u"Удаляется"_s : QString();
}

QString numberText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// "yyyy-MM-dd hh:mm:ss" as the grid shows it, "dd.MM.yyyy hh:mm".
QString dateTimeText(const QString &stored)
{
    if (stored.size() < 10 || stored.at(4) != u'-' || stored.at(7) != u'-')
        return stored;
    QString shown = stored.mid(8, 2) + u'.' + stored.mid(5, 2) + u'.' + stored.left(4);
    if (stored.size() >= 16)
        shown += u' ' + stored.mid(11, 5);
    return shown;
}

// A caption column computed from a code column, appended after the columns.
struct Caption
{
    QString codeField;
    QString captionField;
    const QList<std::pair<QString, QString>> *captions;
};

// The rows of one statement, every column as text, and the numbers the
// caller wants summed or grouped by.
struct ReadRows
{
    QStringList fields;
    std::vector<ReportRow> rows;
    std::vector<qint64> groups;    // a key column's value per row
    std::vector<QString> dates;    // the stored date per row, when asked for
    QStringList summed;            // the columns whose numbers are kept
    std::vector<int> summedScales; // per summed column: money keeps two decimals, counts four at most
    // Per row, a stored value per summed column. Kept as stored: most rows are
    // never summed (of the goods lines only the current order's are), and each
    // is read as money, at its column's scale, only when it is.
    std::vector<double> numbers;
};

// The texts made for one column's cells. A report of every order holds
// millions of cells and most columns hold a few distinct values (a status, a
// zero sum, the delivery's and the manager's names, the customer field
// names): a value met again shares the text made the first time instead of
// making (and keeping) another copy. A column whose values keep being new
// (ids, codes, dates) stops being remembered after kDistinct of them.
class ColumnTexts
{
public:
    // Column c's value in the statement's current row, as the report shows it.
    QString cell(sqlite3_stmt *stmt, int c, bool money, bool date)
    {
        const int type = sqlite3_column_type(stmt, c);
        if (type == SQLITE_NULL)
            return QString();
        // The stored value as a key: its type, then its bytes.
        m_key.clear();
        m_key += char(type);
        qint64 integer = 0;
        double real = 0;
        const char *text = nullptr;
        int bytes = 0;
        if (type == SQLITE_INTEGER) {
            integer = sqlite3_column_int64(stmt, c);
            m_key.append(reinterpret_cast<const char *>(&integer), sizeof integer);
        } else if (type == SQLITE_FLOAT) {
            real = sqlite3_column_double(stmt, c);
            m_key.append(reinterpret_cast<const char *>(&real), sizeof real);
        } else {
            text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
            bytes = sqlite3_column_bytes(stmt, c);
            m_key.append(text ? text : "", std::size_t(bytes));
        }
        if (m_key == m_lastKey)
            return m_lastText;
        if (m_remember) {
            const auto found = m_texts.find(m_key);
            if (found != m_texts.end()) {
                remember(found->second);
                return m_lastText;
            }
        }
        QString shown;
        if (type == SQLITE_INTEGER) {
            shown = money ? core::Money::storedGroupedText(double(integer)) : QString::number(integer);
        } else if (type == SQLITE_FLOAT) {
            shown = money ? core::Money::storedGroupedText(real) : numberText(real);
        } else {
            shown = QString::fromUtf8(text, bytes);
            if (date)
                shown = dateTimeText(shown);
        }
        if (m_remember) {
            m_texts.emplace(m_key, shown);
            m_remember = m_texts.size() < kDistinct;
        }
        remember(shown);
        return m_lastText;
    }

private:
    static constexpr std::size_t kDistinct = 256;

    void remember(const QString &shown)
    {
        m_lastKey = m_key;
        m_lastText = shown;
    }

    std::string m_key;
    std::string m_lastKey;
    QString m_lastText;
    std::unordered_map<std::string, QString> m_texts;
    bool m_remember = true;
};

ReadRows readRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                  const QStringList &money, const QStringList &sums, const QString &dateField,
                  const QString &groupField, const QList<Caption> &captions,
                  const platform::Progress &progress, qint64 total)
{
    core::db::RawStatement statement(core::db::sqliteHandle(db), sql);
    statement.bindValues(values);
    sqlite3_stmt *stmt = statement.get();
    ReadRows read;
    const int columns = sqlite3_column_count(stmt);
    std::vector<char> isMoney(std::size_t(columns), 0);
    int dateColumn = -1;
    int groupColumn = -1;
    std::vector<int> sumColumns;
    for (int c = 0; c < columns; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
        read.fields << name;
        isMoney[std::size_t(c)] = money.contains(name) ? 1 : 0;
        if (name == dateField && dateColumn < 0)
            dateColumn = c;
        if (name == groupField && groupColumn < 0)
            groupColumn = c;
        if (sums.contains(name)) {
            read.summed << name;
            sumColumns.push_back(c);
            read.summedScales.push_back(money.contains(name) ? 2 : 4);
        }
    }
    std::vector<std::pair<qsizetype, const Caption *>> captionColumns;
    for (const Caption &caption : captions) {
        const qsizetype code = read.fields.indexOf(caption.codeField);
        if (code >= 0)
            captionColumns.emplace_back(code, &caption);
    }
    for (const auto &[code, caption] : captionColumns)
        read.fields << caption->captionField;
    std::vector<ColumnTexts> texts(static_cast<std::size_t>(columns));
    while (statement.next()) {
        ReportRow row;
        row.values.reserve(read.fields.size());
        for (int c = 0; c < columns; ++c)
            row.values.append(texts[std::size_t(c)].cell(stmt, c, isMoney[std::size_t(c)], c == dateColumn));
        for (const auto &[code, caption] : captionColumns)
            row.values.append(captionOf(*caption->captions, row.values.at(code)));
        if (dateColumn >= 0) {
            const auto *stored = reinterpret_cast<const char *>(sqlite3_column_text(stmt, dateColumn));
            read.dates.push_back(QString::fromUtf8(stored, sqlite3_column_bytes(stmt, dateColumn)));
        }
        for (std::size_t k = 0; k < sumColumns.size(); ++k)
            read.numbers.push_back(sqlite3_column_double(stmt, sumColumns[k]));
        if (groupColumn >= 0)
            read.groups.push_back(sqlite3_column_int64(stmt, groupColumn));
        read.rows.push_back(std::move(row));
        if (progress && total > 0 && read.rows.size() % 256 == 0 && !progress(qint64(read.rows.size()), total))
            throw platform::Failure(u"Подготовка отчета прервана."_s);
    }
    return read;
}

ReportDataSet makeSet(const QStringList &names, const QStringList &fields,
                      QList<std::pair<QString, QString>> aliases)
{
    ReportDataSet set;
    set.names = names;
    set.fields = fields;
    set.fieldAliases = std::move(aliases);
    return set;
}

ReportDataSet goodsSet(const QStringList &fields)
{
    return makeSet(kGoodsNames, fields, {{u"Tax"_s, u"tax"_s}});
}

ReportDataSet clientSet(const QStringList &fields)
{
    return makeSet(kClientNames, fields, {{u"Tab_name"_s, u"tab_name"_s}, {u"Value_text"_s, u"value_text"_s}});
}

ReportDataSet orderSet(const QStringList &fields)
{
    return makeSet(kOrderNames, fields, {{u"Manager_name"_s, u"manager_name"_s}});
}

// The statement of the detail rows of every order `ordersSql` lists: the
// archive's own statement of one order's rows, widened to the listed orders.
QString detailsOfListedSql(QString oneOrderSql, const QString &ordersSql)
{
    const QString one = u"WHERE order_id = ? ORDER BY "_s;
    const qsizetype at = oneOrderSql.indexOf(one);
    if (at < 0)
        throw platform::Failure(u"Не удается составить запрос строк заказов для отчета."_s);
    oneOrderSql.replace(at, one.size(),
                        u"WHERE order_id IN (SELECT id FROM (%1\n)) ORDER BY order_id, "_s.arg(ordersSql));
    return oneOrderSql;
}

void addSums(platform::ReportData &data, const QString &prefix, const ReadRows &read, const QStringList &money,
             std::size_t first, std::size_t end)
{
    const std::size_t stride = std::size_t(read.summed.size());
    for (std::size_t k = 0; k < stride; ++k) {
        core::Money sum;
        for (std::size_t r = first; r < end; ++r)
            sum += core::Money::fromStorage(read.numbers.at(r * stride + k), read.summedScales.at(k));
        const QString &field = read.summed.at(qsizetype(k));
        data.variables.append({prefix + field, money.contains(field) ? sum.toGroupedText(2) : sum.toXmlText()});
    }
}

void addCommonVariables(platform::ReportData &data, const ReportTexts &texts)
{
    data.variables.append({u"Curr"_s, texts.currency});
    data.variables.append({u"SoftName"_s, texts.softName});
    for (const auto &[code, caption] : kGoodsStatus)
        data.variables.append({u"GoodsStatus"_s + code, caption});
}

// The orders with their goods lines and customer fields, read by three
// statements and joined here by order id.
struct OrdersRead
{
    ReadRows orders;
    ReadRows goods;
    ReadRows clients;
    QHash<qint64, std::pair<std::size_t, std::size_t>> goodsOf;   // order id -> [first, end)
    QHash<qint64, std::pair<std::size_t, std::size_t>> clientsOf; // order id -> [first, end)
};

QHash<qint64, std::pair<std::size_t, std::size_t>> rangesByGroup(const ReadRows &read)
{
    QHash<qint64, std::pair<std::size_t, std::size_t>> ranges;
    std::size_t first = 0;
    for (std::size_t r = 0; r <= read.groups.size(); ++r) {
        if (r == read.groups.size() || read.groups.at(r) != read.groups.at(first)) {
            if (r > first)
                ranges.insert(read.groups.at(first), {first, r});
            first = r;
        }
    }
    return ranges;
}

OrdersRead readOrders(const QSqlDatabase &db, int tab, const QString &ordersSql, const QVariantList &values,
                      const platform::Progress &progress, qint64 expected)
{
    OrdersRead read;
    read.orders = readRows(db, ordersSql, values, kOrderMoney, kOrderSums, u"date_time"_s, u"id"_s,
                           {{u"status"_s, u"status_text"_s, &kOrderStatus},
                            {u"get_payment"_s, u"payment_text"_s, &kPayment}},
                           progress, expected);
    read.goods = readRows(db, detailsOfListedSql(archive::goodsListSql(tab), ordersSql), values, kGoodsMoney,
                          kGoodsSums, {}, u"order_id"_s, {{u"status"_s, u"status_text"_s, &kGoodsStatus}}, {}, 0);
    read.clients = readRows(db, detailsOfListedSql(archive::clientListSql(tab), ordersSql), values, {}, {}, {},
                            u"order_id"_s, {}, {}, 0);
    read.goodsOf = rangesByGroup(read.goods);
    read.clientsOf = rangesByGroup(read.clients);
    return read;
}

enum class Rows { Copied, Taken };

// The rows [first, end) of `read` as a detail set of `shape`'s names and
// fields: copied, or taken out of `read` where nothing reads them again.
ReportDataSet detailSet(ReportDataSet set, ReadRows &read, std::pair<std::size_t, std::size_t> range, Rows rows)
{
    set.rows.reserve(range.second - range.first);
    for (std::size_t r = range.first; r < range.second; ++r) {
        if (rows == Rows::Taken)
            set.rows.push_back(std::move(read.rows.at(r)));
        else
            set.rows.push_back(read.rows.at(r));
    }
    return set;
}

// Fills the orders set (each order with its details) and the current order's
// top-level details and goods sums.
void placeOrders(platform::ReportData &data, OrdersRead &read, qint64 currentOrder)
{
    const ReportDataSet goodsShape = goodsSet(read.goods.fields);
    const ReportDataSet clientShape = clientSet(read.clients.fields);
    // The current order's lines appear twice: at the top level, copied here,
    // and in its order, where every order takes its own lines.
    const auto goodsRange = read.goodsOf.value(currentOrder);
    ReportDataSet currentGoods = detailSet(goodsShape, read.goods, goodsRange, Rows::Copied);
    ReportDataSet currentClients =
        detailSet(clientShape, read.clients, read.clientsOf.value(currentOrder), Rows::Copied);
    ReportDataSet orders = orderSet(read.orders.fields);
    orders.rows.reserve(read.orders.rows.size());
    for (std::size_t r = 0; r < read.orders.rows.size(); ++r) {
        ReportRow row = std::move(read.orders.rows[r]);
        const qint64 id = read.orders.groups.at(r);
        row.details.push_back(detailSet(goodsShape, read.goods, read.goodsOf.value(id), Rows::Taken));
        row.details.push_back(detailSet(clientShape, read.clients, read.clientsOf.value(id), Rows::Taken));
        orders.rows.push_back(std::move(row));
    }
    data.sets.push_back(std::move(orders));
    data.sets.push_back(std::move(currentGoods));
    data.sets.push_back(std::move(currentClients));
    data.variables.append({u"GoodsCount"_s, QString::number(goodsRange.second - goodsRange.first)});
    addSums(data, u"GoodsSum_"_s, read.goods, kGoodsMoney, goodsRange.first, goodsRange.second);
}

qint64 countRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    core::db::RawStatement statement(core::db::sqliteHandle(db), u"SELECT count(*) FROM (%1\n)"_s.arg(sql));
    statement.bindValues(values);
    return statement.next() ? sqlite3_column_int64(statement.get(), 0) : 0;
}

} // namespace

platform::ReportData aggregateReportData(const QSqlDatabase &db, const ReportSource &source,
                                         const ReportTexts &texts, const platform::Progress &progress)
{
    const qint64 expected = progress ? countRows(db, source.listedSql, source.listedValues) : 0;
    OrdersRead read = readOrders(db, source.tab, source.listedSql, source.listedValues, progress, expected);

    platform::ReportData data;
    addCommonVariables(data, texts);
    for (const auto &[code, caption] : kOrderStatus)
        data.variables.append({u"OrderStatus"_s + code, caption});
    for (const auto &[code, caption] : kPayment)
        data.variables.append({u"OrderPayment"_s + code, caption});
    // The earliest and the latest of the listed dates, whatever order the
    // list is sorted in. Stored dates ("yyyy-MM-dd hh:mm:ss") compare as texts.
    QString earliest;
    QString latest;
    for (const QString &date : read.orders.dates) {
        if (date.size() < 10)
            continue;
        if (earliest.isEmpty() || date < earliest)
            earliest = date;
        if (latest.isEmpty() || date > latest)
            latest = date;
    }
    auto dayText = [](const QString &stored) {
        return stored.isEmpty() ? QString() : dateTimeText(stored.left(10));
    };
    data.variables.append({u"DateStart"_s, dayText(earliest)});
    data.variables.append({u"DateEnd"_s, dayText(latest)});
    data.variables.append({u"OrdersCount"_s, QString::number(read.orders.rows.size())});
    addSums(data, u"OrdersSum_"_s, read.orders, kOrderMoney, 0, read.orders.rows.size());
    placeOrders(data, read, source.currentOrder);
    platform::report(progress, expected, expected);
    return data;
}

platform::ReportData serviceSheetData(const QSqlDatabase &db, const ReportSource &source, const ReportTexts &texts)
{
    // The list narrowed to its current order, so the sheet shows the order
    // with the columns (and filters) the archive lists it with.
    const QString oneSql = u"SELECT * FROM (%1\n) WHERE id = ?"_s.arg(source.listedSql);
    QVariantList values = source.listedValues;
    values.append(source.currentOrder);
    OrdersRead read = readOrders(db, source.tab, oneSql, values, {}, 0);
    if (read.orders.rows.empty() && source.currentOrder != 0)
        throw platform::Failure(u"Заказ для отчета не найден: обновите список заказов."_s);

    platform::ReportData data;
    addCommonVariables(data, texts);
    // Without an order (the template editor on an empty list) there is no
    // partner whose parts to show.
    const qsizetype partnerColumn = read.orders.fields.indexOf(u"partner_id"_s);
    const QString partner = partnerColumn >= 0 && !read.orders.rows.empty()
                                ? read.orders.rows.front().values.at(partnerColumn)
                                : QString();
    const bool hasPartner = !partner.isEmpty() && partner != u"0"_s;
    for (const QString &part : {u"HeaderPart"_s, u"FooterPart"_s, u"MasterDataPart"_s})
        data.objects.append({part, hasPartner});
    placeOrders(data, read, source.currentOrder);
    return data;
}

QString serviceSheetPath(const QString &templatesFolder)
{
    return QDir(templatesFolder).filePath(u"ArchiveOrderSys.html"_s);
}

QString aggregateTemplatesFolder(const QString &templatesFolder)
{
    return QDir(templatesFolder).filePath(u"OrderList"_s);
}

QStringList aggregateTemplates(const QString &templatesFolder)
{
    QStringList names =
        QDir(aggregateTemplatesFolder(templatesFolder)).entryList({u"*.html"_s}, QDir::Files | QDir::Readable);
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(),
              [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return names;
}

} // namespace orders::reports
