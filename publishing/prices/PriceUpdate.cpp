#include "publishing/prices/PriceUpdate.h"

#include "core/base/Money.h"
#include "core/base/ProgramIni.h"
#include "core/sql/RawStatement.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"
#include "platform/Xml.h"

#include <QStringList>
#include <QVariant>

#include <charconv>

#include <vector>

using namespace Qt::StringLiterals;

namespace publishing::prices {

namespace {

const QString kSection = u"PriceUpdate"_s;

[[noreturn]] void badReply(const QString &detail)
{
    throw platform::Failure(u"Ответ сервера на запрос прайс-листа не удалось разобрать: "_s + detail);
}

// The reply's "TABLE" element: a child of the root, or the root itself.
pugi::xml_node tableOf(const pugi::xml_document &doc)
{
    const pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) == "TABLE")
        return root;
    const pugi::xml_node table = root.child("TABLE");
    if (!table)
        badReply(u"нет элемента TABLE."_s);
    return table;
}

pugi::xml_document parseReply(const QByteArray &bytes)
{
    try {
        return platform::Xml::parse(bytes);
    } catch (const platform::Failure &failure) {
        badReply(failure.message());
    }
}

// True when the attribute is there with something in it. A storefront prints a
// NULL column as an empty attribute; that is no value, as a missing one is.
bool hasValue(const pugi::xml_attribute &attr)
{
    if (!attr)
        return false;
    for (const char *c = attr.value(); *c; ++c) {
        if (*c != ' ')
            return true;
    }
    return false;
}

// A decimal integer; nothing when the attribute is absent or empty. Anything
// else is a reply that cannot be taken.
std::optional<int> integerOf(const pugi::xml_node &node, const char *name)
{
    const pugi::xml_attribute attr = node.attribute(name);
    if (!hasValue(attr))
        return std::nullopt;
    std::string_view text = attr.value();
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        badReply(u"значение %1=\"%2\" не является целым числом."_s.arg(QLatin1StringView(name),
                                                                          QString::fromUtf8(attr.value())));
    return value;
}

// A decimal with "." as separator, as a REAL of the given scale.
std::optional<double> decimalOf(const pugi::xml_node &node, const char *name, int scale)
{
    const pugi::xml_attribute attr = node.attribute(name);
    if (!hasValue(attr))
        return std::nullopt;
    const std::optional<core::Money> value = core::Money::parseXml(QString::fromUtf8(attr.value()));
    if (!value)
        badReply(u"значение %1=\"%2\" не является числом."_s.arg(QLatin1StringView(name),
                                                                    QString::fromUtf8(attr.value())));
    return value->toStorage(scale);
}

// A flag: "1" is true, anything else false; an empty attribute (a NULL
// column) is no value, as a missing one is, and keeps the stored flag.
std::optional<int> flagOf(const pugi::xml_node &node, const char *name)
{
    const pugi::xml_attribute attr = node.attribute(name);
    if (!hasValue(attr))
        return std::nullopt;
    return std::string_view(attr.value()) == "1" ? 1 : 0;
}

// A value bound to the update: absent (NULL, the column keeps its value), an
// integer or a decimal already rounded to the column's scale.
struct Value
{
    enum Kind : unsigned char { Absent, Integer, Real } kind = Absent;
    qint64 integer = 0;
    double real = 0;
};

Value bound(const std::optional<int> &value)
{
    return value ? Value{Value::Integer, *value, 0} : Value{};
}

Value bound(const std::optional<double> &value)
{
    return value ? Value{Value::Real, 0, *value} : Value{};
}

// One column written by an update: the reply's attribute and how it is read.
enum class Kind { Integer, Flag, Money2, Rate4 };
struct Column
{
    const char *attribute;
    QString field;
    Kind kind;
};

Value readColumn(const pugi::xml_node &row, const Column &column)
{
    switch (column.kind) {
    case Kind::Integer: return bound(integerOf(row, column.attribute));
    case Kind::Flag: return bound(flagOf(row, column.attribute));
    case Kind::Money2: return bound(decimalOf(row, column.attribute, 2));
    case Kind::Rate4: return bound(decimalOf(row, column.attribute, 4));
    }
    return {};
}

// The checked columns of one table, with its key columns: one prepared UPDATE
// per page; a value absent from the reply is bound as NULL and the column keeps
// what it holds (COALESCE).
struct Target
{
    QString table;
    std::vector<Column> keys;
    std::vector<Column> columns;

    QString updateSql() const
    {
        QStringList sets;
        for (const Column &c : columns)
            sets << u"%1 = COALESCE(?, %1)"_s.arg(c.field);
        QStringList where;
        for (const Column &k : keys)
            where << k.field + u" = ?"_s;
        return u"UPDATE %1 SET %2 WHERE %3"_s.arg(table, sets.join(u", "_s), where.join(u" AND "_s));
    }
};

Target goodsTarget(const PriceUpdateOptions &o)
{
    Target t{u"store"_s, {{"id", u"id"_s, Kind::Integer}}, {}};
    if (o.how)
        t.columns.push_back({"how", u"how"_s, Kind::Integer});
    if (o.status)
        t.columns.push_back({"status", u"status"_s, Kind::Integer});
    if (o.active)
        t.columns.push_back({"active", u"active"_s, Kind::Flag});
    if (o.xml)
        t.columns.push_back({"in_xml", u"in_xml"_s, Kind::Flag});
    if (o.provPrice) {
        t.columns.push_back({"prov_price_base", u"prov_price"_s, Kind::Money2});
        t.columns.push_back({"pprice_curr_id", u"pprice_curr_id"_s, Kind::Integer});
    }
    if (o.price) {
        t.columns.push_back({"price_base", u"price"_s, Kind::Money2});
        t.columns.push_back({"price_curr_id", u"price_curr_id"_s, Kind::Integer});
    }
    if (o.discPrice) {
        t.columns.push_back({"disc_price_base", u"disc_price"_s, Kind::Money2});
        t.columns.push_back({"dprice_curr_id", u"dprice_curr_id"_s, Kind::Integer});
    }
    if (o.partProc)
        t.columns.push_back({"part_proc", u"part_proc"_s, Kind::Money2});
    return t;
}

Target paramValueTarget(const PriceUpdateOptions &o)
{
    Target t{u"store_add"_s,
             {{"store_id", u"store_id"_s, Kind::Integer}, {"param_value_id", u"param_value_id"_s, Kind::Integer}},
             {}};
    if (o.how)
        t.columns.push_back({"how", u"how"_s, Kind::Integer});
    if (o.status)
        t.columns.push_back({"status", u"status"_s, Kind::Integer});
    if (o.price) {
        t.columns.push_back({"price_base", u"price"_s, Kind::Money2});
        t.columns.push_back({"price_curr_id", u"price_curr_id"_s, Kind::Integer});
    }
    return t;
}

Target currencyTarget()
{
    return {u"currency"_s, {{"id", u"id"_s, Kind::Integer}}, {{"multiplex", u"multiplex"_s, Kind::Rate4}}};
}

// A page read and checked: the bound values of every row with all its keys,
// in the order of the statement's placeholders (columns, then keys).
struct Page
{
    std::optional<int> total;
    std::optional<int> trans;
    qint64 elements = 0; // the row elements the page holds, keyed or not
    std::vector<std::vector<Value>> rows;
};

Page readPage(const QByteArray &bytes, const Target &target)
{
    const pugi::xml_document doc = parseReply(bytes);
    const pugi::xml_node table = tableOf(doc);
    Page page;
    page.total = integerOf(table, "total");
    page.trans = integerOf(table, "trans");
    for (pugi::xml_node row = table.first_child(); row; row = row.next_sibling()) {
        if (row.type() != pugi::node_element)
            continue;
        ++page.elements;
        std::vector<Value> values;
        values.reserve(target.columns.size() + target.keys.size());
        for (const Column &c : target.columns)
            values.push_back(readColumn(row, c));
        bool keyed = true;
        for (const Column &k : target.keys) {
            const std::optional<int> key = integerOf(row, k.attribute);
            keyed = keyed && key.has_value();
            values.push_back(bound(key));
        }
        // A row without its key names no local row: skipped, as a row whose
        // key has no local row is.
        if (keyed && !target.columns.empty())
            page.rows.push_back(std::move(values));
    }
    return page;
}

// Writes one page in one transaction. A hundred thousand goods make as many
// updates: they go through the connection's own SQLite handle, as the upload's
// bulk statements do, since Qt's per-value binding would cost several times
// the update itself.
// `progress` is told row `first` + n - 1 of `total` after the page's n-th row.
void applyPage(const QSqlDatabase &db, const Target &target, const Page &page,
               const platform::Progress &progress, qint64 first, qint64 total)
{
    if (page.rows.empty())
        return;
    core::db::Transaction transaction(db);
    {
        const QString sql = target.updateSql();
        core::db::RawStatement statement =
            core::db::RawStatement::tryPrepare(core::db::sqliteHandle(db), sql);
        auto fail = [&] { throw platform::Failure(statement.errorText() + u"\n"_s + sql); };
        if (!statement.isValid())
            fail();
        // An empty table shows an empty bar, not a running one.
        total = qMax<qint64>(total, 1);
        qint64 row = first;
        for (const std::vector<Value> &values : page.rows) {
            for (size_t i = 0; i < values.size(); ++i) {
                const Value &v = values[i];
                const int slot = int(i) + 1;
                const bool bound = v.kind == Value::Integer ? statement.bindInteger(slot, v.integer)
                                   : v.kind == Value::Real  ? statement.bindReal(slot, v.real)
                                                            : statement.bindNull(slot);
                if (!bound)
                    fail();
            }
            if (statement.step() != SQLITE_DONE)
                fail();
            statement.reset();
            platform::report(progress, qMin(row++, total), total);
        }
    }
    transaction.commit();
}

} // namespace

PriceUpdateOptions PriceUpdateOptions::load(const QString &shopDir)
{
    PriceUpdateOptions options;
    for (int i = 0; i < 9; ++i)
        options.byIndex(i) =
            core::ReadShopIni(shopDir, kSection, QString::fromUtf16(kKeys[i]), u"True"_s) == u"True"_s;
    return options;
}

void PriceUpdateOptions::save(const QString &shopDir) const
{
    for (int i = 0; i < 9; ++i)
        core::WriteShopIni(shopDir, kSection, byIndex(i) ? u"True"_s : u"False"_s, QString::fromUtf16(kKeys[i]));
}

bool &PriceUpdateOptions::byIndex(int index)
{
    bool *fields[9] = {&how, &status, &active, &xml, &provPrice, &price, &discPrice, &partProc, &currency};
    return *fields[index];
}

QString currencyRequestValues()
{
    return u"currency;id, multiplex;1;1000"_s;
}

QString goodsRequestValues(int firstRow)
{
    return u"store;id,how,active,status,part_proc,prov_price_base,price_base,disc_price_base,price_curr_id,"
           u"pprice_curr_id,dprice_curr_id,in_xml;"_s +
           QString::number(firstRow) + u";"_s + QString::number(kPageSize);
}

QString paramValueRequestValues(int firstRow)
{
    return u"store_add;store_id,param_value_id,how,status,price_base,price_curr_id;"_s + QString::number(firstRow) +
           u";"_s + QString::number(kPageSize);
}

PriceUpdate::PriceUpdate(QSqlDatabase db, PriceUpdateOptions options, Fetch fetch)
    : m_db(std::move(db)), m_options(options), m_fetch(std::move(fetch))
{
}

bool PriceUpdate::run()
{
    if (m_options.currency && !updateCurrencies())
        return false;
    return updateGoods() && updateParamValues();
}

bool PriceUpdate::updateCurrencies()
{
    const std::optional<QByteArray> reply = m_fetch(currencyRequestValues());
    if (!reply)
        return false;
    const Target target = currencyTarget();
    const Page page = readPage(*reply, target);
    applyPage(m_db, target, page, m_progress, 1, page.total.value_or(int(page.rows.size())));
    return true;
}

bool PriceUpdate::updateGoods()
{
    return pagedLoop(Table::Goods);
}

bool PriceUpdate::updateParamValues()
{
    return pagedLoop(Table::ParamValues);
}

bool PriceUpdate::pagedLoop(Table table)
{
    const Target target = table == Table::Goods ? goodsTarget(m_options) : paramValueTarget(m_options);
    // Counted in 64 bits: a "total" near the 32-bit limit must not wrap the
    // next row number round into rows already read.
    qint64 first = 1;
    qint64 total = 1000;
    while (first <= total) {
        const QString values =
            table == Table::Goods ? goodsRequestValues(int(first)) : paramValueRequestValues(int(first));
        const std::optional<QByteArray> reply = m_fetch(values);
        if (!reply)
            return false;
        const Page page = readPage(*reply, target);
        if (!page.total)
            badReply(u"нет числа строк (total)."_s);
        total = *page.total;
        const qint64 trans = page.trans.value_or(0);
        // A page that moves no further while rows remain would ask for the
        // same rows for ever; one that claims more rows than it holds, or
        // fewer than asked while more remain, would skip rows or never end.
        if (trans <= 0 && first <= total)
            badReply(u"сервер не передал ни одной строки (trans=%1), хотя их осталось %2."_s.arg(trans).arg(
                total - first + 1));
        if (trans > page.elements)
            badReply(u"сервер указал %1 строк (trans), а передал %2."_s.arg(trans).arg(page.elements));
        if (first + trans <= total && trans < kPageSize)
            badReply(u"сервер передал %1 строк из %2 запрошенных, хотя их осталось %3."_s.arg(trans)
                         .arg(kPageSize)
                         .arg(total - first + 1));
        applyPage(m_db, target, page, m_progress, first, total);
        platform::report(m_progress, qMin(first, qMax<qint64>(total, 1)), qMax<qint64>(total, 1));
        first += trans;
    }
    return true;
}

} // namespace publishing::prices
